// Volume settings to mixer levels, through the settings' events, on the mixer of the
// course controller that is there at the time.
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"
#include "engine/render/quality_settings.h"
#include "game/course/game_manager.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/settings_manager.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// Runs each test against a started course, so the managers are already connected when the test
// body begins.
class AudioLevels : public ::testing::Test {
protected:
    void SetUp() override {
        // Both managers outlive a single test, so they are reset before the course starts and
        // again in TearDown.
        AudioManager::ResetForTests();
        SettingsManager::ResetForTests();
        engine::QualitySettings::Reset();
        world.Build([&] {
            game = world.Create("GameManager")->AddComponent<GameManager>();
            // The mixer and the bounds must be in place before the step below, since the course
            // start hands them on.
            game->mainMixer = engine::AudioMixer::CreateDefault();
            game->minVolume = -30;
            game->maxVolume = 10;
        });
        world.Step();  // the course start runs Init, then Load
    }
    void TearDown() override {
        AudioManager::ResetForTests();
        SettingsManager::ResetForTests();
    }
    float Level(const char* parameter) const {
        // A start value that no test expects, so a read that writes nothing cannot pass for a
        // level.
        float value = 12345;
        EXPECT_TRUE(game->MainMixer()->GetFloat(parameter, value));
        return value;
    }

    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    GameManager* game = nullptr;
};

}  // namespace

TEST_F(AudioLevels, VolumesMapOnAStraightLineAndNearSilenceMutes) {
    struct Case {
        float volume;
        float level;  // with the course's bounds -30 .. 10
    };
    // The level is -30 + volume * 40, so 0.25 gives -20. At 0.001 and below the line is left and
    // the level drops to -80, while 0.002 still gives -29.92.
    const Case tests[] = {
        {1, 10}, {0.5f, -10}, {0.25f, -20}, {0, -80}, {0.001f, -80}, {0.0005f, -80},
        {0.002f, -30 + 0.002f * 40},  // just above the muting threshold
        {1.5f, 30},                  // not clamped: beyond the top bound
    };
    for (const Case& t : tests) {
        SCOPED_TRACE(t.volume);
        // Only the setting is changed; the level reaches the mixer through the change event.
        SettingsManager::Instance().SetSfxVolume(t.volume);
        EXPECT_FLOAT_EQ(Level("sfxVol"), t.level);
        SettingsManager::Instance().SetMusicVolume(t.volume);
        EXPECT_FLOAT_EQ(Level("musicVol"), t.level);
    }
}

TEST_F(AudioLevels, TheCourseStartBringsTheStoredVolumesToTheMixer) {
    // No volume is set in this test: -30 + 0.5 * 40 = -10 comes from the course start alone.
    EXPECT_FLOAT_EQ(Level("sfxVol"), -10) << "a fresh install's 0.5";
    EXPECT_FLOAT_EQ(Level("musicVol"), -10);
    EXPECT_EQ(AudioManager::Instance().minVolume, -30);
    EXPECT_EQ(AudioManager::Instance().maxVolume, 10);
}

TEST_F(AudioLevels, DefaultBoundsGiveTheFamiliarLevels) {
    game->minVolume = -20;
    game->maxVolume = 20;
    // Init takes over the new bounds; without it LevelFor would still use -30 to 10. Now 0.25
    // gives -20 + 0.25 * 40 = -10.
    AudioManager::Instance().Init();
    const std::pair<float, float> rows[] = {{1, 20}, {0.5f, 0}, {0.25f, -10}, {0.0005f, -80}};
    for (const auto& [volume, level] : rows) EXPECT_FLOAT_EQ(AudioManager::Instance().LevelFor(volume), level);
}

TEST_F(AudioLevels, InitAtEveryCourseStartSubscribesOnlyOnce) {
    // The course start in SetUp made the first call, so these are the second and third.
    AudioManager::Instance().Init();
    AudioManager::Instance().Init();
    EXPECT_EQ(SettingsManager::OnSfxVolumeChanged.Count(), 1u);
    EXPECT_EQ(SettingsManager::OnMusicVolumeChanged.Count(), 1u);
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0) << "no double registration";
}

TEST_F(AudioLevels, EachChangeGoesToTheMixerOfTheCourseThereNow) {
    // Keeps hold of the first mixer, which the course start left at -10, so it can be read after
    // the swap.
    auto first = game->mainMixer;
    game->mainMixer = engine::AudioMixer::CreateDefault();
    SettingsManager::Instance().SetMusicVolume(1);
    EXPECT_FLOAT_EQ(Level("musicVol"), 10);
    float old = 0;
    first->GetFloat("musicVol", old);
    EXPECT_FLOAT_EQ(old, -10) << "the old mixer is left alone";
}
