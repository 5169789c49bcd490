#pragma once
// ComfortSettings: the player's comfort and access choices, each in the preference store
// under a key of its own. Every default is the game as it played before the choice existed.
//
//   key               stored as               default   meaning
//   "leftHanded"      int 0/1                 0         shot button and rotate controls swap sides
//   "shotButtonSize"  int 0 small 1 medium 2 large  1   size of the shot button
//   "shotMode"        int 0 hold 1 tap        0         hold-and-release, or tap to start and tap to shoot
//   "meterSpeed"      float 0.5..1.5          1         factor on the strength meter's swing speed
//   "vibration"       int 0/1                 1         short pulses at the swing's ends and at the goal
//                                                       (devices without a vibrator feel nothing)
//   "slopeHint"       int 0/1                 0         arrows near the ball showing which way the ground falls
//   "textScale"       int percent 100/125/150 100       size of the interface's text
//
// The getters read the store every time (no cached copy to go stale when the data folder
// changes); out-of-range stored values read as the nearest valid one. Setters write the store
// in memory and raise OnChanged; SettingsManager::Save() (on resume) writes them to disk.
// Main thread only.

#include "engine/core/event.h"

enum class ShotButtonSize { Small = 0, Medium = 1, Large = 2 };
enum class ShotMode { HoldAndRelease = 0, TapTwice = 1 };

class ComfortSettings {
public:
    using OnChangedHandler = engine::Handler<>;
    /// Raised after any setter has written its value.
    static inline engine::Event<> OnChanged;

    static constexpr float kMinMeterSpeed = 0.5f;
    static constexpr float kMaxMeterSpeed = 1.5f;
    static constexpr int kTextScales[] = {100, 125, 150};

    static bool LeftHanded();
    static void SetLeftHanded(bool left);
    static ShotButtonSize ButtonSize();
    static void SetButtonSize(ShotButtonSize size);
    /// The shot button's side relative to the medium one.
    static float ButtonScale();
    static ShotMode Mode();
    static void SetMode(ShotMode mode);
    static float MeterSpeed();
    /// Clamped to kMinMeterSpeed..kMaxMeterSpeed.
    static void SetMeterSpeed(float factor);
    static bool Vibration();
    static void SetVibration(bool on);
    static bool SlopeHint();
    static void SetSlopeHint(bool on);
    /// 100, 125 or 150.
    static int TextScalePercent();
    /// Snapped to the nearest of kTextScales.
    static void SetTextScalePercent(int percent);
    static float TextScale() { return static_cast<float>(TextScalePercent()) / 100.0f; }
};
