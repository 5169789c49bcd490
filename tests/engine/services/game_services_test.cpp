/*
 * Tests the local game services: signing in, reporting progress, saving it and opening the
 * achievements screen. Each test gets its own engine over its own temporary data folder, so
 * nothing carries over between tests. A call goes to the service, its callback answers when the
 * next frame runs, and accepted progress is kept in a file in that folder. Building a new engine
 * over the same folder stands for starting the game again. Reports count only once a sign-in has
 * been answered, so most tests sign in and run a frame first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/local_game_services.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

namespace engine {
namespace {

const std::filesystem::path kDefinitions = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json";

// Identifiers from the content file.
std::string IdOf(std::string_view name) {
    // Looks an achievement up by name, so the tests need not repeat ids from the content file. A
    // name the file does not have gives an empty id.
    for (const auto& d : LoadAchievementDefinitions(kDefinitions))
        if (d.name == name) return d.id;
    return {};
}
// Set up before any test runs, by reading the content file. This relies on `kDefinitions` standing
// above in the same file, because globals of one file are initialised from top to bottom.
const std::string kWeekendTrip = IdOf("achievement_weekend_trip");    // standard
const std::string kVolcanologist = IdOf("achievement_volcanologist"); // incremental, 3 steps

class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test runs that happen side by side out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("minigolf-services-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        // Has to come before the engine is built, since the services load their saved state as
        // they start.
        DataFolder::SetOverride(folder_);
        Restart();
    }
    void TearDown() override {
        // The engine goes first, while the override still holds, so nothing it does on closing can
        // touch the real data folder. Only then is the folder deleted.
        engine_.reset();
        DataFolder::SetOverride({});
        std::filesystem::remove_all(folder_);
    }
    // A new run of the game: a fresh engine and services over the same data folder.
    void Restart() {
        engine_.reset();
        engine_.emplace();
        // The pointer is replaced on each restart; one kept from before leads into an engine that
        // no longer exists. The new services start signed out.
        services_ = &engine_->AddSystem<LocalGameServices>(LocalGameServicesSettings{.definitionsFile = kDefinitions});
        engine_->RegisterSystemAs<GameServices>(services_);
    }
    void Frame() { engine_->Frame(1.0f / 60); }
    void SignIn() {
        services_->SignIn({});
        Frame();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test
        // carries on signed out and its own checks fail as well.
        ASSERT_TRUE(services_->IsSignedIn());
    }
    // Runs a report and returns its callback's answer (which must come a frame later).
    template <class Call>
    std::optional<bool> Answer(Call call) {
        // Stays empty until the callback runs. An empty answer equals neither true nor false, so a
        // report that is never answered fails the caller's comparison too. The callback writes to
        // this local variable, which is why the frame has to run before returning.
        std::optional<bool> answer;
        call([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        Frame();
        return answer;
    }
    // Returns a reference into `entries_`, which the next call fills anew, so use the result at
    // once and do not keep it.
    const AchievementEntry& Entry(std::string_view id) {
        entries_ = services_->Achievements();
        for (const auto& e : entries_)
            if (e.definition->id == id) return e;
        // There is no entry to refer to, so a wrong id ends the test with an exception.
        throw std::logic_error("no such achievement");
    }

    std::filesystem::path folder_;
    std::optional<Engine> engine_;
    LocalGameServices* services_ = nullptr;
    std::vector<AchievementEntry> entries_;
};

TEST_F(GameServicesTest, ContentDefinesSixteenAchievementsWithOnePrefix) {
    const auto& defs = services_->definitions();
    ASSERT_EQ(defs.size(), 16u);
    std::set<std::string> ids, names, incremental;
    for (const auto& d : defs) {
        EXPECT_EQ(d.id.size(), 16u) << d.id;
        EXPECT_EQ(d.id.substr(0, 4), defs[0].id.substr(0, 4));
        EXPECT_FALSE(d.title.empty());
        EXPECT_FALSE(d.description.empty());
        EXPECT_GE(d.icon, 0xE000u) << d.name;  // a glyph of the icon font's private area
        ids.insert(d.id);
        names.insert(d.name);
        if (d.incremental()) incremental.insert(d.name);
    }
    // Sets drop duplicates, so 16 entries in each prove that no id and no name is used twice.
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(incremental, (std::set<std::string>{"achievement_busy_weekends", "achievement_busy_lunch_breaks",
                                                  "achievement_volcanologist", "achievement_planning_ahead"}));
    EXPECT_TRUE(names.contains("achievement_vip"));
    EXPECT_EQ(services_->definitions()[0].id, kWeekendTrip);
}

TEST_F(GameServicesTest, SignInAnswersInALaterFrameAndCanFail) {
    EXPECT_EQ(GameServices::Current(), services_);
    EXPECT_EQ(Answer([&](auto cb) { services_->SignIn(cb); }), true);
    EXPECT_TRUE(services_->IsSignedIn());

    // Unlike signing in, this takes effect inside the call, so no frame is run before the check.
    services_->SignOut();  // at once
    EXPECT_FALSE(services_->IsSignedIn());

    services_->SetSignInFails(true);
    // A failed sign-in is answered as well, with false and a frame later, so a game waiting for
    // the callback is not left hanging.
    EXPECT_EQ(Answer([&](auto cb) { services_->SignIn(cb); }), false);
    EXPECT_FALSE(services_->IsSignedIn());
}

TEST_F(GameServicesTest, ReportsWhileSignedOutAreDropped) {
    EXPECT_EQ(Answer([&](auto cb) { services_->ReportProgress(kWeekendTrip, 100.0, cb); }), false);
    EXPECT_EQ(Answer([&](auto cb) { services_->IncrementAchievement(kVolcanologist, 1, cb); }), false);
    // A sign-in still under way does not count either.
    services_->SignIn({});
    // The sign-in above and this report are both answered in the same frame, after which the
    // player is signed in. The report still fails, because what counts is the state when it was
    // made.
    EXPECT_EQ(Answer([&](auto cb) { services_->ReportProgress(kWeekendTrip, 100.0, cb); }), false);
    ASSERT_TRUE(services_->IsSignedIn());
    EXPECT_FALSE(Entry(kWeekendTrip).unlocked);
    EXPECT_EQ(Entry(kVolcanologist).currentSteps, 0);
    // Dropped reports must not even create the save file.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "game-services.json"));
}

TEST_F(GameServicesTest, ReportsAndIncrementsWhileSignedIn) {
    SignIn();
    EXPECT_EQ(Answer([&](auto cb) { services_->ReportProgress(kWeekendTrip, 100.0, cb); }), true);
    EXPECT_TRUE(Entry(kWeekendTrip).unlocked);
    EXPECT_EQ(Entry(kWeekendTrip).progress, 1.0f);

    // The incremental one unlocks exactly when its third step is reached.
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Answer([&](auto cb) { services_->IncrementAchievement(kVolcanologist, 1, cb); }), true);
        EXPECT_EQ(Entry(kVolcanologist).currentSteps, std::min(step, 3));
        EXPECT_EQ(Entry(kVolcanologist).unlocked, step >= 3);
        EXPECT_FLOAT_EQ(Entry(kVolcanologist).progress, std::min(step, 3) / 3.0f);
    }

    // Mistakes are refused with a warning, whoever is signed in.
    LogCapture log;
    // Three different mistakes: an id that is not defined, steps on an achievement that has none,
    // and an increment of zero. Each is answered with false and logs one warning, hence the 3
    // below.
    EXPECT_EQ(Answer([&](auto cb) { services_->ReportProgress("CgkIr8mVqc4PEAZZ", 100.0, cb); }), false);
    EXPECT_EQ(Answer([&](auto cb) { services_->IncrementAchievement(kWeekendTrip, 1, cb); }), false);
    EXPECT_EQ(Answer([&](auto cb) { services_->IncrementAchievement(kVolcanologist, 0, cb); }), false);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(GameServicesTest, ProgressSurvivesARestart) {
    SignIn();
    services_->ReportProgress(kWeekendTrip, 100.0, {});
    services_->IncrementAchievement(kVolcanologist, 2, {});
    Frame();
    Restart();
    EXPECT_FALSE(services_->IsSignedIn());  // sign-in is the game's to remember
    // Saved progress can be read before anyone signs in; only reporting needs that.
    EXPECT_TRUE(Entry(kWeekendTrip).unlocked);
    EXPECT_EQ(Entry(kVolcanologist).currentSteps, 2);
    EXPECT_FALSE(Entry(kVolcanologist).unlocked);

    SignIn();
    // No frame runs between this call and the restart, so the step has to be saved without waiting
    // for the callback. With the 2 steps of the earlier run it makes 3, which unlocks the
    // achievement.
    services_->IncrementAchievement(kVolcanologist, 1, {});
    Restart();
    EXPECT_TRUE(Entry(kVolcanologist).unlocked);
}

TEST_F(GameServicesTest, UnreadableStateIsKeptAsideAndProgressStartsAfresh) {
    // Closed before the file is written, so the running services cannot replace the damaged
    // content with their own.
    engine_.reset();
    ASSERT_TRUE(WriteFileAtomic(folder_ / "game-services.json", std::string_view("{\"achievements\": [tru")));
    // Set up before the restart, because the damaged file is noticed while the services start.
    LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "game-services.json.corrupt"));
    SignIn();
    EXPECT_EQ(Answer([&](auto cb) { services_->ReportProgress(kWeekendTrip, 100.0, cb); }), true);
    // A second restart proves that the new progress was saved to a readable file and that the
    // damaged one no longer stands in the way.
    Restart();
    EXPECT_TRUE(Entry(kWeekendTrip).unlocked);
}

TEST_F(GameServicesTest, DebugLoggingWritesALinePerReport) {
    services_->SetDebugLogEnabled(true);
    SignIn();
    // Capturing starts after the sign-in, so the count below covers only the two reports. No frame
    // is run either: the lines are written during the calls.
    LogCapture log;
    services_->ReportProgress(kWeekendTrip, 100.0, {});
    services_->IncrementAchievement(kVolcanologist, 1, {});
    EXPECT_EQ(log.Count(LogLevel::Info), 2);
    EXPECT_TRUE(log.Contains("Weekend Trip"));
    EXPECT_TRUE(log.Contains("1/3"));
    services_->SignOut();
    log.Clear();
    // A dropped report is logged too, with the reason, so a missing achievement can be traced to
    // the player being signed out.
    services_->ReportProgress(kWeekendTrip, 100.0, {});
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_TRUE(log.Contains("not signed in"));

    services_->SetDebugLogEnabled(false);
    log.Clear();
    SignIn();
    services_->IncrementAchievement(kVolcanologist, 1, {});
    // With logging off, a sign-in and an accepted increment leave no line of any level.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameServicesTest, AchievementsScreenOpensOnlyWhenSignedIn) {
    int opened = 0;
    // Kept in a variable because the same handler is needed to remove it again. It refers to the
    // local counter, so it is taken off the event before the test ends.
    Handler<> onShow([&] { ++opened; });
    services_->OnShowAchievements.Add(onShow);
    LogCapture log;
    services_->ShowAchievementsUI();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    SignIn();
    services_->ShowAchievementsUI();
    // The event is raised inside the call, with no frame in between.
    EXPECT_EQ(opened, 1);
    services_->OnShowAchievements.Remove(onShow);

    // The screen lists every achievement in order, locked ones with their progress.
    const auto entries = services_->Achievements();
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[0].definition->title, "Weekend Trip");
    // Being signed in unlocks nothing by itself; no report was made in this test, so each entry is
    // still locked.
    for (const auto& e : entries) EXPECT_FALSE(e.unlocked);
}

}  // namespace
}  // namespace engine
