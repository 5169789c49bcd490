#pragma once
// RealCourse: one run of the real game in a course scene, headless: the game's systems, the
// whole build list and the course scene of `course` loaded as the menu would load it. Each
// RealCourse is a start of the game: build another over the same data folder to see what a
// restart finds. Log lines are captured. The singletons of the run are forgotten at both
// ends, as a new process would start without them.

#include <filesystem>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/quality_settings.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/ui_overlay.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/course/goal.h"
#include "game/course/track.h"
#include "game/persistence/audio_manager.h"
#include "game/practice/track_bests.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"

namespace engine::testing {

class RealCourse {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// `beforeLoad` runs with the systems up, before the course scene is built (to set the
    /// practice request, say).
    explicit RealCourse(int course, const std::function<void()>& beforeLoad = {}) {
        Forget();
        Log::SetEchoToStderr(false);
        engine_.AddSystem<InputSystem>();
        engine_.AddSystem<PhysicsWorld>();
        services_ = &engine_.AddSystem<LocalGameServices>(LocalGameServicesSettings{
            .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
        engine_.RegisterSystemAs<GameServices>(services_);
        services_->SignIn([](bool) {});
        InstallUi(engine_);
        SceneManager::SetBuildList(scenes::BuildList());
        if (beforeLoad) beforeLoad();
        engine_.LoadSceneNow(scenes::CourseBuildIndex(course));
        engine_.Frame(kFrame);
    }
    ~RealCourse() {
        Forget();
        Log::SetEchoToStderr(true);
    }
    RealCourse(const RealCourse&) = delete;
    RealCourse& operator=(const RealCourse&) = delete;

    Engine& engine() { return engine_; }
    LogCapture& log() { return log_; }
    LocalGameServices& services() { return *services_; }
    GameManager& gm() { return *GameManager::Instance(); }
    Ball& ball() { return *Ball::Instance(); }
    UIState state() { return gm().GuiManager().UiState(); }
    Rigidbody& body() { return *ball().gameObject().GetComponent<Rigidbody>(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.Frame(kFrame);
    }
    /// Frames until `done` holds, at most `seconds` of frame time; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds = 30) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            engine_.Frame(kFrame);
        }
        return done();
    }
    /// The shot is offered and the ball lies still.
    bool Aiming() { return state() == UIState::AimView && body().IsSleeping(); }
    bool WaitForAim(float seconds = 30) { return RunUntil([this] { return Aiming(); }, seconds); }

    /// Where the current track's cup is.
    Vec3 HolePosition() {
        Track* track = gm().tracks[static_cast<std::size_t>(gm().currentTrackId)].Get();
        const auto goals = track->gameObject().GetComponentsInChildren<Goal>(true);
        return goals.empty() ? track->transform().position() : goals.front()->transform().position();
    }
    /// The direction from the ball to the cup, level.
    Vec3 TowardsHole() {
        Vec3 d = HolePosition() - ball().transform().position();
        d.y = 0;
        return glm::length(d) > 1e-4f ? glm::normalize(d) : math::kForward;
    }
    /// Turns the aiming rig towards `direction` (level) and shoots with `strength`, as the
    /// shot button would.
    void Shoot(const Vec3& direction, float strength) {
        if (Object* rig = ball().cameraPivot.Get()) rig->transform().SetRotation(math::LookRotation(direction));
        ball().Hit(ball().cameraPivot ? ball().cameraPivot->transform().forward() : direction, strength);
    }

    /// Putts towards the cup, a little harder the farther it is, until the ball drops or
    /// `maxShots` were taken; true when the track ended in the cup.
    bool PuttUntilHoled(int maxShots = 6) {
        for (int shot = 0; shot < maxShots && state() == UIState::AimView; ++shot) {
            const float distance = glm::distance(HolePosition(), ball().transform().position());
            Shoot(TowardsHole(), std::min(0.6f, 0.12f + distance * 0.06f));
            RunUntil([&] {
                const UIState s = state();
                return (Aiming() || s == UIState::IntermediateScreen || s == UIState::Endscreen_Scoreboard) &&
                       body().IsSleeping();
            });
        }
        return gm().InGoal() && (state() == UIState::IntermediateScreen || state() == UIState::Endscreen_Scoreboard);
    }

private:
    static void Forget() {
        TrackBests::ResetForTests();
        ScoreManager::ResetForTests();
        SettingsManager::ResetForTests();
        AudioManager::ResetForTests();
        QualitySettings::Reset();
        Time::Reset();
    }

    LogCapture log_;
    Engine engine_;
    LocalGameServices* services_ = nullptr;
};

}  // namespace engine::testing
