// A game controller playing the real course scene: its events go into SDL's own queue and
// come out through the window's event pump, as a plugged-in pad's do.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/window.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gamepad_navigation.h"
#include "engine/ui/selectable.h"
#include "engine/storage/preferences.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/menu/data_settings.h"
#include "game/menu/main_menu_controller.h"
#include "game/practice/track_picker.h"
#include "game/ui/pause.h"
#include "game/camera/follow.h"
#include "game/ui/gui_manager.h"
#include "tests/game/comfort/windowed_rig.h"

namespace {

using GamepadRig = comfort_rig::WindowedRig;

constexpr SDL_JoystickID kPad = 0;

void Button(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = kPad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kPad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Signed turn from heading a to heading b, -180..180 degrees.
float AngleBetween(float a, float b) { return std::fmod(b - a + 540.0f, 360.0f) - 180.0f; }

TEST(Gamepad, TheDPadAndTheStickTurnTheCameraByTimeNotByFrames) {
    struct Row {
        const char* what;
        float dt;
        bool stick;
        float expectTurn;  // degrees after one second, signed: right is positive
    };
    // Held for a second, the axis eases in over its first third: the same turn at any rate.
    float reference = 0;
    for (const Row& r : {Row{"D-pad right at 50 fps", 0.02f, false, 0}, Row{"D-pad right at 100 fps", 0.01f, false, 0},
                         Row{"stick fully right at 50 fps", 0.02f, true, 0}}) {
        SCOPED_TRACE(r.what);
        GamepadRig rig;
        std::string why;
        if (!rig.Open(why)) GTEST_SKIP() << why;
        const float before = rig.Yaw();
        if (r.stick)
            Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
        else
            Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        rig.w.StepSeconds(1.0f, r.dt);
        if (r.stick)
            Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        else
            Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        rig.w.Step(1, r.dt);
        const float turned = std::abs(AngleBetween(before, rig.Yaw()));
        EXPECT_GT(turned, 20.0f) << "the camera turned";
        if (reference == 0) reference = turned;
        EXPECT_NEAR(turned, reference, 0.05f * reference) << "same turn whatever the frame rate or source";
    }
}

TEST(Gamepad, AStickInsideItsDeadZoneTurnsNothingAndLeftTurnsTheOtherWay) {
    GamepadRig rig;
    std::string why;
    if (!rig.Open(why)) GTEST_SKIP() << why;
    float before = rig.Yaw();
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // a worn stick at rest
    rig.w.StepSeconds(0.5f, 0.02f);
    EXPECT_NEAR(AngleBetween(before, rig.Yaw()), 0.0f, 1e-3f);

    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    rig.w.StepSeconds(0.5f, 0.02f);
    const float right = AngleBetween(before, rig.Yaw());
    before = rig.Yaw();
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    rig.w.StepSeconds(0.5f, 0.02f);
    const float left = AngleBetween(before, rig.Yaw());
    EXPECT_NE(right, 0.0f);
    EXPECT_LT(right * left, 0.0f) << "left and right turn opposite ways";
}

TEST(Gamepad, AShoulderZoomsAndAHoldsAndReleasesTheShot) {
    GamepadRig rig;
    std::string why;
    if (!rig.Open(why)) GTEST_SKIP() << why;
    ASSERT_TRUE(rig.follow()->ZoomEnabled());
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    rig.w.StepSeconds(0.5f, 0.02f);
    EXPECT_TRUE(rig.follow()->ZoomedIn());
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    rig.w.StepSeconds(0.5f, 0.02f);
    EXPECT_FALSE(rig.follow()->ZoomedIn()) << "either shoulder toggles back";

    Button(SDL_CONTROLLER_BUTTON_A, true);
    rig.w.StepSeconds(0.4f, 0.02f);
    EXPECT_EQ(rig.game->CurrentTrackHits(), 0) << "held: the swing runs, no shot yet";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    rig.w.Step(2, 0.02f);
    EXPECT_EQ(rig.game->CurrentTrackHits(), 1) << "released: the shot";
}

TEST(Gamepad, StartPausesAndBResumes) {
    GamepadRig rig;
    std::string why;
    if (!rig.Open(why)) GTEST_SKIP() << why;
    Button(SDL_CONTROLLER_BUTTON_START, true);
    Button(SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_TRUE(rig.w.StepUntil([&] { return engine::SceneManager::IsLoaded("Pause"); }, 60, 0.02f));
    EXPECT_EQ(rig.state(), UIState::PauseOverAimView);
    rig.w.Step(10, 0.02f);  // the menu slides in

    Button(SDL_CONTROLLER_BUTTON_B, true);
    Button(SDL_CONTROLLER_BUTTON_B, false);
    ASSERT_TRUE(rig.w.StepUntil([&] { return rig.state() == UIState::AimView; }, 60, 0.02f));
    EXPECT_EQ(rig.game->CurrentTrackHits(), 0);
}

void Tap(SDL_GameControllerButton button) {
    Button(button, true);
    Button(button, false);
}

std::string FocusName(const engine::GamepadNavigation& nav) {
    return nav.focused() ? nav.focused()->gameObject().name() : "(none)";
}

TEST(Gamepad, TheDPadMovesTheFocusThroughThePauseMenuAndAClicksIt) {
    GamepadRig rig;
    std::string why;
    if (!rig.Open(why)) GTEST_SKIP() << why;
    Tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(rig.w.StepUntil([&] { return engine::SceneManager::IsLoaded("Pause"); }, 60, 0.02f));
    rig.w.Step(20, 0.02f);
    auto* nav = engine::Object::FindObjectOfType<engine::GamepadNavigation>();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->focused(), nullptr) << "no ring before the pad is used";

    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    rig.w.Step(2, 0.02f);
    ASSERT_NE(nav->focused(), nullptr) << "the first press shows the focus";
    EXPECT_TRUE(nav->ringShown());
    EXPECT_NE(engine::Object::Find("FocusRing"), nullptr);

    // From Resume down the column of actions, then into the row of links below them (the
    // Comfort link sits nearer the middle of the column than Credits does).
    auto* resume = engine::Object::Find("PauseCanvas/Main/Panel/Resume")->GetComponent<engine::Selectable>();
    ASSERT_NE(resume, nullptr);
    nav->Focus(resume);
    struct Step {
        SDL_GameControllerButton button;
        const char* expect;
    };
    for (const Step& step : {Step{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Restart"}, Step{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Skip"},
                             Step{SDL_CONTROLLER_BUTTON_DPAD_UP, "Restart"}, Step{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Skip"},
                             Step{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Quit"}, Step{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Comfort"},
                             Step{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Credits"}}) {
        Tap(step.button);
        rig.w.Step(1, 0.02f);
        EXPECT_EQ(FocusName(*nav), step.expect);
    }

    // A opens the credits; the hidden main page gives up the focus to the page shown.
    auto* pause = engine::Object::FindObjectOfType<Pause>();
    ASSERT_NE(pause, nullptr);
    Tap(SDL_CONTROLLER_BUTTON_A);
    rig.w.Step(20, 0.02f);
    ASSERT_TRUE(pause->creditsCanvas.Get() && pause->creditsCanvas.Get()->enabled()) << "A clicked Credits";
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    rig.w.Step(1, 0.02f);
    EXPECT_EQ(FocusName(*nav), "Back") << "only the credits page's control is shown";

    Tap(SDL_CONTROLLER_BUTTON_B);
    rig.w.Step(20, 0.02f);
    EXPECT_FALSE(pause->creditsCanvas.Get()->enabled()) << "B backs out of the credits";
    EXPECT_EQ(rig.state(), UIState::PauseOverAimView) << "... into the pause menu, still paused";

    nav->Focus(resume);
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(rig.w.StepUntil([&] { return rig.state() == UIState::AimView; }, 60, 0.02f)) << "A on Resume";
    rig.w.Step(10, 0.02f);
    EXPECT_EQ(rig.game->CurrentTrackHits(), 0) << "the A that resumed does not also shoot";
}

// The whole way with a pad alone: the first-run notice, the menu's focus, the new-game
// question, the practice picker, a course started and left again through the pause menu.
TEST(Gamepad, ThePadWorksTheMainMenuOpensACourseAndBacksOut) {
    GamepadRig rig;
    rig.menu = true;
    ASSERT_TRUE(Savable<GameStateData>("park.dat").Save(GameStateData{}));  // a park game waits
    std::string why;
    if (!rig.Open(why)) GTEST_SKIP() << why;
    auto* menu = engine::Object::FindObjectOfType<MainMenuController>();
    auto* nav = engine::Object::FindObjectOfType<engine::GamepadNavigation>();
    auto* notice = engine::Object::FindObjectOfType<DataSettings>();
    const std::vector<TrackPicker*> pickers = engine::Object::FindObjectsOfType<TrackPicker>(true);
    ASSERT_EQ(pickers.size(), 1u);
    TrackPicker* picker = pickers.front();
    ASSERT_TRUE(menu && nav && notice);
    rig.w.Step(20, 0.02f);

    // First run: the data notice covers the menu, so the focus stays on it; B closes it
    // without taking it as read.
    ASSERT_TRUE(notice->Showing());
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    rig.w.Step(1, 0.02f);
    ASSERT_NE(nav->focused(), nullptr);
    EXPECT_TRUE(nav->focused()->gameObject().name() == "OkButton" || nav->focused()->gameObject().name() == "MoreButton")
        << FocusName(*nav) << ": nothing under the notice takes the focus";
    Tap(SDL_CONTROLLER_BUTTON_B);
    rig.w.Step(20, 0.02f);
    EXPECT_FALSE(notice->Showing());
    EXPECT_EQ(engine::Preferences::GetInt("viewedDialog", 0), 0) << "closed, not confirmed";

    // The menu's main action takes the focus, with its ring; right goes to New Game.
    nav->Focus(nullptr);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    rig.w.Step(1, 0.02f);
    EXPECT_EQ(FocusName(*nav), "ContinueButton");
    EXPECT_TRUE(nav->ringShown());
    Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    rig.w.Step(1, 0.02f);
    EXPECT_EQ(FocusName(*nav), "NewGameButton");

    // New Game over the saved game asks; the focus moves into the question; B keeps the game.
    Tap(SDL_CONTROLLER_BUTTON_A);
    rig.w.Step(2, 0.02f);
    ASSERT_TRUE(menu->AskingForNewGame());
    Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    rig.w.Step(1, 0.02f);
    EXPECT_TRUE(FocusName(*nav) == "KeepGameButton" || FocusName(*nav) == "ConfirmNewGameButton") << FocusName(*nav);
    Tap(SDL_CONTROLLER_BUTTON_B);
    rig.w.Step(2, 0.02f);
    EXPECT_FALSE(menu->AskingForNewGame());
    EXPECT_TRUE(Savable<GameStateData>("park.dat").Exists()) << "B is Cancel";

    // The practice picker closes with B too; on the bare menu B does nothing at all.
    picker->Open(0);
    rig.w.Step(2, 0.02f);
    Tap(SDL_CONTROLLER_BUTTON_B);
    rig.w.Step(2, 0.02f);
    EXPECT_FALSE(picker->IsOpen());
    Tap(SDL_CONTROLLER_BUTTON_B);
    rig.w.Step(5, 0.02f);
    EXPECT_FALSE(rig.w.engine().quitRequested()) << "B never leaves the game";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "TicketMainMenu");

    // A on Continue starts the park.
    nav->Focus(nullptr);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    rig.w.Step(1, 0.02f);
    ASSERT_EQ(FocusName(*nav), "ContinueButton");
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(rig.w.StepUntil(
        [&] {
            GameManager* game = GameManager::Instance();
            return game && game->GuiManager().UiState() == UIState::AimView;
        },
        1500, 0.02f))
        << "the course is open";

    // Start, and the pause menu's focus starts on Resume; down to Quit, A, and Accept.
    Tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(rig.w.StepUntil([&] { return engine::SceneManager::IsLoaded("Pause"); }, 60, 0.02f));
    rig.w.Step(20, 0.02f);
    auto* pauseNav = engine::Object::FindObjectOfType<engine::GamepadNavigation>();
    ASSERT_NE(pauseNav, nullptr);
    for (const char* expect : {"Resume", "Restart", "Skip", "Quit"}) {
        Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        rig.w.Step(1, 0.02f);
        EXPECT_EQ(FocusName(*pauseNav), expect);
    }
    Tap(SDL_CONTROLLER_BUTTON_A);
    rig.w.Step(20, 0.02f);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the hidden Quit gave up the focus: into the question
    rig.w.Step(1, 0.02f);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    rig.w.Step(1, 0.02f);
    ASSERT_EQ(FocusName(*pauseNav), "Accept");
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(rig.w.StepUntil(
        [&] {
            return engine::SceneManager::GetActiveScene()->name() == "TicketMainMenu" &&
                   engine::Object::FindObjectOfType<MainMenuController>() != nullptr;
        },
        1500, 0.02f))
        << "back in the menu";
    rig.w.Step(5, 0.02f);
    EXPECT_TRUE(Savable<GameStateData>("park.dat").Exists()) << "the game left is saved";
}

}  // namespace
