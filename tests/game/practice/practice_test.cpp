// Practice rounds in the real game: the track picker on the menu, a practice round with
// its undo, restart and track moves, and what a practice round must leave alone: the
// course's saved game, the records, the bests and the achievements.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/menu/main_menu_controller.h"
#include "game/practice/practice_controls.h"
#include "game/practice/practice_session.h"
#include "game/practice/track_bests.h"
#include "game/practice/track_picker.h"
#include "game/replay/shot_recorder.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Vec3;
using engine::testing::RealCourse;

// Looked up on each call and not kept, because the object belongs to the loaded scene. The result
// is null when the scene has none.
PracticeControls* Controls() { return engine::Object::FindObjectOfType<PracticeControls>(); }

// Captures by value, so the callable stays valid after this function returns. RealCourse takes it
// as its second argument, and the game is in practice mode once that constructor is done.
auto PracticeOn(int course, int track) {
    return [course, track] { PracticeSession::Instance().Begin(course, track); };
}

/// Every file of the data folder and its bytes.
std::map<std::string, std::vector<std::uint8_t>> FolderContents(const engine::testing::TempDataFolder& folder) {
    // A map is sorted by file name, so two snapshots compare equal whatever order the directory is
    // listed in. A file that cannot be read counts as empty.
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        out[entry.path().filename().string()] = engine::ReadFileBytes(entry.path()).value_or(std::vector<std::uint8_t>{});
    return out;
}

// Copies plain values out of the services, so a list taken earlier does not change with them and
// can be compared with ==.
std::vector<std::tuple<std::string, bool, int>> Achieved(RealCourse& g) {
    std::vector<std::tuple<std::string, bool, int>> out;
    for (const auto& e : g.services().Achievements()) out.emplace_back(e.definition->id, e.unlocked, e.currentSteps);
    return out;
}

// Shoots, by default straight at the hole, and waits until the ball is at rest for the next aim or
// the track is over, and the recorder has finished too. A failed ASSERT here leaves only this
// helper; the calling test is marked as failed but carries on.
void LeaveLastShotAt(RealCourse& g, float strength, std::optional<Vec3> direction = std::nullopt) {
    g.Shoot(direction.value_or(g.TowardsHole()), strength);
    ASSERT_TRUE(g.RunUntil([&] {
        return (g.Aiming() || g.state() == UIState::IntermediateScreen) && !ShotRecorder::Instance()->Recording();
    }));
}

TEST(Practice, UndoPutsBallAimAndStrokeBackShotByShot) {
    // Declared before the course so that it is destroyed after it: the game must not outlive its
    // data folder.
    engine::testing::TempDataFolder folder;
    RealCourse g(0, PracticeOn(0, 2));
    ASSERT_TRUE(g.gm().practice);
    EXPECT_EQ(g.gm().currentTrackId, 2) << "the picked track";
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_FALSE(Controls()->CanUndo()) << "nothing to undo yet";
    const Vec3 start = g.ball().transform().position();

    LeaveLastShotAt(g, 0.15f);
    // The first putt must stay out of the hole, or there would be no second shot to undo.
    ASSERT_EQ(g.state(), UIState::AimView);
    const Vec3 afterFirst = g.ball().transform().position();
    // The player turns to aim somewhere else, then shoots again.
    const Vec3 aside = glm::normalize(g.TowardsHole() + Vec3(0.4f, 0, 0));
    const engine::Quat aimOfSecond = engine::math::LookRotation(aside);
    LeaveLastShotAt(g, 0.12f, aside);
    ASSERT_EQ(g.gm().CurrentTrackHits(), 2);

    ASSERT_TRUE(Controls()->CanUndo());
    // Takes back the second shot only: hits go from 2 to 1, and the ball returns to where the
    // first shot left it.
    Controls()->Undo();
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_EQ(g.gm().CurrentTrackHits(), 1);
    EXPECT_LT(glm::distance(g.ball().transform().position(), afterFirst), 0.01f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is close to
    // 1 whenever the aims agree.
    EXPECT_LT(1 - std::abs(glm::dot(g.ball().CameraRotation(), aimOfSecond)), 1e-5f) << "aimed as for that shot";
    EXPECT_EQ(g.gm().currentHitsText->text(), "1");

    // The undo steps are stacked: this one goes back to the tee, and after it nothing is left to
    // undo.
    Controls()->Undo();
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_EQ(g.gm().CurrentTrackHits(), 0);
    EXPECT_LT(glm::distance(g.ball().transform().position(), start), 0.01f);
    EXPECT_FALSE(Controls()->CanUndo());
}

TEST(Practice, HasNoStrokeLimitAndGoesRoundTheTracks) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0, PracticeOn(0, 0));
    ASSERT_TRUE(g.WaitForAim());
    const int limit = g.gm().maxStrokes;
    // The loop includes the limit itself, so a limit of 10 would give 11 shots.
    for (int i = 0; i <= limit; ++i) {  // one more than a normal round allows
        // Weak putts away from the hole keep the ball in play, so the track cannot end before the
        // limit is passed.
        g.Shoot(-g.TowardsHole(), 0.03f);
        ASSERT_TRUE(g.RunUntil([&] { return g.Aiming() && !ShotRecorder::Instance()->Recording(); })) << i;
    }
    EXPECT_EQ(g.gm().CurrentTrackHits(), limit + 1);
    EXPECT_EQ(g.state(), UIState::AimView) << "never \"Out of Strokes!\"";

    Controls()->Restart();
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_EQ(g.gm().CurrentTrackHits(), 0);

    Controls()->PreviousTrack();
    ASSERT_TRUE(g.WaitForAim());
    const int last = static_cast<int>(g.gm().tracks.size()) - 1;
    EXPECT_EQ(g.gm().currentTrackId, last) << "from the first track back to the last";
    Controls()->NextTrack();
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_EQ(g.gm().currentTrackId, 0) << "and on from the last to the first: no course end";
}

TEST(Practice, TouchesNoSavedGameRecordBestOrAchievement) {
    engine::testing::TempDataFolder folder;
    {  // What a player has before practising: a course in progress, a record, a best.
        // Five finished tracks, 0 to 4, with track 5 to come. Practice starts on track 0, so
        // picking up this game by mistake would show.
        GameStateData inProgress;
        inProgress.currentTrackId = 5;
        for (int t = 0; t < 5; ++t) inProgress.trackHits.Add(2);
        ASSERT_TRUE(Savable<GameStateData>(std::string("park.dat")).Save(inProgress));
        ScoreManager::ResetForTests();
        for (int t = 0; t < 18; ++t) ScoreManager::Instance().SetProgress(0, t, 3);
        ScoreManager::Instance().SubmitProgress(0);
        TrackBests::ResetForTests();
        TrackBests::Instance().Offer(0, 1, 4);
        // Drops both instances, so the game has to read the files just written instead of finding
        // the data in memory.
        ScoreManager::ResetForTests();
        TrackBests::ResetForTests();
    }
    const auto before = FolderContents(folder);
    // Without this guard the final comparison could pass with no files there to protect.
    ASSERT_TRUE(before.count("park.dat") && before.count("records.dat") && before.count("bests.json"));

    RealCourse g(0, PracticeOn(0, 0));
    const auto achievedBefore = Achieved(g);
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_EQ(g.gm().currentTrackId, 0) << "not the saved game's track 5";
    ASSERT_TRUE(g.PuttUntilHoled(12)) << "the first track";
    // The condition is never true, so this just lets the time run out; the false result is
    // expected and ignored.
    g.RunUntil([&] { return false; }, 2.5f);  // past the result, to the screen after the track
    EXPECT_EQ(g.state(), UIState::IntermediateScreen);
    Controls()->NextTrack();  // the next track, a shot, a restart and an undo there
    ASSERT_TRUE(g.WaitForAim());
    LeaveLastShotAt(g, 0.2f);
    Controls()->Undo();
    ASSERT_TRUE(g.WaitForAim());
    Controls()->Restart();
    ASSERT_TRUE(g.WaitForAim());

    // The prepared best is for track 1. Track 0 had none and has just been holed, so -1 shows that
    // the result was not offered.
    EXPECT_EQ(TrackBests::Instance().Best(0, 0), -1) << "practice does not count for bests";
    EXPECT_EQ(Achieved(g), achievedBefore);
    // Comparing the whole folder catches files that were added or removed as well as changed
    // bytes.
    EXPECT_EQ(FolderContents(folder), before) << "every file as it was";
    EXPECT_FALSE(g.log().Has(engine::LogLevel::Info, "Saving"));
}

TEST(Practice, FromThePickerOnACardAndBackToThatCard) {
    engine::testing::TempDataFolder folder;
    TrackBests::ResetForTests();
    // Tracks count from 0 here but from 1 on the tiles, so this best belongs to the tile "Track
    // 3".
    TrackBests::Instance().Offer(1, 2, 3);
    RealCourse g(1, PracticeOn(1, 0));
    ASSERT_TRUE(g.WaitForAim());
    g.gm().ToMainMenu();  // the pause menu's quit
    ASSERT_TRUE(g.RunUntil([] { return engine::Object::FindObjectOfType<MainMenuController>() != nullptr; }, 2));
    g.Step(3);
    MainMenuController* menu = engine::Object::FindObjectOfType<MainMenuController>();
    EXPECT_EQ(menu->SelectedLevelIndex(), 1) << "the menu opens on the rooftops' card";
    EXPECT_FALSE(PracticeSession::Instance().Requested(1)) << "the practice round is over";

    const auto pickers = engine::Object::FindObjectsOfType<TrackPicker>(true);
    ASSERT_EQ(pickers.size(), 1u);
    TrackPicker* picker = pickers.front();
    picker->Open(1);
    ASSERT_TRUE(picker->IsOpen());
    // Opening paints no track: each tile shows its sky at once and its track over the next
    // frames, once a worker has painted it.
    ASSERT_NE(picker->store, nullptr);
    // Goes from tile to image to the bitmap in the picker's store, and gives null when the tile or
    // its sprite is missing, which the callers assert on.
    auto pictureOf = [&](int track) {
        const engine::Object* tile = engine::Object::Find("Track " + std::to_string(track));
        const engine::Image* image = tile ? tile->FindChild("Picture")->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite() ? picker->store->Get(image->sprite()->texture) : nullptr;
    };
    const int tracks = static_cast<int>(picker->courses[1]->tracks.size());
    EXPECT_EQ(picker->picturesToCome(), static_cast<std::size_t>(tracks));
    std::vector<engine::Bitmap> skies;
    for (int track = 1; track <= tracks; ++track) {
        const engine::Bitmap* picture = pictureOf(track);
        ASSERT_NE(picture, nullptr) << track;
        // A copy, because the painted track later appears under the same tile and would leave
        // nothing to compare with.
        skies.push_back(*picture);
    }
    // The pictures come from a worker thread, so stepping alone could use up all the turns before
    // it is done. The sleep gives it real time, and the bound of 5000 turns keeps a stuck worker
    // from hanging the test.
    for (int i = 0; i < 5000 && picker->picturesToCome() > 0; ++i) {
        g.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(picker->picturesToCome(), 0u);
    for (int track = 1; track <= tracks; ++track) {
        const engine::Bitmap& sky = skies[static_cast<std::size_t>(track - 1)];
        const engine::Bitmap* picture = pictureOf(track);
        ASSERT_NE(picture, nullptr) << track;
        // New pixels alone are not enough: the version has to rise as well, while the size stays
        // that of the sky.
        EXPECT_GT(picture->version, sky.version) << track << ": the uploader sees the change";
        EXPECT_EQ(picture->width, sky.width) << track;
        EXPECT_EQ(picture->height, sky.height) << track;
        EXPECT_NE(picture->pixels, sky.pixels) << track << ": the track painted over its sky";
    }
    engine::Object* tile = engine::Object::Find("Track 3");
    ASSERT_NE(tile, nullptr);
    const auto name = tile->FindChild("Name")->GetComponent<engine::Label>()->text();
    EXPECT_EQ(name.rfind("3  ", 0), 0u) << name;
    // The prefix "3  " is three characters long, so anything beyond that is the name.
    EXPECT_GT(name.size(), 3u) << "with the track's name";
    EXPECT_EQ(tile->FindChild("Par")->GetComponent<engine::Label>()->text().rfind("Par ", 0), 0u);
    EXPECT_EQ(tile->FindChild("Best")->GetComponent<engine::Label>()->text(), "\uE838 3");
    // Track index 1 has no best, and its label stays empty instead of showing a placeholder.
    EXPECT_EQ(engine::Object::Find("Track 2")->FindChild("Best")->GetComponent<engine::Label>()->text(), "");

    // Pick takes the index from 0, so 2 is the tile "Track 3" and has to come back as
    // currentTrackId 2.
    picker->Pick(2);
    ASSERT_TRUE(g.RunUntil([] { return GameManager::Instance() != nullptr; }, 5)) << "the course loads";
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_TRUE(g.gm().practice);
    EXPECT_EQ(g.gm().Level(), 1);
    EXPECT_EQ(g.gm().currentTrackId, 2);
    // Neither the first practice round nor the picked one may leave a saved game for this course.
    EXPECT_FALSE(std::filesystem::exists(folder.File("rooftops.dat")));
}

}  // namespace
