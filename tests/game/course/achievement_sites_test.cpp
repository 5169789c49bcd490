// The achievements the course itself grants, earned in the real course scene as a player
// earns them: a real putt that drops into the cup (the one-stroke ones), and leaving for the
// menu from the pause menu (the quitting one). Each row starts the game from a saved game on
// the track it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/object.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/button.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/scenes/track_kit/course_parser.h"
#include "game/scenes/track_kit/track_blueprint.h"
#include "game/ui/pause.h"
#include "tests/support/cup_approach.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

using engine::Vec3;
using engine::testing::RealCourse;
namespace kit = game::trackkit;

namespace {

const char* const kCourseFiles[] = {"park.json", "rooftops.json"};

kit::CourseDef Course(int level) {
    kit::CourseResult parsed =
        kit::LoadCourseFile(std::filesystem::path(MINIGOLF_CONTENT_DIR) / "courses" / kCourseFiles[level]);
    EXPECT_TRUE(parsed.ok());
    return parsed.ok() ? std::move(*parsed.course) : kit::CourseDef{};
}

/// A saved game that starts the course on `track`, the tracks before it played.
void SaveStartOn(int level, int track) {
    GameStateData saved;
    saved.currentTrackId = track;
    for (int i = 0; i < track; ++i) saved.trackHits.Add(3);
    saved.state = GameStateData::State::Start;
    ASSERT_TRUE(Savable<GameStateData>(GameManager::saveLocation[static_cast<std::size_t>(level)]).Save(saved));
}

struct Earned {
    bool chicken = false, efficient = false, noAmbitions = false;
    int volcanoSteps = 0;
};

Earned EarnedIn(RealCourse& g) {
    Earned e;
    for (const engine::AchievementEntry& a : g.services().Achievements()) {
        const std::string& id = a.definition->id;
        if (id == GPGSIds::achievement_chicken_whisperer) e.chicken = a.unlocked;
        if (id == GPGSIds::achievement_efficient_golfer) e.efficient = a.unlocked;
        if (id == GPGSIds::achievement_no_ambitions) e.noAmbitions = a.unlocked;
        if (id == GPGSIds::achievement_volcanologist) e.volcanoSteps = a.currentSteps;
    }
    return e;
}

/// Puts the resting ball half a metre short of the cup on a clear level line and putts it
/// in; false when the track has no such line or the ball did not drop.
bool PuttInFromClose(RealCourse& g, const kit::CourseDef& course) {
    const kit::TrackBlueprint bp = kit::BuildTrackBlueprint(course, g.gm().currentTrackId);
    const std::optional<Vec3> from =
        engine::testing::ClearApproach(bp.holeCenter, course.kit.holeRadius, course.kit.ballRadius, 0.5f);
    if (!from) return false;
    g.gm().Respawn(*from, engine::Quat(1, 0, 0, 0));
    if (!g.WaitForAim(10)) return false;
    g.Shoot(g.TowardsHole(), 0.12f);
    return g.RunUntil([&] { return g.gm().InGoal() && g.state() == UIState::ParMessage; }, 15);
}

int FirstTrackWithParAtLeast(int level, int par) {
    const kit::CourseDef course = Course(level);
    for (int t = 0; t < static_cast<int>(course.tracks.size()); ++t)
        if (t != 10 && t != 14 && kit::BuildTrackBlueprint(course, t).par >= par) return t;
    return -1;
}

}  // namespace

TEST(AchievementSites, OneStrokeAchievementsComeFromARealHoleInOneOnTheirTrack) {
    struct Row {
        const char* what;
        int level, track;
        bool firstPutt;  // a putt away from the cup first: the drop is the second stroke
        bool chicken;
        int volcanoSteps;
    };
    const int parThree = FirstTrackWithParAtLeast(0, 3);
    ASSERT_GE(parThree, 0) << "no park track has a par of 3 or more";
    const Row rows[] = {
        {"park 15 in one", 0, 14, false, true, 0},
        {"park 11 in one", 0, 10, false, false, 1},
        {"park 15 in two", 0, 14, true, false, 0},
        {"rooftops 15 in one", 1, 14, false, false, 0},
        {"a par-3 park track in one", 0, parThree, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::testing::TempDataFolder folder;
        SaveStartOn(row.level, row.track);
        const kit::CourseDef course = Course(row.level);
        RealCourse g(row.level);
        ASSERT_TRUE(g.WaitForAim(10));
        ASSERT_EQ(g.gm().currentTrackId, row.track);
        if (row.firstPutt) {
            g.Shoot(-g.TowardsHole(), 0.03f);
            ASSERT_TRUE(g.WaitForAim(20));
        }
        ASSERT_TRUE(PuttInFromClose(g, course)) << "the putt did not drop";
        g.Step(2);
        const int strokes = row.firstPutt ? 2 : 1;
        EXPECT_EQ(g.gm().CurrentTrackHits(), strokes);
        const Earned e = EarnedIn(g);
        EXPECT_EQ(e.chicken, row.chicken);
        EXPECT_EQ(e.volcanoSteps, row.volcanoSteps);
        EXPECT_EQ(e.efficient, strokes == 1 && kit::BuildTrackBlueprint(course, row.track).par >= 3);
    }
}

TEST(AchievementSites, QuittingOnTheLastTrackFromThePauseMenuHasNoAmbitions) {
    for (const auto& [track, expected] : {std::pair{17, true}, std::pair{16, false}}) {
        SCOPED_TRACE(testing::Message() << "quitting on park track " << track + 1);
        engine::testing::TempDataFolder folder;
        SaveStartOn(0, track);
        RealCourse g(0);
        ASSERT_TRUE(g.WaitForAim(10));
        g.gm().Pause(true);
        Pause* pause = nullptr;
        ASSERT_TRUE(g.RunUntil([&] { return (pause = engine::Object::FindObjectOfType<Pause>()) != nullptr; }, 2));
        g.Step(3);  // the menu has started
        pause->ShowMainMenuConfirmation();
        g.Step(2);
        pause->acceptButton->onClick.Invoke();
        g.Step(3);
        EXPECT_TRUE(g.log().Contains("TicketMainMenu") || engine::SceneManager::IsLoaded("TicketMainMenu"))
            << "not on the way to the menu";
        EXPECT_EQ(EarnedIn(g).noAmbitions, expected);
    }
}

// The identifiers the game reports and the ones the game-services client knows must be the
// same sixteen, under the same names: a report under an identifier the client does not know
// is dropped with no more than a warning.
TEST(AchievementSites, EveryGameIdentifierIsDefinedForTheClientAndNoOtherIs) {
    std::ifstream header(std::filesystem::path(MINIGOLF_SOURCE_DIR) / "game" / "achievements" / "gpgs_ids.h");
    ASSERT_TRUE(header) << "gpgs_ids.h";
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    std::map<std::string, std::string> inGame;  // name -> identifier
    // Lines of the form: inline constexpr const char* achievement_NAME = "ID";
    const std::string lead = "constexpr const char* ";
    for (std::size_t at = source.find(lead); at != std::string::npos; at = source.find(lead, at + 1)) {
        const std::size_t name = at + lead.size(), equals = source.find(" = \"", name);
        const std::size_t close = equals == std::string::npos ? equals : source.find('"', equals + 4);
        if (close == std::string::npos) break;
        inGame[source.substr(name, equals - name)] = source.substr(equals + 4, close - equals - 4);
    }
    // The reading above sees what the game compiles.
    ASSERT_EQ(inGame["achievement_vip"], GPGSIds::achievement_vip);
    ASSERT_EQ(inGame["achievement_efficient_golfer"], GPGSIds::achievement_efficient_golfer);

    std::map<std::string, std::string> defined;
    for (const engine::AchievementDefinition& d :
         engine::LoadAchievementDefinitions(std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json")) {
        EXPECT_TRUE(defined.emplace(d.name, d.id).second) << d.name << " is defined twice";
    }
    EXPECT_EQ(inGame.size(), 16u);
    for (const auto& [name, id] : inGame) {
        const auto found = defined.find(name);
        if (found == defined.end()) ADD_FAILURE() << name << " is not in achievements.json";
        else EXPECT_EQ(found->second, id) << name;
    }
    for (const auto& [name, id] : defined)
        EXPECT_TRUE(inGame.count(name)) << name << " (" << id << ") is defined but the game has no such identifier";
}
