#pragma once
// Ball: the golf ball of a course scene. Owns its physics body; turns a shot into one push,
// tells the game when it starts to move and when it comes to rest (polling the body's sleep
// state once per frame), plays its sounds, asks the course controller for a respawn when it
// rests off the play area, and places itself wherever the course controller respawns it.
//
// The object carries: Rigidbody, a SphereCollider, AudioSource, TrailRenderer, the tag
// "Player"; child 0 carries the ReflectionProbe. Reached through Instance(). Main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/course/game_manager.h"
#include "game/persistence/settings_manager.h"

namespace engine {
class AudioClip;
class AudioSource;
class Object;
class ReflectionProbe;
class Rigidbody;
class Slider;
class TrailRenderer;
}  // namespace engine

class Ball : public engine::Component {
public:
    using OnHitHandler = engine::Handler<>;
    using OnSleepHandler = engine::Handler<>;
    using OnWakeUpHandler = engine::Handler<>;
    static inline engine::Event<> OnHit;
    static inline engine::Event<> OnSleep;
    static inline engine::Event<> OnWakeUp;

    /// The ball of the current course scene; null before any and once destroyed.
    static Ball* Instance() { return _instance.Get(); }

    // [SECTION] scene values
    float maxStrength = 100;                      // force of a shot with relative strength 1
    engine::Ref<engine::Slider> strengthSlider;   // the shot button's slider
    engine::Ref<engine::Object> cameraPivot;      // the follow rig: its forward is the aim
    std::shared_ptr<engine::AudioClip> hitSound;
    std::shared_ptr<engine::AudioClip> holeSound;
    std::shared_ptr<engine::AudioClip> collisionSound;       // against "Border"
    std::shared_ptr<engine::AudioClip> collisionStoneSound;  // against anything else

    // [SECTION] properties
    float MaxStrength() const { return maxStrength; }
    engine::Slider* StrengthSlider() const { return strengthSlider.Get(); }
    /// World rotation of the follow rig.
    engine::Quat CameraRotation() const;
    float LastHitRelativeStrength() const { return lastHitRelativeStrength; }
    float Strength() const { return strength; }
    void SetStrength(float value);  // clamped to 0..maxStrength
    void SetNormalizedStrength(float value);

    // [SECTION] shots
    /// Along the rig's forward, with the slider's value.
    void Hit();
    /// Dropped unless the body is asleep. force = direction * relativeStrength * maxStrength,
    /// continuous-force mode.
    void Hit(const engine::Vec3& direction, float relativeStrength);

    // [SECTION] lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Whether a shot would be taken now (the body is asleep).
    bool IsAtRest() const;

    /// The play-area test: nothing within 0.1 below the centre, or a "PlayArea" collider.
    bool OnPlayArea() const;

private:
    void Respawn(const engine::Vec3& position, const engine::Quat& rotation);
    void OnQualityChangedHandler(int quality);

    static inline engine::Ref<Ball> _instance;

    float lastHitRelativeStrength = 0;
    float strength = 0;
    engine::AudioSource* audioSource = nullptr;
    bool sleptLastFrame = false;
    bool renderReflectionProbe = false;
    engine::Rigidbody* rBody = nullptr;
    engine::TrailRenderer* trailRenderer = nullptr;
    engine::ReflectionProbe* reflectionProbe = nullptr;
    float initialAngularDrag = 0;
    // The body's velocity at the start of the latest physics step, i.e. as it struck
    // whatever that step's contacts report (the impact sound's volume).
    engine::Vec3 impactVelocity{0, 0, 0};

    GameManager::OnRespawnHandler onRespawn;
    SettingsManager::OnQualityChangedHandler OnQualityChanged;
};
