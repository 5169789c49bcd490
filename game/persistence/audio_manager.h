#pragma once
// AudioManager: turns the two volume settings into the levels of the course mixer's
// exposed parameters "sfxVol" and "musicVol" (a straight line from minVolume at 0 to
// maxVolume at 1; -80, silence, at or below 0.001). One instance for the run, created on
// first use; it reads the mixer from the current course controller on every change.

#include "game/persistence/settings_manager.h"

class AudioManager {
public:
    static AudioManager& Instance();
    static void ResetForTests();

    /// Subscribes to the two volume events (once, however often it is called) and copies the
    /// level bounds from the current course controller.
    void Init();

    void OnSfxVolumeChanged(float volume);
    void OnMusicVolumeChanged(float volume);

    float maxVolume = 20;
    float minVolume = -20;

    /// The mixer level for a volume setting.
    float LevelFor(float volume) const;

    ~AudioManager();

private:
    AudioManager() = default;
    void Apply(const char* parameter, float volume);

    SettingsManager::OnSfxVolumeChangedHandler onSfxVolumeChanged;
    SettingsManager::OnMusicVolumeChangedHandler onMusicVolumeChanged;
};
