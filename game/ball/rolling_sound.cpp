#include "game/ball/rolling_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/course/game_manager.h"

using engine::Time;

float RollingSound::VolumeFor(float speed, Ground ground) const {
    if (ground == Ground::Air || speed <= quietSpeed || fullSpeed <= quietSpeed) return 0;
    const float share = std::min(1.0f, (speed - quietSpeed) / (fullSpeed - quietSpeed));
    // A slow roll is still heard: loudness grows faster than speed at first.
    const float loudness = maxVolume * std::pow(share, 0.6f);
    return ground == Ground::Rough ? loudness * roughShare : loudness;
}

RollingSound::Ground RollingSound::GroundUnder() const {
    engine::RaycastHit hit;
    // Triggers are volumes, not ground (the cup's goal trigger); the ball's own collider
    // holds the ray's origin and is not reported.
    if (!engine::Physics::Raycast(transform().position(), -engine::math::kUp, hit, radius * 1.4f,
                                  engine::Layers::kDefaultRaycastMask, engine::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return Ground::Air;
    const int fairway = engine::Layers::NameToLayer("PlayArea");
    return fairway >= 0 && hit.collider->gameObject().layer() == fairway ? Ground::Fairway : Ground::Rough;
}

void RollingSound::Start() {
    body_ = gameObject().GetComponent<engine::Rigidbody>();
    source_ = gameObject().GetComponent<engine::AudioSource>();
}

void RollingSound::OnDisable() { Silence(); }

void RollingSound::Silence() {
    if (engine::AudioSource* source = source_.Get()) source->StopLoop();
    volume_ = 0;
}

void RollingSound::Update() {
    engine::Rigidbody* body = body_.Get();
    engine::AudioSource* source = source_.Get();
    if (!body || !source || !clip) return;
    const GameManager* gm = GameManager::Instance();
    // At rest, in the cup or paused: silent at once, not faded (a pause cuts the sound).
    if (body->IsSleeping() || Time::timeScale == 0 || (gm && gm->InGoal())) {
        Silence();
        return;
    }
    const float target = VolumeFor(glm::length(body->velocity()), GroundUnder());
    volume_ += (target - volume_) * std::min(1.0f, followRate * Time::unscaledDeltaTime);
    if (volume_ < 0.002f && target == 0) {
        Silence();
        return;
    }
    source->PlayLoop(clip, volume_);
}
