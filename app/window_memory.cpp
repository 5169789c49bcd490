/*
 * Carries the window's geometry between runs through the preference store. RememberedWindow lays
 * stored values over the defaults before opening, and RememberWindow writes all six keys back if
 * the geometry has changed since then.
 */
#include "app/window_memory.h"

#include "engine/storage/preferences.h"

namespace app {
namespace {

using engine::Preferences;

constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kWidth = "windowWidth";
constexpr const char* kHeight = "windowHeight";
constexpr const char* kMaximized = "windowMaximized";
constexpr const char* kFullscreen = "windowFullscreen";

// Smaller than this and the interface cannot be used; a stored value below it is a fault.
constexpr int kMinimumSide = 200;

}  // namespace

WindowOptions RememberedWindow(WindowOptions o) {
    // Size counts only as a complete pair with both sides at least 200: a stored 150 by 600 leaves
    // both defaults in place.
    if (Preferences::HasKey(kWidth) && Preferences::HasKey(kHeight)) {
        const int w = Preferences::GetInt(kWidth, o.width), h = Preferences::GetInt(kHeight, o.height);
        if (w >= kMinimumSide && h >= kMinimumSide) {
            o.width = w;
            o.height = h;
        }
    }
    if (Preferences::HasKey(kX) && Preferences::HasKey(kY)) {
        o.x = Preferences::GetInt(kX, 0);
        o.y = Preferences::GetInt(kY, 0);
    }
    o.maximized = Preferences::GetInt(kMaximized, o.maximized ? 1 : 0) == 1;
    // Unlike maximised, where a stored value replaces the default, a full screen request already
    // in the options wins over a stored 0.
    o.fullscreen = o.fullscreen || Preferences::GetInt(kFullscreen, 0) == 1;
    return o;
}

bool RememberWindow(const WindowGeometry& atOpen, const WindowGeometry& now) {
    // A window moved and then put back compares equal, so nothing is written.
    if (now == atOpen) return false;
    Preferences::SetInt(kX, now.x);
    Preferences::SetInt(kY, now.y);
    Preferences::SetInt(kWidth, now.width);
    Preferences::SetInt(kHeight, now.height);
    Preferences::SetInt(kMaximized, now.maximized ? 1 : 0);
    Preferences::SetInt(kFullscreen, now.fullscreen ? 1 : 0);
    return Preferences::Save();
}

}  // namespace app
