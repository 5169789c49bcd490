// The ambient scenery components: small, independent, and called by nobody.

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/remote_config.h"
#include "game/scenery/ambient_clock.h"
#include "game/scenery/clouds_control.h"
#include "game/scenery/following_prop.h"
#include "game/scenery/platform_dependent.h"
#include "game/scenery/rotating.h"
#include "game/scenery/seasonal_prop.h"
#include "game/scenery/sun_control.h"

using engine::Time;
using engine::Vec3;

namespace {
// A vector too short to have a direction gives zero instead of a division by zero, so a Rotating
// without an axis stands still.
Vec3 Normalised(const Vec3& v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : Vec3(0);
}

// Read in Start so that a mover's first step counts from then; from a `seen` of 0 it would leap by
// the clock's whole reading. The 0 returned without a clock is harmless, as AmbientStep then
// ignores `seen`.
double AmbientNow() {
    AmbientClock* clock = AmbientClock::Current();
    return clock ? clock->Now() : 0;
}

// The scaled seconds an ambient mover moves by this frame: the AmbientClock's advance since
// the mover last looked (so all movers step together), or the frame's own time without one.
float AmbientStep(double& seen) {
    AmbientClock* clock = AmbientClock::Current();
    if (!clock) return Time::deltaTime;
    const double now = clock->Now();
    const double advance = now - seen;
    // Updated even when timeScale is 0, so time spent paused is not caught up afterwards.
    seen = now;
    return static_cast<float>(advance) * Time::timeScale;
}
}  // namespace

void CloudsControl::Start() { seen_ = AmbientNow(); }
float CloudsControl::Step() { return AmbientStep(seen_); }
void SunControl::Start() { seen_ = AmbientNow(); }
float SunControl::Step() { return AmbientStep(seen_); }

void CloudsControl::Update() {
    const float dt = Step();
    // Nothing to move between the clock's steps or while paused, so the transform is left
    // untouched.
    if (dt == 0) return;
    Vec3 move(cloudsMoveSpeed_x * dt, 0, cloudsMoveSpeed_z * dt);
    if (wrapLength > 0) {
        drifted_ += glm::length(move);
        if (drifted_ >= wrapLength) {
            // Whole lengths only, so a long step may wrap several at once. With wrapLength 100 and
            // 99.5 drifted, a move of 1 gives 100.5: back is 100, 0.5 remains, and the move
            // becomes -99 along the drift.
            const float back = std::floor(drifted_ / wrapLength) * wrapLength;
            drifted_ -= back;
            move -= Normalised(move) * back;
        }
    }
    transform().Translate(move, engine::Space::Self);
}

void SunControl::Update() {
    const float dt = Step();
    if (dt == 0) return;
    transform().Rotate({sunRotationSpeed_x * dt, sunRotationSpeed_y * dt, 0},
                       engine::Space::Self);
}

void Rotating::Start() {
    space = localSpace ? engine::Space::Self : engine::Space::World;
    trans = &transform();
    rb = gameObject().GetComponent<engine::Rigidbody>();
    seen_ = AmbientNow();
}

// Euler angles in degrees: axis (0, 1, 0) at speed 90 for 0.02 seconds gives (0, 1.8, 0).
Vec3 Rotating::Step(float seconds) const { return Normalised(direction) * speed * seconds; }

void Rotating::Update() {
    if (physicsRotation || !trans) return;
    const float dt = AmbientStep(seen_);
    if (dt == 0) return;
    trans->Rotate(Step(dt), space);
}

void Rotating::FixedUpdate() {
    if (!physicsRotation || !rb) return;
    // Multiplied on the right, the step turns the body about its own axes.
    rb->MoveRotation(rb->rotation() * engine::math::Euler(Step(Time::fixedDeltaTime)));
}

void FollowTarget::Awake() {
    // Without a target at this point the offset keeps its set value, and a target given later is
    // followed at that offset.
    if (target) offset = transform().position() - target->transform().position();
}

void FollowTarget::Update() {
    if (target) transform().SetPosition(target->transform().position() + offset);
}

void SeasonalProp::Awake() {
    // Hidden first, then subscribed, then refreshed: the handler only hears later updates, so
    // settings already present must be read once here.
    Hide();
    handler.Set([this] { Refresh(); });
    if (engine::RemoteConfig* config = engine::RemoteConfig::Current()) {
        config->settings().Updated.Add(handler);
        subscribed = true;
    }
    Refresh();
}

void SeasonalProp::OnDestroy() {
    if (!subscribed) return;
    // Looked up again instead of kept from Awake, since the config may be gone by now.
    if (engine::RemoteConfig* config = engine::RemoteConfig::Current()) config->settings().Updated.Remove(handler);
    subscribed = false;
}

void SeasonalProp::Refresh() {
    engine::RemoteConfig* config = engine::RemoteConfig::Current();
    // No config, or no value under the key, means hidden.
    const bool on = config && config->settings().GetBool(seasonKey(), false);
    if (on)
        Show();
    else
        Hide();
}

void SeasonalProp::Show() {
    if (makeAtFirstShow_) {
        // Taken out and cleared before it runs, so the contents are made once, even if Show is
        // entered again meanwhile. They are in place before the object is activated.
        const Maker make = std::move(makeAtFirstShow_);
        makeAtFirstShow_ = nullptr;
        make(gameObject());
    }
    gameObject().SetActive(true);
}
void SeasonalProp::Hide() { gameObject().SetActive(false); }

void PlatformDependent::Awake() {
    if (targetPlatform != Platform::Android) gameObject().SetActive(false);
}
