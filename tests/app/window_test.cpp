// The desktop window's conventions: F11 and Alt+Enter toggle full screen, and the window
// comes back where the player left it (through the preference store), but never off screen.

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/window.h"
#include "app/window_memory.h"
#include "engine/input/input.h"
#include "engine/storage/preferences.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives null and a reason in `why` when no window can be had, so that tests skip on a machine
// without a display or OpenGL instead of failing.
std::unique_ptr<app::Window> Open(const app::WindowOptions& options, std::string& why) {
    if (!std::getenv("DISPLAY")) {
        why = "no display: run under xvfb-run";
        return nullptr;
    }
    std::string error;
    auto window = app::Window::Open(options, error);
    if (!window) why = "no OpenGL window: " + error;
    return window;
}

// Lets the X server answer, then handles what it sent.
void Settle(app::Window& window, engine::InputSystem& input) {
    // Window changes are answered asynchronously, so one pass could miss them. Ten rounds with a
    // 10 ms delay wait at least 100 ms in all.
    for (int i = 0; i < 10; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
        window.ProcessEvents(input);
    }
}

// Queues a press and its release for the window whose GL context is current, so a window must have
// been opened first. The events are handled only when the window next processes its queue, which
// Settle does.
void PushKey(SDL_Keycode key, Uint16 mod) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    }
}

// Runs the rows in order on one window, each starting from the full-screen state the row before
// left behind, so reordering them changes what is expected. Afterwards the input system's events
// show which keys got through.
TEST(Window, F11AndAltEnterToggleFullScreenAndReachNoOneElse) {
    engine::testing::TempDataFolder data;
    std::string why;
    auto window = Open({}, why);
    if (!window) GTEST_SKIP() << why;
    engine::InputSystem input;

    struct Row {
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreenAfter;
    };
    // key, modifiers, full screen after it
    const Row rows[] = {
        {SDLK_F11, KMOD_NONE, true},       // on
        {SDLK_F11, KMOD_NONE, false},      // and off again
        {SDLK_RETURN, KMOD_LALT, true},    // Alt+Enter: on
        {SDLK_KP_ENTER, KMOD_RALT, false}, // the keypad's Enter with the other Alt: off
        {SDLK_RETURN, KMOD_NONE, false},   // Enter alone is the game's
    };
    for (const Row& t : rows) {
        PushKey(t.key, t.mod);
        Settle(*window, input);
        EXPECT_EQ(window->fullscreen(), t.fullscreenAfter) << SDL_GetKeyName(t.key);
    }
    input.PollInput();
    int returns = 0;
    for (const engine::InputEvent& e : input.events()) {
        EXPECT_NE(e.key, engine::Key::F11);
        // An Alt+Enter that leaked through as Return would push this count above 2.
        if (e.key == engine::Key::Return) ++returns;
    }
    EXPECT_EQ(returns, 2) << "only the plain Enter reaches the game (down and up)";
}

// Opens, moves and closes one window, then opens a second from the stored geometry and expects the
// same place. The inner block destroys the first window before the second is made.
TEST(Window, ComesBackWhereThePlayerLeftIt) {
    engine::testing::TempDataFolder data;
    std::string why;
    app::WindowGeometry left;
    {
        auto window = Open(app::RememberedWindow({}), why);
        if (!window) GTEST_SKIP() << why;
        engine::InputSystem input;
        // The size and place are changed through SDL directly, standing in for a player dragging
        // the window.
        SDL_Window* sdl = SDL_GL_GetCurrentWindow();
        SDL_SetWindowSize(sdl, 900, 600);
        SDL_SetWindowPosition(sdl, 60, 40);
        Settle(*window, input);
        // The position is taken as reported, not assumed to be 60, 40, since a window manager may
        // shift it; only the size is required to match exactly.
        left = window->Geometry();
        ASSERT_EQ(left.width, 900);
        ASSERT_EQ(left.height, 600);
        EXPECT_TRUE(app::RememberWindow(window->OpenedGeometry(), left));
    }
    // Reads the store again, so the checks below rest on what was saved and not on values still in
    // memory.
    engine::Preferences::Reload();
    const app::WindowOptions remembered = app::RememberedWindow({});
    EXPECT_EQ(remembered.width, 900);
    EXPECT_EQ(remembered.height, 600);
    // Both coordinates are optional, so they must be present before they are dereferenced below.
    ASSERT_TRUE(remembered.x && remembered.y);
    EXPECT_EQ(*remembered.x, left.x);
    EXPECT_EQ(*remembered.y, left.y);

    auto again = Open(remembered, why);
    // A failure rather than a skip: a window has already opened in this run, so a missing display
    // is no longer the explanation.
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->Geometry(), left);
    // Nothing moved this time: nothing is written.
    EXPECT_FALSE(app::RememberWindow(again->OpenedGeometry(), again->Geometry()));
}

// Stores a left edge of -20000 and a width of 20000, so the window would end at 0, just short of a
// display that starts there. The height of 640 is reasonable and must survive, which shows that
// the sizes are fitted separately.
TEST(Window, ARememberedPlaceOffEveryDisplayOrTooBigIsFittedToTheDesktop) {
    engine::testing::TempDataFolder data;
    engine::Preferences::SetInt("windowX", -20000);
    engine::Preferences::SetInt("windowY", 50);
    engine::Preferences::SetInt("windowWidth", 20000);
    engine::Preferences::SetInt("windowHeight", 640);
    std::string why;
    auto window = Open(app::RememberedWindow({}), why);
    if (!window) GTEST_SKIP() << why;
    SDL_Rect desktop;
    // The usable bounds leave out space the desktop reserves, such as a taskbar.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desktop), 0);
    const app::WindowGeometry g = window->Geometry();
    EXPECT_LE(g.width, desktop.w);
    EXPECT_EQ(g.height, 640);
    EXPECT_GE(g.x, desktop.x) << "dropped the off-screen place and centred the window";
}

TEST(Window, ARunThatNeverTouchesTheWindowStoresNothing) {
    engine::testing::TempDataFolder data;
    std::string why;
    auto window = Open(app::RememberedWindow({}), why);
    if (!window) GTEST_SKIP() << why;
    engine::InputSystem input;
    // Lets the events that follow opening arrive first, so that they are covered by the check that
    // nothing counts as a change.
    Settle(*window, input);
    EXPECT_FALSE(app::RememberWindow(window->OpenedGeometry(), window->Geometry()));
    // The data folder is fresh for this test, so a preference file here could only have come from
    // this run.
    EXPECT_FALSE(std::filesystem::exists(engine::Preferences::FilePath()));
}

TEST(Window, AControllerPluggedInIsOpenedAndClosedWhenUnplugged) {
    engine::testing::TempDataFolder data;
    std::string why;
    app::WindowOptions hidden;
    hidden.hidden = true;
    auto window = Open(hidden, why);
    if (!window) GTEST_SKIP() << why;
    engine::InputSystem input;
    Settle(*window, input);
    // Compared against a starting count, so a real controller already plugged in does not upset
    // the test.
    const int before = window->gamepadCount();

    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    // SDL checks the version field before accepting the description, so it is set after the struct
    // is cleared.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    // One bit per button, all set: shifting 1 by the count and subtracting 1 fills the bits below
    // it. For the axes, 6 of them give 63.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    // SDL may be built without virtual joystick support, which is no fault of the window, so the
    // test skips.
    if (device < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    Settle(*window, input);
    ASSERT_EQ(window->gamepadCount(), before + 1) << "opened on SDL_CONTROLLERDEVICEADDED";

    // `device` is a device index, not an instance id, so it holds only while no other joystick
    // comes or goes.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    Settle(*window, input);
    EXPECT_EQ(window->gamepadCount(), before) << "closed on SDL_CONTROLLERDEVICEREMOVED";
}

}  // namespace
