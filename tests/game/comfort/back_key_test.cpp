// The back key (Escape on a desktop, the phone's back button) in the real main menu: the
// key events go into SDL's own queue and come out through the window's event pump.
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/storage/preferences.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/menu/data_settings.h"
#include "game/menu/main_menu_controller.h"
#include "game/practice/track_picker.h"
#include "tests/game/comfort/windowed_rig.h"

namespace {

void PressKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

// Each page over the menu closes with one press, topmost first; only the bare menu quits.
TEST(BackKey, ClosesWhatLiesOverTheMenuFirstAndQuitsOnlyFromTheBareMenu) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        comfort_rig::WindowedRig rig;
        rig.menu = true;
        ASSERT_TRUE(Savable<GameStateData>("park.dat").Save(GameStateData{}));  // New Game asks
        std::string why;
        if (!rig.Open(why)) GTEST_SKIP() << why;
        auto* menu = engine::Object::FindObjectOfType<MainMenuController>();
        auto* notice = engine::Object::FindObjectOfType<DataSettings>();
        const std::vector<TrackPicker*> pickers = engine::Object::FindObjectsOfType<TrackPicker>(true);
        ASSERT_TRUE(menu && notice && pickers.size() == 1);
        TrackPicker* picker = pickers.front();
        rig.w.Step(20, 0.02f);

        // The first-run notice: closed, not taken as read, and the game goes on.
        ASSERT_TRUE(notice->Showing());
        PressKey(key);
        rig.w.Step(20, 0.02f);
        EXPECT_FALSE(notice->Showing());
        EXPECT_EQ(engine::Preferences::GetInt("viewedDialog", 0), 0) << "it shows again next start";
        EXPECT_FALSE(rig.w.engine().quitRequested());

        // The practice picker over the menu.
        picker->Open(0);
        rig.w.Step(2, 0.02f);
        PressKey(key);
        rig.w.Step(2, 0.02f);
        EXPECT_FALSE(picker->IsOpen());
        EXPECT_FALSE(rig.w.engine().quitRequested());

        // The new-game question is answered "keep the game".
        menu->NewGame();
        rig.w.Step(2, 0.02f);
        ASSERT_TRUE(menu->AskingForNewGame());
        PressKey(key);
        rig.w.Step(2, 0.02f);
        EXPECT_FALSE(menu->AskingForNewGame());
        EXPECT_TRUE(Savable<GameStateData>("park.dat").Exists()) << "the back key is Cancel";
        EXPECT_FALSE(rig.w.engine().quitRequested());

        // Nothing left open: the back key leaves the game.
        PressKey(key);
        rig.w.Step(1, 0.02f);
        EXPECT_TRUE(rig.w.engine().quitRequested());
    }
}

}  // namespace
