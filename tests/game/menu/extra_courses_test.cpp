// Courses a player drops into the data folder's "courses/": which files are read and what the
// game's own files for them are called, and one such course played through the real menu and
// course scene, with its saved game and records in files of its own beside a broken file's card.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/ball/ball.h"
#include "game/course/extra_courses.h"
#include "game/course/game_state_data.h"
#include "game/course/goal.h"
#include "game/course/savable.h"
#include "game/menu/main_menu_controller.h"
#include "tests/game/comfort/course_scene_rig.h"

namespace {

namespace fs = std::filesystem;
using engine::Object;
using game::ExtraCourse;
using game::ExtraCourses;

// One short straight track: the hole three tiles ahead of the start.
constexpr const char* kGarden = R"({
  "name": "My Garden",
  "theme": "park",
  "tracks": [ { "name": "Straight On", "par": 2,
                "tiles": ["#####", "#.H.#", "#...#", "#...#", "#.S.#", "#####"] } ]
})";
// A track without a hole.
constexpr const char* kNoHole = R"({"name": "Oops", "theme": "park", "tracks": [ { "par": 2, "tiles": ["###", "#S#", "###"] } ]})";

// Creates the missing folders and replaces an existing file. Binary mode keeps the bytes as given
// on every platform.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be read gives a marker text, so a comparison of contents also notices a file
// that has vanished.
std::string Bytes(const fs::path& file) { return engine::ReadFileText(file).value_or("(missing)"); }

class ExtraCoursesTest : public ::testing::Test {
protected:
    // The list of courses is static and would otherwise carry over into the next test.
    void TearDown() override { ExtraCourses::Clear(); }
    engine::testing::TempDataFolder folder_;
};

TEST_F(ExtraCoursesTest, FileNamesAreReducedToSafeNamesOfTheirOwn) {
    struct Row {
        const char* stem;
        const char* id;
    };
    // Letters become lower case, a run of other characters becomes one underscore, and none is
    // left at the end: "a/../../b" gives "a_b" and the accented name gives "caf". A stem with
    // nothing usable left becomes "course". No result contains a dot or a slash, so none can lead
    // out of the folder.
    for (const Row& r : {Row{"garden", "garden"}, Row{"My Garden", "my_garden"}, Row{"UPPER-case_1", "upper-case_1"},
                         Row{"..", "course"}, Row{"a/../../b", "a_b"}, Row{"caf\xC3\xA9 ~$", "caf"},
                         Row{"", "course"}, Row{"con.aux", "con_aux"}}) {
        SCOPED_TRACE(r.stem);
        EXPECT_EQ(ExtraCourses::Reduce(r.stem), r.id);
    }
    EXPECT_EQ(ExtraCourses::Reduce(std::string(300, 'x')).size(), ExtraCourses::kMaxStemLength);
}

TEST_F(ExtraCoursesTest, OnlyCourseFilesOfTheFolderAreReadInNameOrderUpToTheCap) {
    const fs::path courses = engine::DataFolder::File("courses");
    Write(courses / "b garden.json", kGarden);
    Write(courses / "B_Garden.json", kGarden);  // reduces to the same name: gets its own
    Write(courses / "a.json", kNoHole);
    Write(courses / "notes.txt", kGarden);
    // A folder whose name ends like a course file, which must not be taken for one.
    fs::create_directories(courses / "folder.json");
    // Takes the error in place of an exception where links may not be created. The expected count
    // is the same either way, as a link is not read.
    std::error_code ec;
    fs::create_symlink(courses / "a.json", courses / "link.json", ec);  // a link is not read
    ExtraCourses::Scan(courses);

    const std::vector<ExtraCourse>& all = ExtraCourses::All();
    // Three of the six entries count. Capitals sort before small letters, so the order is
    // "B_Garden", "a", "b garden"; the first one takes the plain name and the last one gets "-2".
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].file.filename(), "B_Garden.json");
    EXPECT_EQ(all[0].id, "b_garden");
    EXPECT_EQ(all[1].id, "a");
    // A file that cannot be used stays in the list with its error, and takes up a level number
    // like the others, so the menu can show it.
    EXPECT_FALSE(all[1].ok());
    EXPECT_NE(all[1].error.find("no hole"), std::string::npos) << all[1].error;
    EXPECT_EQ(all[2].id, "b_garden-2");
    EXPECT_TRUE(all[2].ok());
    EXPECT_EQ(all[2].Par(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[static_cast<std::size_t>(i)].level, ExtraCourses::kFirstLevel + i);
        // The addresses are compared, so ByLevel points into the list itself. A new scan replaces
        // that list, and pointers taken earlier must not be used after it.
        EXPECT_EQ(ExtraCourses::ByLevel(ExtraCourses::kFirstLevel + i), &all[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(all[2].SaveFile(), "course-b_garden-2.dat");
    EXPECT_EQ(all[2].RecordsFile(), "course-b_garden-2.records");
    // The three courses take the levels from kFirstLevel on; 1 lies before them and 5 after them,
    // and both give null.
    EXPECT_EQ(ExtraCourses::ByLevel(1), nullptr);
    EXPECT_EQ(ExtraCourses::ByLevel(5), nullptr);

    // Together with the files already there this is well over the cap, so the scan has to stop at
    // kMaxFiles. Starting at 100 keeps the numbers at three digits.
    for (int i = 0; i < ExtraCourses::kMaxFiles + 4; ++i) Write(courses / ("c" + std::to_string(100 + i) + ".json"), kGarden);
    ExtraCourses::Scan(courses);
    EXPECT_EQ(ExtraCourses::All().size(), static_cast<std::size_t>(ExtraCourses::kMaxFiles));

    // A folder that does not exist is no error: it gives an empty list and removes what the scan
    // before had found.
    ExtraCourses::Scan(engine::DataFolder::File("nowhere"));
    EXPECT_TRUE(ExtraCourses::All().empty());
}

TEST_F(ExtraCoursesTest, RecordsThatDoNotFitTheCourseStartEmpty) {
    Write(engine::DataFolder::File("courses") / "garden.json", kGarden);
    ExtraCourses::ScanDataFolder();
    const int level = ExtraCourses::kFirstLevel;
    // In turn: no JSON at all, two entries for a course of one track, a text where a number
    // belongs, and a negative count. Each must read as "never finished" with a record of 0.
    for (const char* stored : {"not json", R"({"strokes": [1, 2]})", R"({"strokes": ["x"]})", R"({"strokes": [-5]})"}) {
        SCOPED_TRACE(stored);
        // Has to come before the next read: the manager would otherwise answer from what it loaded
        // for the previous text.
        ScoreManager::ResetForTests();
        Write(engine::DataFolder::File("course-garden.records"), stored);
        EXPECT_FALSE(ScoreManager::Instance().GetLevelCompleted(level));
        EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(level), 0);
    }
    ScoreManager::ResetForTests();
    Write(engine::DataFolder::File("course-garden.records"), R"({"format": 1, "strokes": [3]})");
    EXPECT_TRUE(ScoreManager::Instance().GetLevelCompleted(level));
    EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(level), 3);
    ScoreManager::ResetForTests();
}

// The whole way: the menu lists the player's course and the broken file, the broken one does
// not start, the good one is played to its end and its records land in its own file.
class ExtraCoursePlayTest : public ::testing::Test {
protected:
    void TearDown() override { ExtraCourses::Clear(); }
    comfort_rig::CourseSceneRig rig_;

    MainMenuController* Menu() { return Object::FindObjectOfType<MainMenuController>(); }
    void Click(const char* path) {
        Object* o = rig_.Find(path);
        // A failed ASSERT in a helper returns from the helper only; the test goes on after it with
        // the failure noted.
        ASSERT_NE(o, nullptr);
        o->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // Both are needed: the scene's name tells that the menu is active, and the controller that its
    // objects have been built.
    bool InMenu() {
        return engine::SceneManager::GetActiveScene()->name() == "TicketMainMenu" && Menu() != nullptr;
    }
};

TEST_F(ExtraCoursePlayTest, APlayersCourseIsPlayedThroughTheMenuWithFilesOfItsOwn) {
    // The built-in courses' files as the player left them: a park record and a rooftops game.
    ScoreManager& records = ScoreManager::Instance();
    // Eighteen tracks of 3 strokes, a finished round of 54, which submitting then writes to
    // records.dat.
    for (int t = 0; t < 18; ++t) records.SetProgress(0, t, 3);
    records.SubmitProgress(0);
    ASSERT_TRUE(Savable<GameStateData>("rooftops.dat").Save(GameStateData{}));
    const fs::path recordsDat = engine::DataFolder::File("records.dat");
    const fs::path rooftopsDat = engine::DataFolder::File("rooftops.dat");
    const std::string recordsBefore = Bytes(recordsDat), rooftopsBefore = Bytes(rooftopsDat);
    // Without this check, two missing files would compare as equal at the end and the test would
    // prove nothing.
    ASSERT_NE(recordsBefore, "(missing)");

    Write(engine::DataFolder::File("courses") / "My Garden.json", kGarden);
    Write(engine::DataFolder::File("courses") / "oops.json", kNoHole);
    // The scan comes before the build list and the menu, as both have to know the added courses.
    // The reset after it makes the records be read from disk again, as after a fresh start.
    ExtraCourses::ScanDataFolder();
    ScoreManager::ResetForTests();
    engine::SceneManager::SetBuildList(scenes::BuildList());
    rig_.w.engine().LoadSceneNow(0);
    rig_.w.Step(2);
    ASSERT_TRUE(InMenu());
    ASSERT_EQ(Menu()->SceneIndices().size(), 4u) << "two built-in courses, the garden and the broken file";

    // The broken file's card names it and says why; it does not start.
    Object* error = rig_.Find("MenuCanvas/Carousel/Content/Page4/Ticket/Picture/Error");
    ASSERT_NE(error, nullptr);
    // The message counts tracks from 0, so the file's only track is "track 0".
    EXPECT_NE(error->GetComponent<engine::Label>()->text().find("oops.json: track 0: no hole"), std::string::npos);
    // The three presses come without a frame in between, and each must still count: page 0 to page
    // 3, the broken file.
    for (int i = 0; i < 3; ++i) Click("MenuCanvas/NextButton");
    ASSERT_TRUE(rig_.w.StepUntil([&] { return Menu()->SelectedLevelIndex() == 3; }, 300));
    Click("MenuCanvas/NewGameButton");
    // Sixty frames give a wrongly started load the time to leave the menu.
    rig_.w.Step(60);
    EXPECT_TRUE(InMenu()) << "a broken course is not started";

    // The garden's card, and its course.
    Object* title = rig_.Find("MenuCanvas/Carousel/Content/Page3/Ticket/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Label>()->text(), "My Garden");
    Click("MenuCanvas/PrevButton");
    ASSERT_TRUE(rig_.w.StepUntil([&] { return Menu()->SelectedLevelIndex() == 2; }, 300));
    Click("MenuCanvas/NewGameButton");
    ASSERT_TRUE(rig_.w.StepUntil(
        [&] {
            // There is no game manager until the course scene is up, so null means "not yet" here.
            // The limit of 1500 steps of 0.02 s is 30 seconds of game time.
            GameManager* g = GameManager::Instance();
            return g && g->GuiManager().UiState() == UIState::AimView;
        },
        1500, 0.02f));
    GameManager* game = GameManager::Instance();
    // The built-in courses are levels 0 and 1, and "My Garden.json" sorts before "oops.json", so
    // the garden is the first level after them.
    EXPECT_EQ(game->level, 2);

    // Putts straight at the hole until it drops.
    Goal* goal = Object::FindObjectOfType<Goal>();
    ASSERT_NE(goal, nullptr);
    for (int shot = 0; shot < 7 && !game->InGoal(); ++shot) {
        Ball* ball = Ball::Instance();
        engine::Vec3 toHole = goal->transform().position() - ball->transform().position();
        // The height difference is dropped, so the putt is aimed along the ground and the distance
        // is the flat one.
        toHole.y = 0;
        const float distance = glm::length(toHole);
        // Strength grows with the distance: 3 units give 0.12 + 0.48 = 0.6, and from 5.5 units on
        // it stays at the full 1. A ball that stops short is putted again from where it lies, up
        // to seven times.
        ball->Hit(toHole / distance, std::min(1.0f, 0.12f + 0.16f * distance));
        // Checked straight after the hit, before any frame is stepped, so the saved game must
        // already exist by the time the first stroke returns.
        if (shot == 0) {
            EXPECT_TRUE(Savable<GameStateData>("course-my_garden.dat").Exists()) << "its own saved game";
        }
        // A shot is over when the ball is in the hole or the game is back at aiming. The result is
        // not checked here, as the loop and the check after it look at the goal.
        rig_.w.StepUntil([&] { return game->InGoal() || game->GuiManager().UiState() == UIState::AimView; }, 1500, 0.02f);
    }
    ASSERT_TRUE(game->InGoal()) << "holed in " << game->CurrentTrackHits();
    // Copied now, because the game manager belongs to the course scene and the number is still
    // needed in the menu.
    const int strokes = game->CurrentTrackHits();
    ASSERT_TRUE(rig_.w.StepUntil([&] { return game->GuiManager().UiState() == UIState::Endscreen_Scoreboard; }, 600, 0.02f));
    Click("NextButton");
    ASSERT_TRUE(rig_.w.StepUntil([&] { return InMenu(); }, 1500, 0.02f)) << "back in the menu";
    rig_.w.Step(2);

    // Its record, in its own file; the built-in courses' files are as they were.
    const auto stored = nlohmann::json::parse(Bytes(engine::DataFolder::File("course-my_garden.records")), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    // One track, so a list with one entry, holding the strokes counted in play.
    EXPECT_EQ(stored["strokes"], nlohmann::json::array({strokes}));
    // Byte for byte, so even writing the same records out again in another form would be noticed.
    EXPECT_EQ(Bytes(recordsDat), recordsBefore);
    EXPECT_EQ(Bytes(rooftopsDat), rooftopsBefore);
    EXPECT_FALSE(fs::exists(engine::DataFolder::File("park.dat")));
    EXPECT_FALSE(Savable<GameStateData>("course-my_garden.dat").Exists()) << "a finished course leaves no saved game";
    Object* best = rig_.Find("MenuCanvas/Carousel/Content/Page3/Ticket/Score");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetComponent<engine::Label>()->text(), std::to_string(strokes)) << "the card shows the record";
}

}  // namespace
