/*
 * Reads and writes the player's comfort choices straight through the preference store. Getters
 * turn whatever number is stored into a usable value, so callers need no checks of their own. Each
 * setter writes first and then raises OnChanged, so a listener that calls a getter sees the new
 * value; the event comes even when the value is the same as before.
 */
#include "game/persistence/comfort_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/storage/preferences.h"

namespace {

using engine::Preferences;

// These strings name the stored values; renaming one makes existing choices read as defaults.
constexpr const char* kLeftHanded = "leftHanded";
constexpr const char* kShotButtonSize = "shotButtonSize";
constexpr const char* kShotMode = "shotMode";
constexpr const char* kMeterSpeed = "meterSpeed";
constexpr const char* kVibration = "vibration";
constexpr const char* kSlopeHint = "slopeHint";
constexpr const char* kTextScale = "textScale";

void SetFlag(const char* key, bool on) {
    Preferences::SetInt(key, on ? 1 : 0);
    ComfortSettings::OnChanged.Raise();
}

// Picks the entry with the smallest difference: 112 gives 100, 113 gives 125 and 200 gives 150.
int SnappedTextScale(int percent) {
    int best = ComfortSettings::kTextScales[0];
    for (int s : ComfortSettings::kTextScales)
        if (std::abs(s - percent) < std::abs(best - percent)) best = s;
    return best;
}

}  // namespace

bool ComfortSettings::LeftHanded() { return Preferences::GetInt(kLeftHanded, 0) == 1; }
void ComfortSettings::SetLeftHanded(bool left) { SetFlag(kLeftHanded, left); }

ShotButtonSize ComfortSettings::ButtonSize() {
    // Clamped before the cast so that the result is a declared enumerator: a stored 7 reads as
    // Large, -1 as Small.
    return static_cast<ShotButtonSize>(std::clamp(Preferences::GetInt(kShotButtonSize, 1), 0, 2));
}
void ComfortSettings::SetButtonSize(ShotButtonSize size) {
    Preferences::SetInt(kShotButtonSize, static_cast<int>(size));
    OnChanged.Raise();
}
float ComfortSettings::ButtonScale() {
    switch (ButtonSize()) {
    case ShotButtonSize::Small: return 0.78f;
    case ShotButtonSize::Large: return 1.3f;
    case ShotButtonSize::Medium: break;
    }
    return 1.0f;
}

ShotMode ComfortSettings::Mode() {
    // Only a stored 1 selects TapTwice; other numbers read as HoldAndRelease.
    return Preferences::GetInt(kShotMode, 0) == 1 ? ShotMode::TapTwice : ShotMode::HoldAndRelease;
}
void ComfortSettings::SetMode(ShotMode mode) {
    Preferences::SetInt(kShotMode, static_cast<int>(mode));
    OnChanged.Raise();
}

float ComfortSettings::MeterSpeed() {
    const float f = Preferences::GetFloat(kMeterSpeed, 1.0f);
    // The finite check comes first because std::clamp would let a NaN through. NaN and infinity
    // read as 1, while 2.0 becomes 1.5.
    return std::isfinite(f) ? std::clamp(f, kMinMeterSpeed, kMaxMeterSpeed) : 1.0f;
}
void ComfortSettings::SetMeterSpeed(float factor) {
    Preferences::SetFloat(kMeterSpeed, std::isfinite(factor) ? std::clamp(factor, kMinMeterSpeed, kMaxMeterSpeed) : 1.0f);
    OnChanged.Raise();
}

// On by default, unlike the other two switches.
bool ComfortSettings::Vibration() { return Preferences::GetInt(kVibration, 1) == 1; }
void ComfortSettings::SetVibration(bool on) { SetFlag(kVibration, on); }

bool ComfortSettings::SlopeHint() { return Preferences::GetInt(kSlopeHint, 0) == 1; }
void ComfortSettings::SetSlopeHint(bool on) { SetFlag(kSlopeHint, on); }

// Snapped on reading too, so a stored value outside the table still gives one of its entries.
int ComfortSettings::TextScalePercent() { return SnappedTextScale(Preferences::GetInt(kTextScale, 100)); }
void ComfortSettings::SetTextScalePercent(int percent) {
    Preferences::SetInt(kTextScale, SnappedTextScale(percent));
    OnChanged.Raise();
}
