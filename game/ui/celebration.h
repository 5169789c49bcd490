#pragma once
// Celebration: confetti and a cheer when a track is holed under par, more of both the
// better the result (a birdie, an eagle or better, a hole in one). The confetti are
// interface pieces that burst from the result message, tumble and fade out; they take no
// touches. Runs in real time, like the message it decorates.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class RectTransform;
}  // namespace engine

class Celebration : public engine::Component {
public:
    enum class Result { None, Birdie, Eagle, HoleInOne };

    // [SECTION] scene values
    std::vector<engine::Ref<engine::RectTransform>> pieces;  // inactive until thrown
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> cheerSound;
    engine::Vec2 origin{0, 0};  // where the burst starts, in the parent's units from its centre
    float seconds = 1.6f;

    /// The result a track holed in `strokes` on par `par` earns (None at par and over).
    static Result For(int strokes, int par);
    /// How many pieces and how loud, for a result.
    static int Pieces(Result result);
    static float Volume(Result result);

    void Play(Result result);
    int Flying() const;  // pieces in the air now

    void Awake() override;

private:
    struct Flight {
        engine::Vec2 velocity{0, 0};
        float spin = 0;
    };
    engine::Routine Run(int count);
    std::vector<Flight> flights;
    engine::RoutineHandle routine;
    unsigned seed = 1;
};
