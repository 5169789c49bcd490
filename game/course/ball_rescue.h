#pragma once
// BallRescue: puts the ball back when the round could not go on from where it is.
//
// Three cases, none of which a player can mend: a saved game placed the ball where its track
// has no play area (a save made before the course file changed), the ball fell below its
// track without passing the track's leaving volume (so the track never sent it back), or
// the ball has not come to rest within `maxAwakeSeconds` of game time after a shot (caught
// on a moving obstacle, rocking in a pit). The ball goes back to its last resting spot on
// the current track, or to the track's start, the stroke of the spoiled shot is not counted,
// and `notice` shows for `noticeSeconds`.
//
// Lives on the course controller's object, next to the GameManager. Main thread only.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}
class Track;

class BallRescue : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Object> notice;  // inactive until a rescue shows it
    float noticeSeconds = 2.5f;
    float maxAwakeSeconds = 20.0f;
    // How far below the bottom of the track's leaving volume the ball may fall.
    float fallMargin = 1.0f;

    /// Whether `position` lies over a play-area surface of `track`.
    static bool OverPlayArea(const Track& track, const engine::Vec3& position);
    /// The lowest height a ball on `track` can be at; below it the ball has left the track.
    static float LowestHeight(const Track& track);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    const engine::InvokeTable* Invokables() const override;

    static constexpr std::string_view kHideNotice = "HideNotice";

private:
    void Rescue(const char* why);
    void HideNotice();

    bool loadChecked = false;
    bool shotRunning = false;
    float awakeSeconds = 0;
    bool hasRest = false;
    int restTrack = -1;
    engine::Vec3 restPosition{0};
    engine::Quat restRotation = engine::math::Identity();

    engine::Handler<> onHit;
    engine::Handler<> onSleep;
};
