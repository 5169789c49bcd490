#pragma once
// MenuBackdrop: the 3D dioramas behind the menu follow the carousel. The camera glides
// from one course's diorama to the next as the carousel's content moves (with the finger,
// or gliding), and the sky and the sun blend between the courses' looks, so the 3D world
// turns with the cards. The camera keeps a slow sway around each diorama, in real time.
//
// Each view frames a diorama's bounding sphere in the horizontal field of view of the
// current screen, so a portrait phone sees the whole platform too.
//
// The sway reads the scene's AmbientClock when there is one, so while the menu is untouched
// it steps together with the other ambient movers; the carousel moving wakes the clock.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/menu/scroll_snap_rect.h"

namespace engine {
class Camera;
class Light;
class RectTransform;
}  // namespace engine

class MenuBackdrop : public engine::Component {
public:
    struct View {
        engine::Vec3 center{0, 0, 0};  // what the camera looks at
        float radius = 5;              // of the diorama, world units
        float yaw = 0;                 // degrees; the camera sits behind, looking along yaw
        float pitch = 30;              // degrees down
        engine::Color skyTop, skyHorizon, skyBelow;
        engine::Color sunColor{1, 1, 1, 1};
        float sunIntensity = 1;
        float sunElevation = 50;       // degrees above the horizon
    };

    // [SECTION] scene values
    engine::Ref<ScrollSnapRect> carousel;
    engine::Ref<engine::RectTransform> content;  // the carousel's content
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Light> sun;              // its parent turns it about the vertical
    std::vector<View> views;                     // one per page
    float swayDegrees = 7;                       // yaw swing either way
    float swayPeriod = 24;                       // seconds of real time per swing
    /// Without an AmbientClock, while the pages stand still the sway moves the picture
    /// about two pixels a step at this rate, smooth to the eye and a third of the frames.
    float swayStepsPerSecond = 20;

    void Start() override;
    void Update() override;

    /// Where between the pages the content is: 0 at page 0, 1 at page 1, ...
    float PageCoordinate() const;

private:
    void Apply(float page, double swayTime);
    float appliedPage_ = -1;
    double appliedAt_ = -1;
};
