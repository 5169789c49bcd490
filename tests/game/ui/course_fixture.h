#pragma once
// CourseFixture: a small course scene for interface tests: a course controller with a few
// tracks, the course interface built and wired as the course scene does, the course's own
// event system, and the real pause scene in the build list. Data folder, settings, records
// and audio levels start fresh and are forgotten afterwards.

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/event_system.h"
#include "game/course/game_manager.h"
#include "game/course/track.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/course_interface.h"
#include "game/scenes/pause_scene.h"
#include "game/ui/pause.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace testing_course {

inline void ForgetSingletons() {
    AudioManager::ResetForTests();
    SettingsManager::ResetForTests();
    ScoreManager::ResetForTests();
    engine::QualitySettings::Reset();
}

class CourseFixture {
public:
    explicit CourseFixture(const std::vector<int>& pars = {3, 4, 2}) {
        ForgetSingletons();
        engine::SceneManager::SetBuildList({scenes::PauseSceneDef()});
        world.Build([&] {
            courseEvents = engine::Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
            ui = scenes::BuildCourseInterface();
            game = engine::Object::Create("GameManager")->AddComponent<GameManager>();
            for (std::size_t i = 0; i < pars.size(); ++i) {
                engine::Object* o = engine::Object::Create("Track " + std::to_string(i + 1));
                auto* track = o->AddComponent<Track>();
                track->par = pars[i];
                track->start = engine::Object::Create("Start", o);
                game->tracks.emplace_back(track);
            }
            game->mainMixer = engine::AudioMixer::CreateDefault();
            game->eventSystem = courseEvents;
            scenes::WireCourseInterface(ui, *game);
        });
        world.Step();  // the course starts: Default, then RollingView on the first track
    }
    ~CourseFixture() { ForgetSingletons(); }

    /// Pauses from the aiming view and runs until the pause menu has started.
    Pause* OpenPause() {
        game->guiManager.TransitionTo(UIState::AimView);
        game->Pause(true);
        world.Step(2);  // the load, then the menu's Start
        return engine::Object::FindObjectOfType<Pause>();
    }

    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    engine::EventSystem* courseEvents = nullptr;
    scenes::CourseInterface ui;
    GameManager* game = nullptr;
};

}  // namespace testing_course
