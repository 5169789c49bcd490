/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine input. Attach
 * registers a source whose Pump call drains the queue through Handle. Size, lifecycle and quit
 * events act at once, while keys, touches and gamepad input pass through Queue into the pacer, and
 * only what it releases for the frame reaches the InputSystem. The maps of fingers, last positions
 * and held keys record what is down, so that losing focus can end it all. Positions leave here in
 * drawable pixels with y growing upwards, so UpdateScreen has to run before any event is
 * converted.
 */
#include "app/window.h"

#include <algorithm>

#include <SDL.h>

#include <algorithm>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace app {
namespace {

// The mouse gets an id that no SDL finger uses.
constexpr std::int64_t kMouseId = -1000;

// Letters, digits and F1 to F12 are mapped by their distance from the first of the run, so
// engine::Key must keep A to Z, Alpha0 to Alpha9 and F1 to F12 consecutive: SDLK_c is 2 past
// SDLK_a and becomes Key::A + 2. A key without a mapping gives Key::None, which Handle drops.
engine::Key KeyFromSdl(SDL_Keycode k) {
    using engine::Key;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;  // Android's back button
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::None;
    }
}

// SDL reads these attributes when a context is created, so they are set anew for each attempt: ES
// 3.0 or core 3.3. On failure `context` is left null and SDL_GetError tells why.
bool TryContext(SDL_Window* window, bool es, void*& context) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
}

// Fits a remembered place to today's desktop (a display may have gone): a size no larger
// than the first display, and no position when the title bar would not be on any display.
void FitToDesktop(WindowOptions& o) {
    const int displays = SDL_GetNumVideoDisplays();
    if (o.x && o.y) {
        constexpr int kGrab = 48;  // points of the window that must stay on some display
        bool onSomeDisplay = false;
        for (int i = 0; i < displays; ++i) {
            SDL_Rect d;
            if (SDL_GetDisplayUsableBounds(i, &d) != 0) continue;
            // Only a strip 48 points high along the window's top is tested, since that is where
            // the window can be grabbed. At least 48 by 24 points of it must lie on a single
            // display. With usable bounds of 1920 by 1080 at the origin, a window at x = 1900
            // shows 20 points and loses its position, while one at y = 1050 shows 30 in height and
            // may keep it.
            const SDL_Rect w{*o.x, *o.y, o.width, kGrab};
            SDL_Rect overlap;
            if (SDL_IntersectRect(&w, &d, &overlap) && overlap.w >= kGrab && overlap.h >= kGrab / 2) onSomeDisplay = true;
        }
        if (!onSomeDisplay) o.x = o.y = std::nullopt;
    }
    SDL_Rect bounds;
    const int display = 0;
    // The shrinking is skipped when the display's bounds cannot be read or are empty; otherwise
    // std::min would cut the window down to nothing.
    if (displays > 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        o.width = std::min(o.width, bounds.w);
        o.height = std::min(o.height, bounds.h);
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // we turn the mouse into a touch ourselves
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // ... and skip SDL's mouse copies of touches
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Multisampling happens in our own offscreen target, not in the window's.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // The caller's options stay untouched. Sizes are raised to at least 1 first, so a zero or
    // negative request still gives SDL a usable size.
    WindowOptions fitted = options;
    fitted.width = std::max(fitted.width, 1);
    fitted.height = std::max(fitted.height, 1);
    FitToDesktop(fitted);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fitted.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (fitted.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (fitted.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> w(new Window());
    const int x = fitted.x ? *fitted.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = fitted.y ? *fitted.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    w->window_ = SDL_CreateWindow(fitted.title.c_str(), x, y, fitted.width, fitted.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
#if defined(__ANDROID__)
    const bool esFirst = true;
#else
    const bool esFirst = options.preferEs;
#endif
    // The preference only sets the order: if the first kind is refused the other is tried, and es_
    // records the one obtained, not the one asked for. RecreateContext relies on that.
    if (TryContext(w->window_, esFirst, w->context_))
        w->es_ = esFirst;
    else if (TryContext(w->window_, !esFirst, w->context_))
        w->es_ = !esFirst;
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Adaptive vsync where offered, else plain; under Xvfb neither does anything and the
    // frame loop paces itself.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    w->UpdateScreen();
    // Until the window manager reports otherwise, the normal state is the one asked for.
    w->normal_.width = fitted.width;
    w->normal_.height = fitted.height;
    SDL_GetWindowPosition(w->window_, &w->normal_.x, &w->normal_.y);
    w->NoteNormalGeometry();
    // This is the baseline for RememberWindow, so it is taken after fitting and after SDL has
    // placed the window; otherwise those adjustments would look like the player's changes.
    w->opened_ = w->Geometry();
    w->gamepads_ = std::make_unique<Gamepads>();
    return w;
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == this->fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::Log::Warning(std::string("Window: full screen refused: ") + SDL_GetError());
    // The drawable size is read again at once, so engine::Screen does not have to wait for the
    // size event to be pumped.
    UpdateScreen();
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers
// the borderless mode used here.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

WindowGeometry Window::Geometry() const {
    WindowGeometry g = normal_;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    g.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    g.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    return g;
}

// Keeps normal_ at the last ordinary place and size. Moves and resizes that arrive while the
// window is full screen, maximised or minimised are ignored, because recording them would lose the
// rectangle the window should return to.
void Window::NoteNormalGeometry() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
}

bool Window::IsFullscreenShortcut(const SDL_Event& e) const {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

Window::~Window() {
    // Teardown runs from the dependent to what it depends on: gamepads, context, window, and SDL's
    // video last. The null checks let a window whose context could not be made be destroyed here
    // too.
    gamepads_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

// Asks only for the kind recorded in es_, without Open's fallback to the other. On failure
// context_ stays null and the window remains open, so a later call can try again.
bool Window::RecreateContext(std::string& error) {
    // Read while the old context is still there: the swap interval belongs to a context, so the
    // new one needs it applied again to keep the vsync setting.
    const int interval = SDL_GL_GetSwapInterval();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (!TryContext(window_, es_, context_)) {
        error = std::string("cannot create a new OpenGL context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(interval);
    return true;
}

void Window::WaitForEvent(double seconds) {
    if (!pacer_.empty()) return;  // touches held back for the next frame are waiting already
    // With a null event SDL only waits and leaves the event in its queue. Seconds become whole
    // milliseconds, at least 1: 0.25 gives 250, while 0.0005 would truncate to 0 and not wait at
    // all.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

void Window::Attach(engine::InputSystem& input, engine::Engine& engine) {
    engine_ = &engine;
    // The radius is scaled in place by the current DPI scale, so the window must be open already,
    // and a second Attach to the same input system would scale it again. The source below captures
    // this window, which therefore has to outlive the input system's use of it.
    input.settings().multiTapRadius *= engine::Screen::dpiScale();
    input.AddSource([this](engine::InputSystem& in) { Pump(in); });
}

void Window::UpdateScreen() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    engine::Screen::SetSize(pw, ph);
    // SDL reports the mouse in window points but the engine works in drawable pixels. A 1280 point
    // window with a 2560 pixel drawable gives 2; a window of zero width falls back to 1 instead of
    // dividing by zero.
    pixelsPerPoint_ = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    float scale = pixelsPerPoint_;
#if defined(__ANDROID__)
    // Android's density baseline is 160 dots per inch, so a 420 dpi screen gives 2.625. If the DPI
    // cannot be read, the pixel ratio stays. Only the DPI scale changes here, not pixelsPerPoint_,
    // which the mouse needs.
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        scale = ddpi / 160.0f;
#endif
    engine::Screen::SetDpiScale(scale);
}

// Scales points to pixels and flips y, as the engine's origin is at the bottom. With a ratio of 2
// and a screen 1440 high, (100, 50) becomes (200, 1340).
engine::Vec2 Window::MouseToPixels(int x, int y) const {
    return {static_cast<float>(x) * pixelsPerPoint_,
            static_cast<float>(engine::Screen::height()) - static_cast<float>(y) * pixelsPerPoint_};
}

// Finds the touch id of an SDL finger or the mouse, or returns -1 when it is not down and
// `allocate` is false. A new press gets the smallest free id: with 0 and 2 in use it gets 1. An id
// is free again once its entry is erased on release.
int Window::FingerFor(std::int64_t sdlId, bool allocate) {
    if (auto it = fingers_.find(sdlId); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;  // the lowest id not in use, like a phone's finger ids
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [key, value] : fingers_)
            if (value == id) taken = true;
        if (!taken) break;
    }
    fingers_[sdlId] = id;
    return id;
}

// Ends everything held when focus goes, because the matching releases may go to another window and
// leave keys or touches stuck. Touches are cancelled, not lifted, at their last known position, so
// every press has to store one. With fingers_ emptied, later moves of a finger still down are
// ignored until it presses again.
void Window::ReleaseEverything() {
    for (int key : heldKeys_) Queue(engine::InputEvent::KeyUp(static_cast<engine::Key>(key)));
    heldKeys_.clear();
    for (const auto& [sdl, id] : fingers_)
        Queue({engine::InputEvent::Type::TouchCancel, id, lastPositions_[id], engine::Key::None});
    fingers_.clear();
    lastPositions_.clear();
    if (gamepads_) gamepads_->ReleaseEverything([this](const engine::InputEvent& ev) { Queue(ev); });
}

void Window::Queue(const engine::InputEvent& event) { pacer_.Add(event); }

void Window::Pump(engine::InputSystem& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // The whole SDL queue is handled first, then one frame's share is pushed. Whatever the pacer
    // holds back stays for later frames, which is why WaitForEvent returns at once while it is not
    // empty.
    for (const engine::InputEvent& event : pacer_.TakeFrame()) input.Push(event);
}

void Window::Handle(const SDL_Event& e) {
    using engine::InputEvent;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Gamepads see each event first; one they claim goes no further.
    if (gamepads_ && gamepads_->Handle(e, [this](const engine::InputEvent& ev) { Queue(ev); })) return;
    switch (e.type) {
    case SDL_QUIT:
        if (engine_) engine_->Quit();
        break;
    // A phone's app switched away and back (SDL sends these on Android and iOS; the browser
    // build hears of its page's visibility through the page instead).
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        engine::Lifecycle::SetInBackground(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine::Lifecycle::SetInBackground(false);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen();
        // The picture is drawn only when it changes: a window shown again needs it anew.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
            if (auto* renderer = engine::RenderSystem::Current()) renderer->Invalidate();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
            NoteNormalGeometry();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (IsFullscreenShortcut(e)) {
            // Key repeats are swallowed without toggling, or holding F11 would flip the mode over
            // and over.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!fullscreen());
            break;
        }
        if (e.key.repeat) break;
        const engine::Key key = KeyFromSdl(e.key.keysym.sym);
        if (key == engine::Key::None) break;
        if (e.type == SDL_KEYDOWN) {
            heldKeys_.insert(static_cast<int>(key));
            Queue(InputEvent::KeyDown(key));
        } else {
            heldKeys_.erase(static_cast<int>(key));
            Queue(InputEvent::KeyUp(key));
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also sends mouse copies of finger touches; taking them would count each touch twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const engine::Vec2 p = MouseToPixels(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            const int id = FingerFor(kMouseId, true);
            lastPositions_[id] = p;
            Queue(InputEvent::TouchDown(id, p));
        } else if (const int id = FingerFor(kMouseId, false); id >= 0) {
            Queue(InputEvent::TouchUp(id, p));
            fingers_.erase(kMouseId);
            lastPositions_.erase(id);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // The mouse has an id only while its left button is down, so plain hovering produces no
        // touch events.
        if (const int id = FingerFor(kMouseId, false); id >= 0) {
            const engine::Vec2 p = MouseToPixels(e.motion.x, e.motion.y);
            lastPositions_[id] = p;
            Queue(InputEvent::TouchMove(id, p));
        }
        break;
    }
    // Fractions times the screen size are already pixels, so pixelsPerPoint_ plays no part: on
    // 1280 by 720, (0.25, 0.25) becomes (320, 540).
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger coordinates are fractions of the window from its top-left corner.
        const engine::Vec2 p{e.tfinger.x * w, (1.0f - e.tfinger.y) * h};
        const std::int64_t sdlId = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            const int id = FingerFor(sdlId, true);
            lastPositions_[id] = p;
            Queue(InputEvent::TouchDown(id, p));
        } else if (const int id = FingerFor(sdlId, false); id >= 0) {
            lastPositions_[id] = p;
            if (e.type == SDL_FINGERMOTION) {
                Queue(InputEvent::TouchMove(id, p));
            } else {
                Queue(InputEvent::TouchUp(id, p));
                fingers_.erase(sdlId);
                lastPositions_.erase(id);
            }
        }
        break;
    }
    default: break;
    }
}

}  // namespace app
