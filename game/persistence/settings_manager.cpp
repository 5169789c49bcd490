/*
 * Keeps each setting in step in a field, in the preference store and with the listeners of an
 * event. The setters update field and store before raising, so a handler already reads the new
 * value from both. Load() passes stored values through those same setters, which also writes
 * defaults for missing keys into the store.
 */
#include "game/persistence/settings_manager.h"

#include <memory>

#include "engine/render/quality_settings.h"
#include "engine/storage/preferences.h"

namespace {
// Holds a pointer so that ResetForTests() can empty it; references taken from Instance() earlier
// then dangle.
std::unique_ptr<SettingsManager>& Slot() {
    static std::unique_ptr<SettingsManager> instance;
    return instance;
}

// Changing a key orphans the values already saved under it, and Load() falls back to the default.
constexpr const char* kSfxVolume = "sfxVolume";
constexpr const char* kMusicVolume = "musicVolume";
constexpr const char* kQuality = "quality";
constexpr const char* kInvertXAxis = "invertXAxis";
constexpr const char* kInvertYAxis = "invertYAxis";
}  // namespace

SettingsManager& SettingsManager::Instance() {
    if (!Slot()) Slot().reset(new SettingsManager());
    return *Slot();
}

void SettingsManager::ResetForTests() { Slot().reset(); }

void SettingsManager::SetSfxVolume(float volume) {
    sfxVolume = volume;
    engine::Preferences::SetFloat(kSfxVolume, volume);
    OnSfxVolumeChanged.Raise(volume);
}

void SettingsManager::SetMusicVolume(float volume) {
    musicVolume = volume;
    engine::Preferences::SetFloat(kMusicVolume, volume);
    OnMusicVolumeChanged.Raise(volume);
}

void SettingsManager::SetQuality(int level) {
    engine::QualitySettings::SetQualityLevel(level);
    quality = engine::QualitySettings::GetQualityLevel();
    engine::Preferences::SetInt(kQuality, quality);
    OnQualityChanged.Raise(quality);
}

void SettingsManager::SetInvertXAxis(bool inverted) {
    invertXAxis = inverted;
    engine::Preferences::SetInt(kInvertXAxis, inverted ? 1 : 0);
    OnInvertXAxisChanged.Raise(invertXAxis);
}

void SettingsManager::SetInvertYAxis(bool inverted) {
    invertYAxis = inverted;
    engine::Preferences::SetInt(kInvertYAxis, inverted ? 1 : 0);
    OnInvertYAxisChanged.Raise(invertYAxis);
}

// Leaves the field, store and event alone, so Quality() is stale until Load(). With nothing
// stored, Load() then adopts the level in effect and stores it.
void SettingsManager::ApplyStoredQuality(int fallback) {
    engine::QualitySettings::SetQualityLevel(engine::Preferences::GetInt(kQuality, fallback));
}

void SettingsManager::Load() {
    using engine::Preferences;
    SetSfxVolume(Preferences::GetFloat(kSfxVolume, 0.5f));
    SetMusicVolume(Preferences::GetFloat(kMusicVolume, 0.5f));
    SetQuality(Preferences::GetInt(kQuality, engine::QualitySettings::GetQualityLevel()));
    // Only a stored 1 means inverted; a missing key or a 2 gives false.
    SetInvertXAxis(Preferences::GetInt(kInvertXAxis, 0) == 1);
    SetInvertYAxis(Preferences::GetInt(kInvertYAxis, 0) == 1);
}

void SettingsManager::Save() { engine::Preferences::Save(); }
