#include "game/ball/ball.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/quality_settings.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/slider.h"
#include "game/ui/gui_manager.h"

namespace {
// Below this speed the ball is nearly still; a strong angular drag then stops its spin so
// the body's sleep test can pass soon after it has visibly stopped.
constexpr float kSlowSpeed = 0.1f;
constexpr float kSlowAngularDrag = 4.0f;
// How far below the centre the resting ball looks for the surface it lies on: a little
// more than the radius of 0.05, so a ball on the floor always finds it.
constexpr float kPlayAreaRayLength = 0.1f;
// Impact speed (along the contact normal) that plays the impact sounds at full volume.
constexpr float kFullVolumeImpactSpeed = 15.0f;
constexpr float kHoleVolume = 0.75f;
}  // namespace

engine::Quat Ball::CameraRotation() const {
    const engine::Object* pivot = cameraPivot.Get();
    return pivot ? pivot->transform().rotation() : engine::math::Identity();
}

void Ball::SetStrength(float value) {
    if (value <= 0)
        strength = 0;
    else if (value >= maxStrength)
        strength = maxStrength;
    else
        strength = value;
}

void Ball::SetNormalizedStrength(float value) { SetStrength(maxStrength * value); }

// [SECTION] lifecycle

void Ball::Awake() {
    renderReflectionProbe = false;
    _instance = this;

    rBody = gameObject().GetComponent<engine::Rigidbody>();
    if (rBody) rBody->SetMaxAngularVelocity(engine::math::kInfinity);

    trailRenderer = gameObject().GetComponent<engine::TrailRenderer>();
    if (gameObject().childCount() > 0)
        reflectionProbe = gameObject().GetChild(0)->GetComponent<engine::ReflectionProbe>();

    onRespawn.Set([this](engine::Vec3 position, engine::Quat rotation) { Respawn(position, rotation); });
    GameManager::OnRespawn.Add(onRespawn);

    audioSource = gameObject().GetComponent<engine::AudioSource>();
    initialAngularDrag = rBody ? rBody->angularDrag() : 0.0f;

    OnQualityChanged.Set([this](int quality) { OnQualityChangedHandler(quality); });
    SettingsManager::OnQualityChanged.Add(OnQualityChanged);
}

void Ball::Start() { sleptLastFrame = rBody && rBody->IsSleeping(); }

void Ball::Update() {
    if (!rBody) return;
    const bool sleeping = rBody->IsSleeping();
    if (!sleeping) {
        if (renderReflectionProbe && reflectionProbe) reflectionProbe->RenderProbe();
        if (sleptLastFrame) OnWakeUp.Raise();
    } else if (!sleptLastFrame) {
        // The respawn goes first, so OnSleep's subscribers see the ball where it will stay.
        if (!OnPlayArea())
            if (GameManager* gm = GameManager::Instance()) gm->Respawn();
        OnSleep.Raise();
    }
    sleptLastFrame = sleeping;
}

void Ball::FixedUpdate() {
    if (!rBody) return;
    impactVelocity = rBody->velocity();
    const float speed = glm::length(impactVelocity);
    rBody->SetAngularDrag(speed < kSlowSpeed ? kSlowAngularDrag : initialAngularDrag);
}

void Ball::OnDestroy() {
    if (onRespawn.IsRegistered()) GameManager::OnRespawn.Remove(onRespawn);
    if (OnQualityChanged.IsRegistered()) SettingsManager::OnQualityChanged.Remove(OnQualityChanged);
}

// [SECTION] play area

bool Ball::OnPlayArea() const {
    engine::RaycastHit hit;
    // Triggers are volumes, not ground: the goal trigger under a ball resting in the cup
    // must not read as leaving the play area.
    if (!engine::Physics::Raycast(transform().position(), -engine::math::kUp, hit, kPlayAreaRayLength,
                                  engine::Layers::kDefaultRaycastMask, engine::QueryTriggerInteraction::Ignore))
        return true;
    const int playArea = engine::Layers::NameToLayer("PlayArea");
    return hit.collider && playArea >= 0 && hit.collider->gameObject().layer() == playArea;
}

// [SECTION] shots

bool Ball::IsAtRest() const { return rBody && rBody->IsSleeping(); }

void Ball::Hit() {
    const engine::Object* pivot = cameraPivot.Get();
    const engine::Vec3 direction = pivot ? pivot->transform().forward() : engine::math::kForward;
    const engine::Slider* slider = strengthSlider.Get();
    Hit(direction, slider ? slider->value() : 0.0f);
}

void Ball::Hit(const engine::Vec3& direction, float relativeStrength) {
    if (!rBody || !rBody->IsSleeping()) return;
    if (audioSource) audioSource->PlayOneShot(hitSound, 1.0f);
    lastHitRelativeStrength = relativeStrength;
    rBody->AddForce(direction * relativeStrength * maxStrength, engine::ForceMode::Force);
    OnHit.Raise();
    if (GameManager* gm = GameManager::Instance()) gm->GuiManager().TransitionTo(UIState::RollingView);
}

void Ball::Respawn(const engine::Vec3& position, const engine::Quat& rotation) {
    if (rBody) rBody->Sleep();
    transform().SetPositionAndRotation(position, rotation);
    if (trailRenderer) trailRenderer->Clear();
}

// [SECTION] sounds

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (!audioSource || collision.contacts.empty()) return;
    // The ball's velocity as it struck: by the time contacts are reported the step has
    // already bounced it off (or stopped it dead against a wall without restitution).
    const engine::Vec3 normal = collision.GetContact(0).normal;
    const float volume = std::abs(glm::dot(impactVelocity, normal)) / kFullVolumeImpactSpeed;
    const bool border = collision.gameObject && collision.gameObject->CompareTag("Border");
    audioSource->PlayOneShot(border ? collisionSound : collisionStoneSound, volume);
}

void Ball::OnTriggerEnter(engine::Collider& other) {
    if (audioSource && other.gameObject().CompareTag("Goal")) audioSource->PlayOneShot(holeSound, kHoleVolume);
}

void Ball::OnQualityChangedHandler(int /*quality*/) {
    renderReflectionProbe = engine::QualitySettings::realtimeReflectionProbes();
    if (reflectionProbe) reflectionProbe->gameObject().SetActive(renderReflectionProbe);
}
