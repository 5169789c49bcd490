#pragma once
// The game's life inside a browser page: the page's size becomes the window's, a hidden
// page sends the game to the background (sound stops, the round pauses, saves reach
// IndexedDB) and a shown one brings it back, and a lost WebGL context stops the drawing
// until the browser gives it back, when a fresh device draws the game again where it was.
// Outside the browser build every operation does nothing.

#include <functional>
#include <memory>

#include "app/state_dump.h"
#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace app {

class WebPage {
public:
    /// Makes a renderer device on the window's (restored) context.
    using DeviceMaker = std::function<std::unique_ptr<engine::RenderDevice>()>;
    /// Sizes the window to the page (CSS pixels; the drawable follows the pixel ratio).
    static void AdjustWindow(WindowOptions& options);
    /// Starts following the page's visibility, and lets the page's script read the game's
    /// summary (the --dump-state document) and find interface elements on the canvas, as
    /// the browser test does; `makeDevice` replaces the renderer's device when a lost
    /// WebGL context comes back. Null outside the browser.
    static std::unique_ptr<WebPage> Attach(engine::Engine& engine, const LogRecorder& log, DeviceMaker makeDevice);
    /// The quality level to start at before the player has chosen one: in the browser a
    /// level a phone holds at 60 frames a second; elsewhere the device's own.
    static int StartingQuality(int deviceLevel);
    /// Tells the page the game's first frame is drawn: its loading line goes, and its
    /// script knows how long the start took.
    static void ShowFirstFrame();
    /// Tells the page the game has ended (it quit), so it can say so instead of freezing.
    static void ShowEnded();
    ~WebPage();

private:
    WebPage() = default;
};

}  // namespace app
