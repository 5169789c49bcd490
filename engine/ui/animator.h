#pragma once
// Animator: named triggers ("in", "out", "infoIn", ...) that play short tweened clips on an
// interface element. The scene sets the clips; the game only fires triggers.
//
// A clip moves the pose of its element (or of a descendant named by path) from one pose
// to another: opacity (fade), scale about the pivot, and offset (slide), over `duration`
// seconds of real time (interface animations run while the game is paused), eased out.
// A clip with `hidesAtEnd` (an "out") stops the element from taking pointers as it starts
// and leaves it hidden (not drawn, not hit) when it ends; any other clip shows it as it
// starts. A trigger fired while a clip is under way turns the element around from where it
// is: the new clip starts at the current pose, and takes only the part of its duration that
// is left from there, so "out" then "in" at half-way comes back in half the time without a
// jump. An unknown trigger logs one warning and does nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct AnimTrack {
    std::string target;  // path below the animator's object ("Panel/Info"); empty: itself
    UiPose from, to;
};

struct AnimClip {
    float duration = 0.2f;  // seconds of real time
    std::vector<AnimTrack> tracks;
    bool hidesAtEnd = false;

    // The usual clips (for a whole element).
    static AnimClip FadeIn(float duration = 0.2f);
    static AnimClip FadeOut(float duration = 0.2f);
    /// Fades and grows from `fromScale` to 1 (in) or shrinks to it (out).
    static AnimClip PopIn(float fromScale = 0.9f, float duration = 0.2f);
    static AnimClip PopOut(float toScale = 0.9f, float duration = 0.2f);
    /// Fades and slides in from `offset` canvas units away (or out to it).
    static AnimClip SlideIn(Vec2 offset, float duration = 0.2f);
    static AnimClip SlideOut(Vec2 offset, float duration = 0.2f);
};

class Animator : public Component {
public:
    /// Sets (or replaces) the clip a trigger plays.
    void SetClip(std::string_view trigger, AnimClip clip);
    /// Convenience: "in" and "out" in one call.
    void SetInOut(AnimClip in, AnimClip out);

    void SetTrigger(std::string_view trigger);
    /// Puts the element in the clip's end pose at once (a scene builder hides an element
    /// that starts off screen with Snap("out")).
    void Snap(std::string_view trigger);

    bool isPlaying() const { return !playing_.empty(); }
    /// The trigger fired last, or "".
    const std::string& lastTrigger() const { return lastTrigger_; }

    void Update() override;

private:
    struct Named {
        std::string trigger;
        AnimClip clip;
    };
    struct Playing {
        Ref<RectTransform> target;
        UiPose start, end;
        float duration = 0, elapsed = 0;
        bool hidesAtEnd = false;
    };
    const AnimClip* Find(std::string_view trigger);
    RectTransform* TargetOf(const AnimTrack& track) const;
    void Finish(const Playing& p);

    std::vector<Named> clips_;
    std::vector<Playing> playing_;
    std::vector<std::string> warned_;
    std::string lastTrigger_;
};

/// Pose between two poses (t in 0..1, not eased).
UiPose LerpPose(const UiPose& a, const UiPose& b, float t);

}  // namespace engine
