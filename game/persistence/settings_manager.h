#pragma once
// SettingsManager: the five user settings (effects and music volume, graphics quality,
// camera-axis inversion), kept in the preference store and announced by class-level events.
//
// Setters write the store in memory and raise their event every time (also when the value
// did not change); Save() writes the store to disk. Load() assigns all five through the
// setters, so it raises the five events once, in declaration order. One instance for the
// whole run, created on first use; until Load() the fields hold 0 and false. Main thread only.

#include "engine/core/event.h"

class SettingsManager {
public:
    using OnSfxVolumeChangedHandler = engine::Handler<float>;
    using OnMusicVolumeChangedHandler = engine::Handler<float>;
    using OnQualityChangedHandler = engine::Handler<int>;
    using OnInvertXAxisChangedHandler = engine::Handler<bool>;
    using OnInvertYAxisChangedHandler = engine::Handler<bool>;

    static inline engine::Event<float> OnSfxVolumeChanged;
    static inline engine::Event<float> OnMusicVolumeChanged;
    static inline engine::Event<int> OnQualityChanged;
    static inline engine::Event<bool> OnInvertXAxisChanged;
    static inline engine::Event<bool> OnInvertYAxisChanged;

    static SettingsManager& Instance();
    /// Forgets the instance (tests only).
    static void ResetForTests();

    /// 0..1 as the pause menu's slider gives it; not clamped.
    float SfxVolume() const { return sfxVolume; }
    void SetSfxVolume(float volume);
    float MusicVolume() const { return musicVolume; }
    void SetMusicVolume(float volume);
    /// The renderer's quality level in effect. Setting asks the renderer for a level and
    /// keeps (and announces) the level the renderer actually took.
    int Quality() const { return quality; }
    void SetQuality(int level);
    bool InvertXAxis() const { return invertXAxis; }
    void SetInvertXAxis(bool inverted);
    bool InvertYAxis() const { return invertYAxis; }
    void SetInvertYAxis(bool inverted);

    void Load();
    /// Puts the stored quality level in effect, or `fallback` when the player has not
    /// chosen one yet (the level the device suggests at its first start).
    static void ApplyStoredQuality(int fallback);
    /// Writes the preference store's pending changes to disk.
    void Save();

private:
    SettingsManager() = default;

    float sfxVolume = 0;
    float musicVolume = 0;
    int quality = 0;
    bool invertXAxis = false;
    bool invertYAxis = false;
};
