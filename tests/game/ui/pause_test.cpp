// The pause menu as the course opens it: the real pause scene over a small course.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/services/game_services.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/animator.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/achievements/gpgs_ids.h"
#include "tests/game/ui/course_fixture.h"

using testing_course::CourseFixture;

namespace {

/// Game services that write each report into a journal shared with the test.
class JournalServices final : public engine::GameServices {
public:
    // The journal is kept by reference, so the services and the test write to one vector and the
    // order between their entries is real.
    explicit JournalServices(std::vector<std::string>& journal) : journal_(journal) {}
    void SetDebugLogEnabled(bool) override {}
    // Signing in succeeds at once, inside the call, so no test has to step frames to be signed in.
    void SignIn(Callback done) override { done(true); }
    void SignOut() override {}
    bool IsSignedIn() const override { return true; }
    void ShowAchievementsUI() override {}
    // The percentage is cut to an int, so 100.0 becomes "report <id> 100". The callback is dropped
    // without being called.
    void ReportProgress(std::string_view id, double percent, Callback) override {
        journal_.push_back("report " + std::string(id) + " " + std::to_string(static_cast<int>(percent)));
    }
    // The number of steps is left out of the entry; an increment shows up only as its id.
    void IncrementAchievement(std::string_view id, int, Callback) override {
        journal_.push_back("increment " + std::string(id));
    }

private:
    std::vector<std::string>& journal_;
};

// Builds a course per test and gathers service reports, respawns and pause changes in one journal.
// Because they share it, a single comparison checks both what happened and in which order.
class PauseMenu : public ::testing::Test {
protected:
    void SetUp() override {
        auto& services = course.world.engine().AddSystem<JournalServices>(journal);
        // Registered under the interface as well, because the game knows engine::GameServices and
        // not this test class.
        course.world.engine().RegisterSystemAs<engine::GameServices>(&services);
        // The handlers are members because TearDown must hand the same objects back to Remove.
        onRespawn.Set([this](engine::Vec3, engine::Quat) { journal.push_back("respawn"); });
        onPause.Set([this](bool paused) { journal.push_back(paused ? "pause" : "resume"); });
        GameManager::OnRespawn.Add(onRespawn);
        GameManager::OnPause.Add(onPause);
    }
    // The two events are static and outlive the fixture, while the handlers capture this. Left in
    // place, they would be called in a later test with a fixture that is gone.
    void TearDown() override {
        GameManager::OnRespawn.Remove(onRespawn);
        GameManager::OnPause.Remove(onPause);
    }
    // The journal is emptied after the scene is open, so the tests compare only what the menu does
    // afterwards and not what opening it wrote.
    Pause* Open() {
        Pause* pause = course.OpenPause();
        journal.clear();
        return pause;
    }
    static std::string ButtonText(engine::Button* b) {
        return b->gameObject().GetComponentInChildren<engine::Label>()->text();
    }
    // The last trigger tells where the main panel was sent: "in" when it is shown, "out" when a
    // dialog or the credits take its place.
    static std::string MainTrigger(Pause* p) {
        return p->mainCanvas->gameObject().GetComponent<engine::Animator>()->lastTrigger();
    }

    CourseFixture course;
    std::vector<std::string> journal;
    GameManager::OnRespawnHandler onRespawn;
    GameManager::OnPauseHandler onPause;
};

}  // namespace

// The settings are stored before the scene opens, so the values can only be right if the menu
// reads them while it starts.
TEST_F(PauseMenu, OpensOverTheCourseWithItsOwnInputAndTheStoredSettings) {
    SettingsManager::Instance().SetSfxVolume(0.8f);
    SettingsManager::Instance().SetMusicVolume(0.125f);
    SettingsManager::Instance().SetInvertYAxis(true);
    Pause* pause = Open();
    ASSERT_NE(pause, nullptr);
    // Only one event system may take input: the menu's is current and the course's is switched
    // off, so a tap can't reach the course underneath.
    EXPECT_EQ(engine::EventSystem::current(), pause->eventSystem.Get());
    EXPECT_FALSE(course.courseEvents->enabled());
    EXPECT_EQ(pause->sfxSlider->value(), 80.0f);
    EXPECT_EQ(pause->sfxVolText->text(), "80");
    // 0.125 * 100 is exactly 12.5 in a float, so the text has no rounding in it.
    EXPECT_EQ(pause->musicVolText->text(), "12.5");
    EXPECT_TRUE(pause->xAxisNormal->isOn());
    EXPECT_FALSE(pause->xAxisInverted->isOn());
    EXPECT_TRUE(pause->yAxisInverted->isOn());
    EXPECT_FALSE(pause->yAxisNormal->isOn());
    EXPECT_EQ(MainTrigger(pause), "in");
    EXPECT_FALSE(pause->confirmationCanvas->enabled());
    EXPECT_FALSE(pause->creditsCanvas->enabled());
}

// Moves the sliders themselves rather than calling the settings, so the wiring from slider to text
// and to stored value is part of the test.
TEST_F(PauseMenu, VolumeSlidersWritePercentAndStoreTheFraction) {
    Pause* pause = Open();
    struct Case {
        float position;  // normalised slider position
        const char* text;
    };
    // The third row pins the text to seven significant digits: 33.333336 is rounded to 33.33334.
    // The row with 1 has to stay last, because the mixer check after the loop reads the level it
    // leaves behind.
    const Case tests[] = {{0.5f, "50"}, {0.125f, "12.5"}, {1.0f / 3, "33.33334"} /* the float is 33.333336 */, {0, "0"}, {1, "100"}};
    for (const Case& t : tests) {
        SCOPED_TRACE(t.text);
        pause->musicSlider->SetNormalizedValue(t.position);
        EXPECT_EQ(pause->musicVolText->text(), t.text);
        EXPECT_FLOAT_EQ(SettingsManager::Instance().MusicVolume(), t.position);
        pause->sfxSlider->SetNormalizedValue(t.position);
        EXPECT_EQ(pause->sfxVolText->text(), t.text);
        EXPECT_FLOAT_EQ(SettingsManager::Instance().SfxVolume(), t.position);
    }
    float level = 0;
    // The last row left the slider at 1, and full volume is 20 on the mixer, neither the fraction
    // 1 nor the percentage 100.
    ASSERT_TRUE(course.game->MainMixer()->GetFloat("sfxVol", level));
    EXPECT_FLOAT_EQ(level, 20) << "the change reaches the course's mixer";
}

TEST_F(PauseMenu, QualityButtonsFollowTheLevelAndAChangeTakesTwoFrames) {
    // The rows below assume levels 0 to 3. With another count, level 3 would not be the top one
    // and its increase button would not be off.
    ASSERT_EQ(engine::QualitySettings::count(), 4);
    Pause* pause = Open();
    // level, decrease interactable, increase interactable
    const std::tuple<int, bool, bool> rows[] = {{0, false, true}, {1, true, true}, {2, true, true}, {3, true, false}};
    for (const auto& [level, less, more] : rows) {
        SCOPED_TRACE(level);
        // Set through the settings while the menu is open and without a Step, so the buttons and
        // the text must follow the change itself and not a later frame.
        SettingsManager::Instance().SetQuality(level);
        EXPECT_EQ(pause->decreaseQualityButton->interactable(), less);
        EXPECT_EQ(pause->increaseQualityButton->interactable(), more);
        EXPECT_EQ(pause->qualityText->text(), engine::QualitySettings::names()[static_cast<std::size_t>(level)]);
    }

    // Starting from 1 makes the result 2, a level with room on both sides, so both buttons must
    // come back afterwards.
    SettingsManager::Instance().SetQuality(1);
    pause->CallIncreaseQuality();
    // Until the change is made the text is a placeholder and both buttons are off, which keeps a
    // second press from landing on a change still pending.
    EXPECT_EQ(pause->qualityText->text(), "...");
    EXPECT_FALSE(pause->decreaseQualityButton->interactable());
    EXPECT_FALSE(pause->increaseQualityButton->interactable());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "not in the frame of the press";
    // One frame later the engine's level, the stored setting, the text and the buttons must all
    // agree.
    course.world.Step();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(SettingsManager::Instance().Quality(), 2);
    EXPECT_EQ(pause->qualityText->text(), engine::QualitySettings::names()[2]);
    EXPECT_TRUE(pause->decreaseQualityButton->interactable());
    EXPECT_TRUE(pause->increaseQualityButton->interactable());

    pause->CallDecreaseQuality();
    course.world.Step();
    EXPECT_EQ(SettingsManager::Instance().Quality(), 1);
}

// Each axis has two toggles that exclude each other. Switching one on must turn its partner off
// and leave the setting with the value of the one switched on.
TEST_F(PauseMenu, AxisTogglesSetTheSettingThroughTheOneSwitchedOn) {
    Pause* pause = Open();
    pause->xAxisInverted->SetIsOn(true);
    EXPECT_TRUE(SettingsManager::Instance().InvertXAxis());
    EXPECT_FALSE(pause->xAxisNormal->isOn()) << "the pair is one choice";
    pause->xAxisNormal->SetIsOn(true);
    EXPECT_FALSE(SettingsManager::Instance().InvertXAxis());
    pause->yAxisInverted->SetIsOn(true);
    EXPECT_TRUE(SettingsManager::Instance().InvertYAxis());
    // The default of -1 tells a key that was never written from one stored as 0.
    EXPECT_EQ(engine::Preferences::GetInt("invertYAxis", -1), 1);
}

// Both dialogs share one canvas and one pair of buttons, and each adds its own click handlers when
// it opens. A handler that stayed behind would run with the next dialog's answer.
TEST_F(PauseMenu, CancellingADialogRemovesItsHandlersSoTheNextRunsOnlyItsOwn) {
    Pause* pause = Open();
    pause->ShowRespawnConfirmation();
    EXPECT_TRUE(pause->confirmationCanvas->enabled());
    EXPECT_EQ(pause->confirmationTitle->text(), "Restart Track");
    EXPECT_EQ(ButtonText(pause->cancelButton.Get()), "Cancel");
    EXPECT_EQ(ButtonText(pause->acceptButton.Get()), "Accept");
    EXPECT_EQ(MainTrigger(pause), "out");
    EXPECT_EQ(pause->acceptButton->onClick.Count(), 1);

    // The handlers are taken off from within the click: after this one Invoke both buttons have
    // none left.
    pause->cancelButton->onClick.Invoke();
    EXPECT_EQ(pause->cancelButton->onClick.Count(), 0);
    EXPECT_EQ(pause->acceptButton->onClick.Count(), 0);
    EXPECT_FALSE(pause->confirmationCanvas->enabled());
    EXPECT_EQ(MainTrigger(pause), "in");

    pause->ShowMainMenuConfirmation();
    EXPECT_EQ(pause->confirmationTitle->text(), "Quit to Main Menu");
    // One handler and not two: the restart dialog's would make it 2.
    EXPECT_EQ(pause->acceptButton->onClick.Count(), 1);
    pause->cancelButton->onClick.Invoke();
    EXPECT_TRUE(journal.empty()) << "no respawn left over from the first dialog";
    // Cancelling closes only the dialog; the game is still paused.
    EXPECT_EQ(course.game->guiManager.UiState(), UIState::PauseOverAimView);
}

TEST_F(PauseMenu, AcceptingRestartReportsFirstThenMovesTheBallAndResumes) {
    Pause* pause = Open();
    // Any count but zero will do, since a restart that cleared the strokes would leave 0.
    const int hits = 3;
    course.game->SetCurrentTrackHits(hits);
    pause->ShowRespawnConfirmation();
    pause->acceptButton->onClick.Invoke();
    // The exact list fixes the order: the achievement is reported before the ball moves, and the
    // game resumes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"report " + std::string(GPGSIds::achievement_nobody_saw_that) + " 100",
                                                 "respawn", "resume"}));
    EXPECT_EQ(course.game->CurrentTrackHits(), hits) << "a restart keeps the strokes";
    // These checks come before the Step on purpose. Input and time must be back with the course in
    // the frame of the click, although the pause scene is still to be unloaded.
    EXPECT_FALSE(pause->eventSystem->enabled());
    EXPECT_EQ(engine::EventSystem::current(), course.courseEvents);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_TRUE(std::filesystem::exists(engine::Preferences::FilePath())) << "settings saved on the way out";
    // The scene is gone only after a frame has run.
    course.world.Step();
    EXPECT_FALSE(engine::SceneManager::IsLoaded("Pause"));
    EXPECT_EQ(course.game->guiManager.UiState(), UIState::AimView);
}

TEST_F(PauseMenu, SkippingSetsSevenStrokesWhateverWasThereAndResumes) {
    // A count below, one in between and one above seven: 9 must come down to 7, so the result is
    // neither added to the old strokes nor the larger of the two.
    for (int before : {0, 2, 9}) {
        SCOPED_TRACE(before);
        // Each round opens a new menu, which relies on the last round having unloaded its own; the
        // check at the end of the loop proves that.
        Pause* pause = Open();
        course.game->SetCurrentTrackHits(before);
        pause->SkipTrack();
        EXPECT_EQ(course.game->CurrentTrackHits(), 7);
        // The strokes must reach three places: the game's count, the text on the course and the
        // first cell of the scoreboard.
        EXPECT_EQ(course.ui.currentHitsText->text(), "7");
        EXPECT_EQ(course.game->scoreboard.scoreboardCells[0]->GetChild(0)->GetComponent<engine::Label>()->text(), "7");
        // No report here, unlike a restart.
        EXPECT_EQ(journal, (std::vector<std::string>{"respawn", "resume"}));
        course.world.Step();
        EXPECT_FALSE(engine::SceneManager::IsLoaded("Pause"));
    }
}

// Skipping and restarting cost strokes; each asks first and says what it costs.
TEST_F(PauseMenu, SkipAndRestartAskFirstAndSayWhatTheyCost) {
    // Three strokes, so that the note of the restart dialog has a number of its own to show.
    course.game->SetCurrentTrackHits(3);
    Pause* pause = Open();
    // Found by its path in the scene and clicked, so the button's own wiring is tested too.
    // Renaming Panel or Skip in the scene breaks this line.
    auto* skip = pause->mainCanvas->gameObject().FindChild("Panel")->FindChild("Skip")->GetComponent<engine::Button>();
    skip->onClick.Invoke();
    EXPECT_TRUE(pause->confirmationCanvas->enabled());
    EXPECT_EQ(pause->confirmationTitle->text(), "Skip Track");
    EXPECT_EQ(pause->confirmationNote->text(), "The track counts 7 strokes.");
    EXPECT_EQ(ButtonText(pause->acceptButton.Get()), "Skip");
    EXPECT_EQ(course.game->CurrentTrackHits(), 3) << "nothing happens before the answer";
    pause->cancelButton->onClick.Invoke();
    EXPECT_FALSE(pause->confirmationCanvas->enabled());
    EXPECT_EQ(course.game->CurrentTrackHits(), 3);
    EXPECT_TRUE(journal.empty());

    pause->ShowRespawnConfirmation();
    EXPECT_EQ(pause->confirmationTitle->text(), "Restart Track");
    EXPECT_EQ(pause->confirmationNote->text(), "Back to the start. Your 3 strokes still count.");
    pause->cancelButton->onClick.Invoke();

    skip->onClick.Invoke();
    // The restart dialog was opened and cancelled before this. If its handler were still on the
    // button, the journal would also hold the achievement report and a second respawn.
    pause->acceptButton->onClick.Invoke();
    EXPECT_EQ(course.game->CurrentTrackHits(), 7);
    EXPECT_EQ(journal, (std::vector<std::string>{"respawn", "resume"}));
}

TEST_F(PauseMenu, CreditsReportTheirAchievementAndComeBack) {
    Pause* pause = Open();
    pause->ShowCredits();
    // Compared before the credits are closed, so the report must come from opening them.
    EXPECT_EQ(journal, (std::vector<std::string>{"report " + std::string(GPGSIds::achievement_appreciation) + " 100"}));
    EXPECT_TRUE(pause->creditsCanvas->enabled());
    EXPECT_EQ(MainTrigger(pause), "out");
    pause->HideCredits();
    EXPECT_FALSE(pause->creditsCanvas->enabled());
    EXPECT_EQ(MainTrigger(pause), "in");
}

TEST_F(PauseMenu, QuittingSavesAndLeavesForTheMainMenu) {
    Pause* pause = Open();
    // Changed after the menu opened, so the value can reach the file only through the save made on
    // leaving.
    SettingsManager::Instance().SetSfxVolume(0.3f);
    pause->ShowMainMenuConfirmation();
    pause->acceptButton->onClick.Invoke();
    EXPECT_FALSE(pause->eventSystem->enabled());
    // Reading the file again makes the next line see what was written and not what is still in
    // memory. A missing key would give 0 and fail.
    engine::Preferences::Reload();
    EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("sfxVolume", 0), 0.3f) << "written to disk";
}

// Resume tapped and the back key pressed in one frame: the pause scene that resume sends
// away must come back, or the course sits paused with no menu and refuses every later key.
TEST_F(PauseMenu, PausingAgainInTheFrameOfResumeBringsTheMenuBack) {
    Pause* pause = Open();
    ASSERT_NE(pause, nullptr);
    pause->Resume();
    // No Step lies between this and Resume, so the new pause arrives while the old scene is still
    // on its way out.
    course.game->Pause(true);  // what Escape does in the same frame's Update
    // Several frames, so that the old scene's unloading and the new one's loading can both finish.
    course.world.Step(3);
    EXPECT_EQ(course.game->guiManager.UiState(), UIState::PauseOverAimView);
    // Looked up afresh, because the first pointer may belong to a scene that has been unloaded.
    Pause* again = engine::Object::FindObjectOfType<Pause>();
    ASSERT_NE(again, nullptr) << "a pause menu is there to leave the pause by";
    EXPECT_TRUE(engine::SceneManager::IsLoaded("Pause"));
    // The menu must also work: leaving through it has to restore state and time and unload the
    // scene.
    again->Resume();
    course.world.Step(3);
    EXPECT_EQ(course.game->guiManager.UiState(), UIState::AimView);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::SceneManager::IsLoaded("Pause"));
}
