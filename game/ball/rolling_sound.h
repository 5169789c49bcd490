#pragma once
// The ball's rolling voice: a looping rumble whose volume follows the ball's speed and the
// ground under it (the felt fairway loudest, rough ground softer, nothing in the air). It
// stops when the ball comes to rest, drops into the cup or the game pauses; while the app is
// in the background the audio system holds it with every other voice. (SDL2_mixer plays a
// clip at its own rate, so the voice changes volume, not pitch.)

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
}  // namespace engine

class RollingSound : public engine::Component {
public:
    enum class Ground { Air, Fairway, Rough };

    // [SECTION] scene values
    std::shared_ptr<engine::AudioClip> clip;
    float radius = 0.05f;       // the ball's: the ground is looked for just under it
    float quietSpeed = 0.04f;   // units / s: slower is silent
    float fullSpeed = 4.0f;     // units / s: the loudest roll
    float maxVolume = 0.6f;
    float roughShare = 0.5f;    // of the fairway's loudness, off the fairway
    float followRate = 14;      // per second: how quickly the volume follows (no clicks)

    /// The volume a ball rolling at `speed` on `ground` asks for.
    float VolumeFor(float speed, Ground ground) const;
    /// The ground just under the ball now.
    Ground GroundUnder() const;
    /// The volume the voice has now (0 when it does not play).
    float volume() const { return volume_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Silence();
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::AudioSource> source_;
    float volume_ = 0;
};
