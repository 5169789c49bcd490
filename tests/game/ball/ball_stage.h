#pragma once
// BallStage: a small course scene for the ball and its controls, built the way the course
// scene builds one: a course controller with one track (a flat fairway on "PlayArea" and
// a start), the ball with its body, collider, sounds, trail and reflection probe, the
// follow rig as the aim, the shot button with its strength slider, the scoreboard press
// area. Real physics, audio (silent backend), input and interface.
//
//   BallStage s;               // built, and stepped until the ball rests at the start
//   s.Press(s.hitButton);
//   s.journal                  // "hit", "sleep", "wake", "respawn" in the order raised

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "game/ball/access_scoreboard_area.h"
#include "game/ball/ball.h"
#include "game/ball/ball_settings.h"
#include "game/ball/gesture_area.h"
#include "game/ball/hit_button.h"
#include "game/camera/follow.h"
#include "game/course/game_manager.h"
#include "game/course/track.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "tests/support/test_world.h"
#include "tests/support/temp_folder.h"

namespace ballstage {

// ball_stage_ui.cpp
void InstallUi(engine::Engine& engine);
void ResetUiScreen();

using engine::Object;
using engine::Vec2;
using engine::Vec3;

inline std::shared_ptr<engine::AudioClip> Sound(const char* name) {
    return engine::AudioClip::Load(std::filesystem::path(MINIGOLF_CONTENT_DIR) / "sounds" / (std::string(name) + ".ogg"));
}

struct StageOptions {
    bool courseController = true;  // false: the ball alone, no GameManager in the scene
    int maxStrokes = 7;
    float fairwayLength = 30;  // along +z from the start
    float fairwayWidth = 4;    // centred on the start
};

class BallStage {
public:
    explicit BallStage(StageOptions options = {}) : options_(options) {
        SettingsManager::ResetForTests();
        ScoreManager::ResetForTests();
        engine::QualitySettings::Reset();
        playArea = engine::Layers::Define("PlayArea");
        w.Build([&] { BuildScene(); });
        AddJournal();
        if (options.courseController) {
            // The course starts by moving the ball to the track's start; it settles there.
            EXPECT_TRUE(w.StepUntil([&] { return gm->GuiManager().UiState() == UIState::AimView; }, 600))
                << "the ball rests at the start";
        } else {
            w.Step(1);
        }
        journal.clear();
    }
    ~BallStage() {
        Ball::OnHit.Remove(onHit);
        Ball::OnSleep.Remove(onSleep);
        Ball::OnWakeUp.Remove(onWakeUp);
        GameManager::OnRespawn.Remove(onRespawn);
        SettingsManager::ResetForTests();
        ScoreManager::ResetForTests();
        engine::QualitySettings::Reset();
        ResetUiScreen();
    }

    /// Runs one frame of exactly one physics step.
    void Step(int frames = 1) { w.Step(frames, engine::Time::fixedDeltaTime); }
    /// Steps until the ball has raised OnSleep (after `journal` was last cleared).
    bool StepUntilAsleep(int maxFrames = 3000) {
        return w.StepUntil([&] { return Has("sleep"); }, maxFrames, engine::Time::fixedDeltaTime);
    }
    bool Has(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    /// Screen centre of an interface object.
    Vec2 Centre(const Object& o) const { return centres_.at(o.name()); }
    void Press(const Object& o) {
        w.TouchDown(Centre(o));
        w.Step(1);
    }
    void Release(const Object& o) {
        w.TouchUp(Centre(o));
        w.Step(1);
    }

    /// The last sound played, or an empty record.
    engine::PlayedSound LastSound() const {
        return audio.recentlyPlayed().empty() ? engine::PlayedSound{} : audio.recentlyPlayed().back();
    }
    std::size_t SoundCount() const { return audio.recentlyPlayed().size(); }

    /// A static box at the root of the scene (not part of the track).
    Object* Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                const std::string& tag = "Untagged", bool trigger = false) {
        Object* o = Object::Create(name);
        o->SetLayer(layer);
        o->SetTag(tag);
        o->transform().SetPosition(position);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        c->SetMaterial(BorderMaterial());
        return o;
    }

    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld w;
    bool uiInstalled_ = (InstallUi(w.engine()), true);
    engine::PhysicsWorld& physics = w.engine().AddSystem<engine::PhysicsWorld>();
    engine::AudioSystem& audio = w.engine().AddSystem<engine::AudioSystem>(engine::AudioSettings{.headless = true});
    int playArea = -1;

    GameManager* gm = nullptr;
    Track* track = nullptr;
    Object* start = nullptr;
    Object* fairway = nullptr;
    Object* ballObject = nullptr;
    Ball* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::TrailRenderer* trail = nullptr;
    engine::ReflectionProbe* probe = nullptr;
    Object* rig = nullptr;
    Follow* follow = nullptr;
    engine::LineRenderer* pointerLine = nullptr;
    engine::Slider* slider = nullptr;
    Object* hitButtonObject = nullptr;
    HitButton* hitButton = nullptr;
    GestureArea* gestureArea = nullptr;
    Object* scoreboardArea = nullptr;
    AccessScoreboardArea* scoreboardAccess = nullptr;

    std::vector<std::string> journal;

private:
    void BuildScene() {
        const BallSettings feel;
        if (options_.courseController) {
            Object* trackObject = Object::Create("Track");
            track = trackObject->AddComponent<Track>();
            start = Object::Create("Start", trackObject);
            start->transform().SetPosition({0, feel.radius, 0});
            track->start = start;
            fairway = Object::Create("Fairway", trackObject);
            fairway->SetLayer(playArea);
            const float length = options_.fairwayLength;
            fairway->transform().SetPosition({0, -0.05f, length / 2 - 1});
            auto* floor = fairway->AddComponent<engine::BoxCollider>();
            floor->SetSize({options_.fairwayWidth, 0.1f, length});
            floor->SetMaterial(FairwayMaterial());
        }

        ballObject = Object::Create("Ball");
        ballObject->SetTag("Player");
        ballObject->transform().SetPosition({0, feel.radius, 0});
        auto* collider = ballObject->AddComponent<engine::SphereCollider>();
        body = ballObject->AddComponent<engine::Rigidbody>();
        feel.ApplyTo(*body, *collider);
        ballObject->AddComponent<engine::AudioSource>();
        trail = ballObject->AddComponent<engine::TrailRenderer>();
        probe = Object::Create("Probe", ballObject)->AddComponent<engine::ReflectionProbe>();
        if (!options_.courseController) body->Sleep();  // nothing under it: it waits to be woken

        rig = Object::Create("FollowRig");
        pointerLine = rig->AddComponent<engine::LineRenderer>();
        Object* cam = Object::Create("Camera", rig);
        cam->transform().SetLocalPosition({0, 0.6f, -1.04f});
        cam->transform().SetLocalEulerAngles({30, 0, 0});
        cam->AddComponent<engine::Camera>();
        follow = rig->AddComponent<Follow>();
        follow->target = ballObject;

        Object* canvas = engine::ui::CreateCanvas("Canvas", {1080, 1920});
        // Behind the controls, as in the course scene: drags turn the camera.
        Object* gestures = engine::ui::CreateStretched("GestureArea", canvas);
        gestures->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));
        gestureArea = gestures->AddComponent<GestureArea>();
        gestureArea->cameraPivot = follow;
        gestureArea->dragThreshold = 12;
        slider = engine::ui::CreateSlider("StrengthSlider", canvas, {0, 600}, {600, 64});
        hitButtonObject =
            &engine::ui::CreatePanel("HitButton", canvas, {240, 200}, {200, 200}, {1, 0.5f, 0.2f, 1}, 100, {0, 0})
                 ->gameObject();
        centres_["HitButton"] = {340, 300};
        hitButton = hitButtonObject->AddComponent<HitButton>();
        hitButton->slider = slider;
        hitButton->gestureArea = gestureArea;
        scoreboardArea =
            &engine::ui::CreatePanel("ScoreboardArea", canvas, {700, 1600}, {300, 200}, {1, 1, 1, 0.5f}, 0, {0, 0})
                 ->gameObject();
        centres_["ScoreboardArea"] = {850, 1700};
        scoreboardAccess = scoreboardArea->AddComponent<AccessScoreboardArea>();

        ball = ballObject->AddComponent<Ball>();
        ball->cameraPivot = rig;
        ball->strengthSlider = slider;
        ball->hitSound = Sound("hit");
        ball->holeSound = Sound("hole");
        ball->collisionSound = Sound("border");
        ball->collisionStoneSound = Sound("stone");

        if (options_.courseController) {
            Object* course = Object::Create("GameManager");
            gm = course->AddComponent<GameManager>();
            gm->level = 0;
            gm->tracks = {track};
            gm->maxStrokes = options_.maxStrokes;
            gm->guiManager.hitButton = hitButton;
        }
    }

    void AddJournal() {
        onHit.Set([this] { journal.push_back("hit"); });
        onSleep.Set([this] { journal.push_back("sleep"); });
        onWakeUp.Set([this] { journal.push_back("wake"); });
        onRespawn.Set([this](Vec3, engine::Quat) { journal.push_back("respawn"); });
        Ball::OnHit.Add(onHit);
        Ball::OnSleep.Add(onSleep);
        Ball::OnWakeUp.Add(onWakeUp);
        GameManager::OnRespawn.Add(onRespawn);
    }

    StageOptions options_;
    std::map<std::string, Vec2> centres_;
    engine::Handler<> onHit, onSleep, onWakeUp;
    engine::Handler<Vec3, engine::Quat> onRespawn;
};

}  // namespace ballstage
