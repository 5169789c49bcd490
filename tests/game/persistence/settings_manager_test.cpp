/*
 * Checks how SettingsManager passes a setting on to three places: its own getters, the Preferences
 * store and the change events. The fixture subscribes to all five events and writes them as text
 * into one list, so a test can compare values and order together. Load fills in and announces the
 * settings, the setters store and announce at once, and only Save puts the store on disk. Manager
 * and quality level are global, so both are reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/quality_settings.h"
#include "engine/storage/preferences.h"
#include "game/persistence/settings_manager.h"
#include "tests/support/temp_folder.h"

using engine::Preferences;

namespace {

class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsManager::ResetForTests();
        engine::QualitySettings::Reset();
        SettingsManager::OnSfxVolumeChanged.Add(onSfx);
        SettingsManager::OnMusicVolumeChanged.Add(onMusic);
        SettingsManager::OnQualityChanged.Add(onQuality);
        SettingsManager::OnInvertXAxisChanged.Add(onInvertX);
        SettingsManager::OnInvertYAxisChanged.Add(onInvertY);
    }
    // The events are static and outlive the fixture, while the handlers capture this. A handler
    // left subscribed would write into a destroyed events list during a later test.
    void TearDown() override {
        SettingsManager::OnSfxVolumeChanged.Remove(onSfx);
        SettingsManager::OnMusicVolumeChanged.Remove(onMusic);
        SettingsManager::OnQualityChanged.Remove(onQuality);
        SettingsManager::OnInvertXAxisChanged.Remove(onInvertX);
        SettingsManager::OnInvertYAxisChanged.Remove(onInvertY);
        SettingsManager::ResetForTests();
        engine::QualitySettings::Reset();
    }

    engine::testing::TempDataFolder folder;
    std::vector<std::string> events;
    // std::to_string prints a float with six decimals, so 0.5 is logged as "sfx 0.500000".
    SettingsManager::OnSfxVolumeChangedHandler onSfx{[this](float v) { events.push_back("sfx " + std::to_string(v)); }};
    SettingsManager::OnMusicVolumeChangedHandler onMusic{
        [this](float v) { events.push_back("music " + std::to_string(v)); }};
    SettingsManager::OnQualityChangedHandler onQuality{[this](int q) { events.push_back("quality " + std::to_string(q)); }};
    SettingsManager::OnInvertXAxisChangedHandler onInvertX{[this](bool b) { events.push_back(b ? "x on" : "x off"); }};
    SettingsManager::OnInvertYAxisChangedHandler onInvertY{[this](bool b) { events.push_back(b ? "y on" : "y off"); }};
};

TEST_F(SettingsManagerTest, AFreshInstallLoadsDefaultsAndAnnouncesAllFive) {
    // Quality has no fixed default: Load takes the level in effect, so setting 1 here is what
    // makes "quality 1" appear below.
    engine::QualitySettings::SetQualityLevel(1);
    SettingsManager& s = SettingsManager::Instance();
    EXPECT_EQ(s.SfxVolume(), 0.0f) << "nothing is loaded before Load";
    s.Load();
    EXPECT_EQ(events, (std::vector<std::string>{"sfx 0.500000", "music 0.500000", "quality 1", "x off", "y off"}));
    EXPECT_EQ(s.Quality(), 1) << "the level in effect";
    for (const char* key : {"sfxVolume", "musicVolume", "quality", "invertXAxis", "invertYAxis"})
        EXPECT_TRUE(Preferences::HasKey(key)) << key;
    EXPECT_FALSE(std::filesystem::exists(Preferences::FilePath())) << "memory only until Save";
    s.Save();
    EXPECT_TRUE(std::filesystem::exists(Preferences::FilePath()));
}

TEST_F(SettingsManagerTest, OnlyAStoredOneInvertsAndTwoIsWrittenBackAsZero) {
    Preferences::SetInt("invertXAxis", 1);
    // Only exactly 1 means on. A 2 loads as off, and Load then stores the 0 it settled on.
    Preferences::SetInt("invertYAxis", 2);
    SettingsManager::Instance().Load();
    EXPECT_TRUE(SettingsManager::Instance().InvertXAxis());
    EXPECT_FALSE(SettingsManager::Instance().InvertYAxis());
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Preferences::GetInt("invertYAxis", -1), 0);
}

TEST_F(SettingsManagerTest, QualityKeepsWhatTheRendererTook) {
    SettingsManager& s = SettingsManager::Instance();
    // 99 is cut to the highest level and -4 to 0. Getter, store and event must all carry the cut
    // value, not the requested one.
    s.SetQuality(99);
    const int top = engine::QualitySettings::count() - 1;
    EXPECT_EQ(s.Quality(), top);
    EXPECT_EQ(Preferences::GetInt("quality", -1), top);
    EXPECT_EQ(events.back(), "quality " + std::to_string(top));
    s.SetQuality(-4);
    EXPECT_EQ(s.Quality(), 0);
}

TEST_F(SettingsManagerTest, TheDeviceChoosesTheFirstLevelAndThePlayersChoiceWinsAfter) {
    using engine::QualitySettings;
    struct Case {
        bool software, weak;
        const char* level;
    };
    const Case cases[] = {{true, false, "Medium"}, {false, true, "Medium"}, {true, true, "Medium"}, {false, false, "High"}};
    for (const Case& c : cases) {
        // Nothing is stored yet, so the device's level applies. This call must not store it
        // either: otherwise the Medium of the first case would win over the High of the last.
        SettingsManager::ApplyStoredQuality(QualitySettings::LevelForDevice(c.software, c.weak));
        EXPECT_EQ(QualitySettings::current().name, c.level) << c.software << c.weak;
    }
    // First start on the software renderer: Medium, and Load keeps it in the store.
    SettingsManager::ApplyStoredQuality(QualitySettings::LevelForDevice(true, false));
    SettingsManager::Instance().Load();
    EXPECT_EQ(Preferences::GetInt("quality", -1), 1);
    // The player picks Ultra in the pause menu; the next start keeps it, whatever the device says.
    SettingsManager::Instance().SetQuality(3);
    SettingsManager::ApplyStoredQuality(QualitySettings::LevelForDevice(true, true));
    EXPECT_EQ(QualitySettings::current().name, "Ultra");
}

TEST_F(SettingsManagerTest, SettersAnnounceEvenAnUnchangedValueAndDoNotClamp) {
    SettingsManager& s = SettingsManager::Instance();
    s.SetMusicVolume(1.5f);
    s.SetMusicVolume(1.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"music 1.500000", "music 1.500000"}));
    // 1.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(Preferences::GetFloat("musicVolume"), 1.5f);
}

}  // namespace
