// The replay of the last shot in the real course scenes: shots played through the game on
// tracks taken from the current course data, replayed from the recorder's path, on the goal
// screen and after a restart of the game. The round must be exactly as it was afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/background_writer.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/replay/replay_player.h"
#include "game/replay/shot_recorder.h"
#include "game/scenes/track_kit/course_parser.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Vec3;
using engine::testing::RealCourse;
using State = GameStateData::State;

constexpr float kCentimetre = 0.01f;

int TrackCount(int course) {
    const auto parsed = game::trackkit::LoadCourseFile(std::filesystem::path(MINIGOLF_CONTENT_DIR) / "courses" /
                                                       (course == 0 ? "park.json" : "rooftops.json"));
    return parsed.ok() ? static_cast<int>(parsed.course->tracks.size()) : 0;
}

/// A saved game that starts `track`, the tracks before it played at par 3.
void StartAt(int course, int track) {
    GameStateData start;
    start.currentTrackId = track;
    for (int t = 0; t < track; ++t) start.trackHits.Add(3);
    Savable<GameStateData>(std::string(GameManager::saveLocation[static_cast<std::size_t>(course)])).Save(start);
}

ReplayPlayer* Player() { return engine::Object::FindObjectOfType<ReplayPlayer>(); }

std::optional<std::vector<std::uint8_t>> Bytes(const engine::testing::TempDataFolder& folder, const char* name) {
    engine::BackgroundWriter::Wait();  // the saved game is written on the writer thread
    return engine::ReadFileBytes(folder.File(name));
}

struct Snapshot {
    UIState state;
    int track, strokes;
    bool inGoal;
    Vec3 ball;
    bool sleeping;
    float timeScale;
};

Snapshot Take(RealCourse& g) {
    return {g.state(), g.gm().currentTrackId, g.gm().CurrentTrackHits(), g.gm().InGoal(),
            g.ball().transform().position(), g.body().IsSleeping(), engine::Time::timeScale};
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.track, b.track);
    EXPECT_EQ(a.strokes, b.strokes);
    EXPECT_EQ(a.inGoal, b.inGoal);
    EXPECT_EQ(a.ball, b.ball) << "the real ball never moves";
    EXPECT_EQ(a.sleeping, b.sleeping);
    EXPECT_EQ(a.timeScale, b.timeScale);
}

/// Plays the offered replay to its end; the replay ball's place on its last path sample.
Vec3 PlayToTheEnd(RealCourse& g, float speed) {
    ReplayPlayer* player = Player();
    if (player->Speed() != speed) player->ToggleSpeed();
    player->Play();
    EXPECT_TRUE(player->Playing());
    EXPECT_EQ(engine::Camera::main(), player->ReplayCamera()) << "seen from the replay's own camera";
    EXPECT_FALSE(g.ball().gameObject().GetComponent<engine::MeshRenderer>()->enabled()) << "one ball on screen";
    std::optional<Vec3> end;
    g.RunUntil([&] {
        if (player->AtEnd() && !end) end = player->ReplayBallPosition();
        return !player->Playing();
    }, 60);
    EXPECT_FALSE(player->Playing()) << "the replay ends by itself after the path";
    EXPECT_TRUE(g.ball().gameObject().GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_NE(engine::Camera::main(), player->ReplayCamera()) << "the camera of play is back";
    return end.value_or(Vec3(1e9f));
}

struct PlayedShot {
    int track;
    Vec3 rest;
};

// One shot towards the hole; a shot that leaves the track (or rests off the play area) is
// taken again softer, so that the rest is where the shot itself ended.
std::optional<Vec3> ShootAndRest(RealCourse& g) {
    bool respawned = false;
    engine::Handler<Vec3, engine::Quat> onRespawn([&](Vec3, engine::Quat) { respawned = true; });
    GameManager::OnRespawn.Add(onRespawn);
    std::optional<Vec3> rest;
    for (float strength : {0.35f, 0.2f, 0.1f}) {
        respawned = false;
        g.Shoot(g.TowardsHole(), strength);
        const bool settled = g.RunUntil([&] {
            return g.body().IsSleeping() && !ShotRecorder::Instance()->Recording() && g.state() != UIState::RollingView;
        }, 30);
        if (settled && !respawned) {
            rest = g.ball().transform().position();
            break;
        }
        if (!g.RunUntil([&] { return g.Aiming() || g.state() == UIState::IntermediateScreen; })) break;
        if (g.state() != UIState::AimView) break;
    }
    GameManager::OnRespawn.Remove(onRespawn);
    return rest;
}

TEST(Replay, EndsAtTheRealRestOnSeveralTracksAndAfterARestart) {
    int replayed = 0;
    for (int course : {0, 1}) {
        const int tracks = TrackCount(course);
        ASSERT_GT(tracks, 2);
        for (int track : course == 0 ? std::vector<int>{0, tracks / 3, 2 * tracks / 3} : std::vector<int>{tracks / 2}) {
            SCOPED_TRACE("course " + std::to_string(course) + " track " + std::to_string(track));
            engine::testing::TempDataFolder folder;
            StartAt(course, track);
            std::optional<Vec3> rest;
            {
                RealCourse g(course);
                ASSERT_TRUE(g.WaitForAim());
                rest = ShootAndRest(g);
                ASSERT_TRUE(rest) << "no shot came to rest on the track";
                if (g.state() != UIState::AimView) continue;  // holed: the goal screen has its own test
                ASSERT_TRUE(Player()->Offered());

                const Snapshot before = Take(g);
                const auto saved = Bytes(folder, GameManager::saveLocation[static_cast<std::size_t>(course)].data());
                g.log().Clear();
                const Vec3 end = PlayToTheEnd(g, track % 2 ? 0.5f : 1.0f);
                ASSERT_GT(glm::distance(*rest, ShotRecorder::Instance()->LastShot()->start), 0.2f) << "a real shot";
                EXPECT_LT(glm::distance(end, *rest), kCentimetre);
                ExpectSame(before, Take(g));
                EXPECT_FALSE(g.log().Has(engine::LogLevel::Info, "Saving")) << "a replay saves nothing";
                EXPECT_EQ(saved, Bytes(folder, GameManager::saveLocation[static_cast<std::size_t>(course)].data()));
                EXPECT_TRUE(Player()->Offered()) << "and can be watched again";
            }
            // The game is left and started again: the saved game puts the ball back, and the
            // shot that brought it there is still on offer.
            RealCourse again(course);
            ASSERT_TRUE(again.WaitForAim());
            ASSERT_TRUE(Player()->Offered());
            EXPECT_LT(glm::distance(PlayToTheEnd(again, 1.0f), *rest), kCentimetre);
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 3) << "too few tracks gave a shot that stayed on them";
}

TEST(Replay, OnTheGoalScreenATapEndsItAndTheScreenStaysAsItWas) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim());
    ASSERT_TRUE(g.PuttUntilHoled()) << "the first track was not holed";
    ASSERT_EQ(g.state(), UIState::IntermediateScreen);
    ASSERT_TRUE(g.gm().InGoal());
    ASSERT_TRUE(Player()->Offered());

    const Snapshot before = Take(g);
    const auto saved = Bytes(folder, "park.dat");
    Player()->Play();
    ASSERT_TRUE(Player()->Playing());
    g.Step(1);
    g.Step(9);
    ASSERT_TRUE(Player()->Playing());
    // A tap anywhere ends the replay, and only the replay.
    const engine::Vec2 middle = engine::UiScreen::size * 0.5f;
    engine::InputSystem::Current()->Push(engine::InputEvent::TouchDown(0, middle));
    g.Step();
    engine::InputSystem::Current()->Push(engine::InputEvent::TouchUp(0, middle));
    g.Step(2);
    EXPECT_FALSE(Player()->Playing());
    ExpectSame(before, Take(g));
    EXPECT_EQ(saved, Bytes(folder, "park.dat"));
    EXPECT_TRUE(Player()->Offered()) << "the goal screen still offers it";
}

}  // namespace
