#pragma once
// The program's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 on Android,
// or when asked), vsync, high-DPI aware, resizable or full screen. It keeps
// engine::Screen at the drawable size in pixels and feeds SDL's events into the
// InputSystem at the start of every frame: fingers and the left mouse button as touches,
// keys, game controllers (app::Gamepads), and the window's close button as a quit request. F11 and Alt+Enter toggle full
// screen (those keys then reach no one else).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/gamepads.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/touch_pacing.h"

struct SDL_Window;
union SDL_Event;

namespace app {

/// Where a window stands on the desktop when it is neither full screen nor maximised, and
/// whether it is one of those. Points, the desktop's top-left origin.
struct WindowGeometry {
    int x = 0, y = 0;
    int width = 1280, height = 720;
    bool maximized = false;
    bool fullscreen = false;
    bool operator==(const WindowGeometry&) const = default;
};

struct WindowOptions {
    int width = 1280;  // points; the drawable may have more pixels on high-DPI displays
    int height = 720;
    // Top-left corner in points; none: centred. A position that would put the window off
    // every display is dropped, and a size larger than the display is shrunk to fit it.
    std::optional<int> x, y;
    bool maximized = false;
    bool fullscreen = false;  // desktop-sized borderless full screen
    bool hidden = false;      // no visible window (tests draw offscreen all the same)
    bool vsync = true;
    bool preferEs = false;    // ask for OpenGL ES 3.0 first
    std::string title = "Mini Golf";
};

class Window {
public:
    /// Opens the window and makes its context current. Null with `error` set on failure.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool es() const { return es_; }
    /// Shows the frame drawn into the default framebuffer.
    void Present();
    /// Replaces a lost OpenGL context by a new one of the same kind, made current (its
    /// objects are gone with it: the renderer's device is made again on the new one).
    bool RecreateContext(std::string& error);
    /// Waits until an event arrives or `seconds` pass (the event stays queued for Pump).
    void WaitForEvent(double seconds);
    /// From now on, every frame's input comes from this window; closing it quits `engine`.
    void Attach(engine::InputSystem& input, engine::Engine& engine);

    /// Full screen on or off (F11 and Alt+Enter do this too).
    void SetFullscreen(bool fullscreen);
    bool fullscreen() const;
    /// The window's place and state now; x, y, width and height are those of the last
    /// normal (not full screen, not maximised) state, so restoring it brings the window back.
    WindowGeometry Geometry() const;
    /// Geometry() as it was when the window opened.
    const WindowGeometry& OpenedGeometry() const { return opened_; }
    /// The game controllers open now.
    int gamepadCount() const { return gamepads_ ? gamepads_->openCount() : 0; }
    /// Handles what SDL has queued without an attached input system's frame (tests).
    void ProcessEvents(engine::InputSystem& input) { Pump(input); }

private:
    Window() = default;
    void Pump(engine::InputSystem& input);
    void Handle(const SDL_Event& e);
    void UpdateScreen();
    void NoteNormalGeometry();
    bool IsFullscreenShortcut(const SDL_Event& e) const;
    engine::Vec2 MouseToPixels(int x, int y) const;
    int FingerFor(std::int64_t sdlId, bool allocate);
    void ReleaseEverything();
    void Queue(const engine::InputEvent& event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    engine::Engine* engine_ = nullptr;
    float pixelsPerPoint_ = 1;
    std::map<std::int64_t, int> fingers_;           // SDL finger (or the mouse) -> touch id
    std::map<int, engine::Vec2> lastPositions_;     // touch id -> last position, pixels
    std::set<int> heldKeys_;
    std::unique_ptr<Gamepads> gamepads_;
    engine::TouchPacer pacer_;  // a quick swipe gathered by one slow frame, spread over frames
    WindowGeometry normal_;  // the last normal place and size
    WindowGeometry opened_;
};

}  // namespace app
