// The main menu controller: the par check and its achievements, the continue button, new
// games, sign-in across runs, the fade with its loading bar, Escape and the state dump.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/state_report.h"
#include "engine/core/time.h"
#include "engine/storage/preferences.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "tests/game/menu/menu_rig.h"
#include "tests/support/temp_folder.h"

namespace {

using menu_test::Entry;
using menu_test::MenuRig;

// Fixture for the tests that run the menu against a throwaway data folder. It owns one engine at a
// time, and a test that needs a second run of the game calls Restart() and builds another MenuRig,
// because rig_ still refers to objects of the world that went away.
class MainMenuTest : public ::testing::Test {
protected:
    // ScoreManager is reached through a static Instance(), so its records would carry over from
    // the previous test. It is reset here, after folder_ has been constructed, and again in
    // TearDown().
    void SetUp() override {
        ScoreManager::ResetForTests();
        Restart();
    }
    /// A new run of the game: a fresh engine with its services (one engine at a time).
    void Restart() {
        // The old world is dropped in a statement of its own: a plain assignment from make_unique
        // would construct the new engine while the old one still exists.
        worldPtr_.reset();
        worldPtr_ = std::make_unique<engine::testing::TestWorld>();
        menu_test::InstallBuildList(6);
        // Refreshed on every Restart(). A reference to the services taken before a restart belongs
        // to the previous run and must not be used after it.
        services_ = &menu_test::InstallServices(worldPtr_->engine());
    }
    void TearDown() override { ScoreManager::ResetForTests(); }

    // Signs in without looking at the answer, then steps two frames so that the sign-in has been
    // dealt with before the test goes on.
    void SignInServices() {
        services_->SignIn([](bool) {});
        worldPtr_->Step(2);
    }
    // Writes a default state as the saved game. ASSERT_TRUE returns only from this helper when it
    // fails, so the test is marked as failed but its remaining lines still run.
    static void SaveGame(const char* file) { ASSERT_TRUE(Savable<GameStateData>(file).Save(GameStateData{})); }
    bool Exists(const char* file) const { return std::filesystem::exists(folder_.File(file)); }

    // Declared first so that it is destroyed last: the rig and the world go before the folder
    // their files live in.
    engine::testing::TempDataFolder folder_;
    std::unique_ptr<engine::testing::TestWorld> worldPtr_;
    engine::LocalGameServices* services_ = nullptr;
    MenuRig rig_;
};

// One finished or unfinished round and what the menu should make of it. With a par of 54, the
// first flag needs a complete round of 54 or less, the second a complete round of 49 or less, so
// 49 earns both and 50 only the first.
struct ParCase {
    const char* name;
    int total;
    bool complete;
    bool first;   // good enough / goal reached
    bool second;  // frequent visitor / vip
};

// Runs each case on both courses with a folder, engine and menu of its own, so an achievement
// unlocked in one round cannot make the next one pass. The case of 40 strokes is far under par but
// incomplete, which shows that the total alone is not enough.
TEST(MainMenuParCheck, SetsTheTargetSavesAndReportsPerCourse) {
    const ParCase cases[] = {
        {"at par", 54, true, true, false},        {"par - 5", 49, true, true, true},
        {"par - 4", 50, true, true, false},       {"above par", 55, true, false, false},
        {"incomplete under par", 40, false, false, false},
    };
    const char* first[] = {GPGSIds::achievement_good_enough, GPGSIds::achievement_goal_reached};
    const char* second[] = {GPGSIds::achievement_frequent_visitor, GPGSIds::achievement_vip};
    for (const ParCase& c : cases) {
        for (int level : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + ", course " + std::to_string(level));
            engine::testing::TempDataFolder folder;
            // The order matters: the new folder exists before the manager is reset, so records are
            // read from this round's folder and not from the last one's.
            ScoreManager::ResetForTests();
            engine::testing::TestWorld world;
            menu_test::InstallBuildList(6);
            auto& services = menu_test::InstallServices(world.engine());
            services.SignIn([](bool) {});
            world.Step(2);
            // The record has to be in place before the menu is built, since the par check runs
            // during the menu's first frames.
            menu_test::SeedRecord(level, c.total, c.complete);
            MenuRig rig;
            rig.Build(world);
            world.Step(2);

            EXPECT_EQ(ScoreManager::Instance().GetLevelTargetReached(level), c.first);
            // 1 - level is the other course: 0 becomes 1 and 1 becomes 0.
            EXPECT_FALSE(ScoreManager::Instance().GetLevelTargetReached(1 - level)) << "the other course has no record";
            EXPECT_EQ(Entry(services, first[level]).unlocked, c.first);
            EXPECT_EQ(Entry(services, second[level]).unlocked, c.second);
            EXPECT_FALSE(Entry(services, first[1 - level]).unlocked);
            EXPECT_FALSE(Entry(services, second[1 - level]).unlocked);
            // The flag reached the records file, not just memory.
            ScoreManager::ResetForTests();
            EXPECT_EQ(ScoreManager::Instance().GetLevelTargetReached(level), c.first);
        }
    }
    ScoreManager::ResetForTests();
}

// Once the target flag is stored, opening the menu again leaves the records file alone
// (an atomic write puts a new file in place, so the file's identity shows a rewrite).
TEST_F(MainMenuTest, RecordsAreWrittenOnlyWhenTheTargetFlagChanges) {
    menu_test::SeedRecord(0, 54, true);
    rig_.Build(*worldPtr_);
    worldPtr_->Step(2);
    ASSERT_TRUE(ScoreManager::Instance().GetLevelTargetReached(0));
    // Uses EXPECT_EQ because a fatal assertion returns void and this lambda returns a value. The
    // inode is paired with the nanoseconds of the modification time, since a file system may hand
    // a freed inode number to the next file.
    const auto identity = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(folder_.File("records.dat").c_str(), &info), 0);
        return std::pair(info.st_ino, info.st_mtim.tv_nsec);
    };
    const auto written = identity();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("menu opened again, run " + std::to_string(run + 1));
        // Forgetting the records in memory forces the new menu to read the flag from the file, so
        // the check below also proves that it was stored by the first run.
        ScoreManager::ResetForTests();
        Restart();
        MenuRig rig;
        rig.Build(*worldPtr_);
        worldPtr_->Step(2);
        EXPECT_TRUE(ScoreManager::Instance().GetLevelTargetReached(0));
        EXPECT_EQ(identity(), written);
    }
}

TEST_F(MainMenuTest, ContinueFollowsTheCarouselAndTheSavedGames) {
    SaveGame("park.dat");
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    EXPECT_EQ(rig_.menu->SceneIndices(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(rig_.continueButton->enabled());
    EXPECT_EQ(rig_.continueLabel->color(), rig_.continueButton->colors().highlightedColor);
    // Remembered while the button is enabled, as the reference for the disabled look and for the
    // return to the first card.
    const engine::Color glowing = rig_.continueButton->gameObject().GetComponent<engine::Image>()->color();

    rig_.carousel->NextScreen();
    // The selection follows the carousel over several frames, so the test waits for the index and
    // not for a fixed number of steps.
    ASSERT_TRUE(worldPtr_->StepUntil([&] { return rig_.menu->SelectedLevelIndex() == 1; }, 120));
    EXPECT_FALSE(rig_.continueButton->enabled()) << "no rooftops game saved";
    EXPECT_EQ(rig_.continueLabel->color(), rig_.continueButton->colors().disabledColor);
    // It looks disabled: not the accent fill, no glow.
    const auto* fill = rig_.continueButton->gameObject().GetComponent<engine::Image>();
    EXPECT_FALSE(fill->color() == glowing);
    EXPECT_LT(fill->color().a, 1.0f);
    EXPECT_FALSE(fill->shadow.has_value());

    rig_.carousel->PreviousScreen();
    ASSERT_TRUE(worldPtr_->StepUntil([&] { return rig_.menu->SelectedLevelIndex() == 0; }, 120));
    EXPECT_TRUE(rig_.continueButton->enabled());
    EXPECT_EQ(fill->color(), glowing);
    EXPECT_EQ(rig_.continueLabel->color(), rig_.continueButton->colors().highlightedColor);

    // What --dump-state shows, while the menu lives and not after.
    nlohmann::json state;
    engine::StateReport::WriteInto(state);
    EXPECT_EQ(state["selectedLevel"], 0);
    EXPECT_EQ(state["continueEnabled"], true);
    // The step after Destroy lets the menu go before the second report. That report is written
    // into a new JSON object, so keys from the first cannot linger in it.
    engine::Object::Destroy(rig_.canvas);
    worldPtr_->Step();
    nlohmann::json after;
    engine::StateReport::WriteInto(after);
    EXPECT_FALSE(after.contains("selectedLevel"));
    EXPECT_FALSE(after.contains("continueEnabled"));
}

// Both courses get a save, so deleting the wrong file or both files would show. The file must be
// gone as soon as the answer is confirmed, before any frame of the fade has run.
TEST_F(MainMenuTest, NewGameDeletesOnlyTheSelectedCoursesSaveAndLoadsIt) {
    SaveGame("park.dat");
    SaveGame("rooftops.dat");
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    rig_.carousel->NextScreen();
    ASSERT_TRUE(worldPtr_->StepUntil([&] { return rig_.menu->SelectedLevelIndex() == 1; }, 120));
    rig_.menu->NewGame();
    EXPECT_TRUE(rig_.menu->AskingForNewGame()) << "a game is in progress: it asks first";
    rig_.menu->ConfirmNewGame();
    EXPECT_FALSE(rig_.menu->AskingForNewGame());
    EXPECT_FALSE(Exists("rooftops.dat"));
    EXPECT_TRUE(Exists("park.dat"));
    ASSERT_TRUE(worldPtr_->StepUntil([] { return engine::SceneManager::GetActiveScene()->name() == "Scenes/Rooftops"; }, 200));
}

TEST_F(MainMenuTest, NewGameOverAGameInProgressAsksAndCancelKeepsIt) {
    GameStateData saved;
    // Track ids count from 0 and holes from 1, so id 4 appears as hole 5 in the note and in
    // SavedGameHole(). A result of 0 there means the course has no saved game.
    saved.currentTrackId = 4;
    ASSERT_TRUE(Savable<GameStateData>("park.dat").Save(saved));
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    EXPECT_FALSE(rig_.newGameDialog->activeSelf()) << "hidden until asked";
    const std::string menuScene = engine::SceneManager::GetActiveScene()->name();
    rig_.menu->NewGame();
    EXPECT_TRUE(rig_.newGameDialog->activeSelf());
    EXPECT_EQ(rig_.newGameNote->text(), "Your game in progress on hole 5 will be lost.");
    // Thirty frames are as long as the whole fade, so a load started without waiting for the
    // answer would have become visible.
    worldPtr_->Step(30);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), menuScene) << "nothing starts before the answer";
    rig_.menu->CancelNewGame();
    EXPECT_FALSE(rig_.newGameDialog->activeSelf());
    EXPECT_TRUE(Exists("park.dat"));
    EXPECT_EQ(SavedGameHole(0), 5);
    EXPECT_EQ(SavedGameHole(1), 0);
}

TEST_F(MainMenuTest, NewGameWithoutASavedGameSimplyLoadsTheCourse) {
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    rig_.menu->NewGame();
    EXPECT_FALSE(rig_.menu->AskingForNewGame()) << "nothing to lose, nothing to ask";
    ASSERT_TRUE(worldPtr_->StepUntil([] { return engine::SceneManager::GetActiveScene()->name() == "Scenes/Park"; }, 200));
}

TEST_F(MainMenuTest, PlayKeepsTheSavedGame) {
    SaveGame("park.dat");
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    rig_.menu->PlaySelectedScene();
    ASSERT_TRUE(worldPtr_->StepUntil([] { return engine::SceneManager::GetActiveScene()->name() == "Scenes/Park"; }, 200));
    EXPECT_TRUE(Exists("park.dat"));
}

TEST_F(MainMenuTest, FadeThenLoadingBarGrowingWithTheLoad) {
    menu_test::InstallBuildList(10);
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    EXPECT_FALSE(rig_.overlay->blocksRaycasts);
    EXPECT_EQ(rig_.overlay->alpha, 0.0f);
    EXPECT_FLOAT_EQ(rig_.menu->LoadingBarWidth(), 400.0f);
    EXPECT_FLOAT_EQ(rig_.bar->rect().width, 0.0f);

    rig_.menu->PlaySelectedScene();
    EXPECT_TRUE(rig_.overlay->blocksRaycasts) << "no second tap goes through the fade";
    // The two checks hold for whatever hue was picked. In HSV the largest channel equals the
    // value, 0.25, and the smallest is value * (1 - saturation) = 0.25 * 0.75 = 0.1875.
    const engine::Color bg = rig_.loadingBackground->color();
    EXPECT_NEAR(std::max({bg.r, bg.g, bg.b}), 0.25f, 1e-4f) << "value 0.25";
    EXPECT_NEAR(std::min({bg.r, bg.g, bg.b}), 0.1875f, 1e-4f) << "saturation 0.25";
    EXPECT_FLOAT_EQ(bg.a, 1.0f);

    int fadeFrames = 0;
    float lastAlpha = rig_.overlay->alpha;
    // The cap of 100 frames ends the loop if the fade never completes; the frame count below then
    // reports it.
    while (rig_.overlay->alpha < 1.0f && fadeFrames < 100) {
        worldPtr_->Step();
        ++fadeFrames;
        EXPECT_GE(rig_.overlay->alpha, lastAlpha);
        lastAlpha = rig_.overlay->alpha;
    }
    EXPECT_NEAR(fadeFrames, 30, 1) << "0.5 s at 60 frames per second";
    EXPECT_FLOAT_EQ(rig_.bar->rect().width, 0.0f) << "the load starts after the fade";

    std::vector<float> widths;
    // The reference turns false once the bar's object is destroyed with the menu scene. It is
    // tested again after each step because that very step may be the one that swaps the scenes.
    engine::Ref<engine::RectTransform> bar = rig_.bar;
    while (bar && widths.size() < 50) {
        worldPtr_->Step();
        if (bar) widths.push_back(bar->rect().width);
    }
    ASSERT_FALSE(bar) << "the course replaced the menu";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Scenes/Park");
    ASSERT_GE(widths.size(), 5u) << "the bar was seen growing over several frames";
    for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]);
    // At least five widths were asserted above, so this index is valid. The last but one must have
    // passed 100, a quarter of the full 400, which rules out a bar that stays near zero and jumps
    // at the end.
    EXPECT_GT(widths[widths.size() - 2], 100.0f);
    EXPECT_LE(widths.back(), 400.0f);
}

TEST_F(MainMenuTest, SignInIsRememberedAcrossRuns) {
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    EXPECT_FALSE(rig_.menu->SignedIn());
    EXPECT_EQ(rig_.IconName(), "signed-out");
    EXPECT_FALSE(rig_.achievements->gameObject().activeSelf());

    rig_.menu->ToggleGooglePlayGames();
    worldPtr_->Step(2);
    EXPECT_TRUE(rig_.menu->SignedIn());
    EXPECT_EQ(rig_.IconName(), "signed-in");
    EXPECT_TRUE(rig_.achievements->gameObject().activeSelf());

    engine::Object::Destroy(rig_.canvas);
    worldPtr_->Step();
    engine::Preferences::Reload();  // a new run reads the file
    // The default passed is the opposite of the expected value, here 0 against 1 and at the end of
    // the test 1 against 0, so a key missing from the file fails the check.
    EXPECT_EQ(engine::Preferences::GetInt("signedIn", 0), 1);

    Restart();
    engine::LocalGameServices& services = *services_;
    MenuRig again;
    again.Build(*worldPtr_);
    // Checked before any frame is stepped: the menu takes its state from the stored preference,
    // and the services catch up in the steps that follow.
    EXPECT_TRUE(again.menu->SignedIn());
    worldPtr_->Step(2);
    EXPECT_TRUE(services.IsSignedIn()) << "signed in again at start";
    EXPECT_EQ(again.IconName(), "signed-in");

    again.menu->ToggleGooglePlayGames();
    EXPECT_FALSE(services.IsSignedIn());
    EXPECT_EQ(again.IconName(), "signed-out");
    engine::Object::Destroy(again.canvas);
    worldPtr_->Step();
    engine::Preferences::Reload();
    EXPECT_EQ(engine::Preferences::GetInt("signedIn", 1), 0);
}

// The menu's state and the services' state may differ. When the stored preference is 1, a failed
// sign-in at start leaves the services signed out, yet the menu keeps its icon, its achievements
// button and the preference.
TEST_F(MainMenuTest, FailedSignInWithThePreferenceAtOneKeepsTheSignedInState) {
    engine::Preferences::SetInt("signedIn", 1);
    services_->SetSignInFails(true);
    rig_.Build(*worldPtr_);
    worldPtr_->Step(3);
    EXPECT_FALSE(services_->IsSignedIn());
    EXPECT_TRUE(rig_.menu->SignedIn());
    EXPECT_EQ(rig_.IconName(), "signed-in");
    EXPECT_TRUE(rig_.achievements->gameObject().activeSelf());
    engine::Object::Destroy(rig_.canvas);
    worldPtr_->Step();
    engine::Preferences::Reload();
    EXPECT_EQ(engine::Preferences::GetInt("signedIn", 0), 1);
}

// The counterpart with no preference stored: a failed attempt from the toggle must not move the
// menu to the signed-in state.
TEST_F(MainMenuTest, FailedSignInFromTheToggleLeavesTheIcons) {
    services_->SetSignInFails(true);
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    rig_.menu->ToggleGooglePlayGames();
    worldPtr_->Step(2);
    EXPECT_FALSE(rig_.menu->SignedIn());
    EXPECT_EQ(rig_.IconName(), "signed-out");
    EXPECT_FALSE(rig_.achievements->gameObject().activeSelf());
}

TEST_F(MainMenuTest, StartResetsTheTimeScaleAndEscapeQuits) {
    // The time scale is a static that outlives scenes, so a value of 0 would freeze scaled time in
    // the menu too if its start did not set it back to 1.
    engine::Time::timeScale = 0;  // a course left through its pause menu
    rig_.Build(*worldPtr_);
    worldPtr_->Step();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(worldPtr_->engine().quitRequested());
    worldPtr_->KeyDown(engine::Key::Escape);
    worldPtr_->Step();
    EXPECT_TRUE(worldPtr_->engine().quitRequested());
}

TEST_F(MainMenuTest, AchievementsButtonOpensTheScreen) {
    SignInServices();
    int opened = 0;
    engine::Handler<> onShow([&] { ++opened; });
    services_->OnShowAchievements.Add(onShow);
    rig_.Build(*worldPtr_);
    rig_.menu->ShowGooglePlayAchievements();
    EXPECT_EQ(opened, 1);
    // The handler captures a local counter by reference, and the services outlive the test body,
    // so it is taken off before both go out of scope.
    services_->OnShowAchievements.Remove(onShow);
}

TEST_F(MainMenuTest, ACourseMissingFromTheBuildListGivesTheMenuBack) {
    rig_.Build(*worldPtr_);
    rig_.menu->courses.clear();  // resolved at creation: indices stay
    worldPtr_->Step();
    // Only the menu is left in the list, so the course cannot be found when the load begins. The
    // 40 frames cover the fade of about 30 and leave some for the overlay to be cleared again.
    engine::SceneManager::SetBuildList({engine::SceneDef{"TicketMainMenu", "Scenes/TicketMainMenu", {}}});
    rig_.menu->PlaySelectedScene();
    worldPtr_->Step(40);
    EXPECT_TRUE(worldPtr_->log().Contains("not in the build list"));
    EXPECT_EQ(rig_.overlay->alpha, 0.0f);
    EXPECT_FALSE(rig_.overlay->blocksRaycasts);
}

// The hue times 6 gives the sector and its fraction f. For h = 1/12 that is 0.5: sector 0, f =
// 0.5, so t = 1 - 0.5 * (1 - 0.5) = 0.75 and the colour is (1, 0.75, 0.5). For h = 0.25 it is 1.5:
// sector 1, where q = 1 - 0.5 * 0.5 = 0.75 becomes red. A hue of 1 wraps round to the same colour
// as 0.
TEST(HsvToRgb, EverySextant) {
    struct Case {
        float h;
        engine::Color rgb;
    };
    // s = 0.5, v = 1: p = 0.5; q and t from f.
    const Case cases[] = {{0.0f, {1, 0.5f, 0.5f}},       {1.0f / 12, {1, 0.75f, 0.5f}}, {0.25f, {0.75f, 1, 0.5f}},
                          {0.5f, {0.5f, 1, 1}},           {0.75f, {0.75f, 0.5f, 1}},    {11.0f / 12, {1, 0.5f, 0.75f}},
                          {1.0f, {1, 0.5f, 0.5f}}};
    for (const Case& c : cases) {
        const engine::Color got = HsvToRgb(c.h, 0.5f, 1);
        EXPECT_NEAR(got.r, c.rgb.r, 1e-5f) << c.h;
        EXPECT_NEAR(got.g, c.rgb.g, 1e-5f) << c.h;
        EXPECT_NEAR(got.b, c.rgb.b, 1e-5f) << c.h;
        EXPECT_EQ(got.a, 1.0f);
    }
}

}  // namespace
