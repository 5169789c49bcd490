#pragma once
// The window remembers where it was: its normal place and size, and whether it was
// maximised or full screen, kept in the preference store under "windowX", "windowY",
// "windowWidth", "windowHeight", "windowMaximized" and "windowFullscreen".
//
// Nothing is stored until the player changes the window, so a run that never touches it
// (every test) leaves the store as it was.

#include "app/window.h"

namespace app {

/// `defaults` with what the store remembers laid over it (the fields it holds).
WindowOptions RememberedWindow(WindowOptions defaults);

/// Stores `now` and saves the store, when it differs from the window's geometry when it
/// opened. True when something was written.
bool RememberWindow(const WindowGeometry& atOpen, const WindowGeometry& now);

}  // namespace app
