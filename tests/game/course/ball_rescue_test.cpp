// The real course scene putting back a ball the round could not go on from: a saved ball
// that is not over its track, a ball that falls below its track, and a ball that has not
// come to rest 20 s of game time after its shot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/pointer_events.h"
#include "game/ball/hit_button.h"
#include "game/course/ball_rescue.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/scenes/rescue_notice_view.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

using engine::Vec3;
using engine::testing::RealCourse;
using State = GameStateData::State;

namespace {

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "nrbf" / name;
}

Savable<GameStateData> ParkFile() { return Savable<GameStateData>(std::string("park.dat")); }

bool NoticeShown() {
    engine::Object* notice = engine::Object::Find("RescueNotice");
    return notice && notice->activeInHierarchy();
}

Vec3 StartOf(RealCourse& g) {
    return g.gm().tracks[static_cast<std::size_t>(g.gm().currentTrackId)]->GetStart()->transform().position();
}

}  // namespace

// Both fixtures put the ball at x = 119.5 on the fourth park track, where it has no floor:
// it used to fall for ever, and every Continue fell again.
TEST(BallRescue, ASavedBallThatIsNotOverItsTrackStartsTheTrackAgain) {
    struct Row {
        const char* fixture;
        int strokes;  // after the rescue: the replayed shot of a rolling save does not count
    };
    for (const Row& row : {Row{"gs_ontrack_2strokes.dat", 2}, Row{"gs_rolling_073.dat", 1}}) {
        SCOPED_TRACE(row.fixture);
        engine::testing::TempDataFolder folder;
        std::filesystem::copy_file(Fixture(row.fixture), folder.File("park.dat"));
        {  // one game at a time: the next start comes after this one has ended
            RealCourse g(0);
            ASSERT_EQ(g.gm().currentTrackId, 3);
            EXPECT_TRUE(NoticeShown()) << "the player is told why the ball moved";
            // The placed ball settles once more, and that rest is saved.
            ASSERT_TRUE(g.RunUntil([&] {
                return g.Aiming() && glm::distance(ParkFile().Load().BallPosition(), StartOf(g)) < 0.01f;
            }, 5));
            EXPECT_LT(glm::distance(g.ball().transform().position(), StartOf(g)), 0.01f);
            EXPECT_EQ(g.gm().CurrentTrackHits(), row.strokes);
            EXPECT_EQ(engine::Time::timeScale, 1.0f);
            EXPECT_TRUE(g.log().Contains("Ball put back at the start of the track: the saved ball is not over its track"));
            const GameStateData saved = ParkFile().Load();
            EXPECT_EQ(saved.state, State::OnTrack);
            EXPECT_LT(glm::distance(saved.BallPosition(), StartOf(g)), 0.01f);
            EXPECT_EQ(saved.currentTrackHits, row.strokes);
            g.RunUntil([] { return !NoticeShown(); }, 3.0f);
            EXPECT_FALSE(NoticeShown()) << "the notice is short";
        }
        // The next start finds a sound save: no rescue, no notice.
        RealCourse again(0);
        EXPECT_FALSE(NoticeShown());
        ASSERT_TRUE(again.WaitForAim(5));
        EXPECT_FALSE(again.log().Contains("Ball put back"));
    }
}

// Every saved game of the fixtures, as Mono's BinaryFormatter wrote them, played on until the
// ball lies still: the round goes on from a rest on the track, and that rest is what the file
// holds now (the tracks played before it untouched), so the next Continue starts from there.
TEST(BallRescue, EveryFixtureResumesToARestOnItsTrackThatTheFileThenHolds) {
    struct Row {
        const char* fixture;
        int track, strokes;
        std::vector<int> played;  // the strokes of the tracks before it
    };
    const Row rows[] = {
        {"gs_defaults.dat", 0, 0, {}},
        {"gs_start_track5.dat", 5, 0, {3, 2, 4, 3, 5}},
        {"gs_ontrack_2strokes.dat", 3, 2, {2, 3, 4}},
        {"gs_rolling_073.dat", 3, 1, {2, 3, 4}},  // the replayed shot ends off the track: not counted
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        engine::testing::TempDataFolder folder;
        std::filesystem::copy_file(Fixture(row.fixture), folder.File("park.dat"));
        RealCourse g(0);
        // The first frames may offer the shot over the loaded ball before anything moved it:
        // what counts is a rest that the file holds.
        ASSERT_TRUE(g.RunUntil([&] {
            return g.Aiming() && ParkFile().Load().state == State::OnTrack &&
                   glm::distance(ParkFile().Load().BallPosition(), g.ball().transform().position()) < 0.01f;
        }, 30)) << "no rest of the ball was saved";
        g.Step(30);
        ASSERT_TRUE(g.Aiming()) << "it was no rest";
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        const Vec3 ball = g.ball().transform().position();
        engine::RaycastHit floor;
        ASSERT_TRUE(engine::Physics::Raycast(ball, Vec3(0, -1, 0), floor, 1.0f, engine::Layers::kDefaultRaycastMask,
                                             engine::QueryTriggerInteraction::Ignore))
            << "nothing under the ball at (" << ball.x << ", " << ball.y << ", " << ball.z << ")";
        EXPECT_EQ(floor.collider->gameObject().layer(), engine::Layers::NameToLayer("PlayArea"));

        const GameStateData saved = ParkFile().Load();
        EXPECT_EQ(saved.state, State::OnTrack);
        EXPECT_EQ(saved.currentTrackId, row.track);
        EXPECT_EQ(saved.currentTrackHits, row.strokes);
        EXPECT_EQ(g.gm().CurrentTrackHits(), row.strokes);
        EXPECT_LT(glm::distance(saved.BallPosition(), ball), 0.01f) << "the ball moved on after it was saved";
        std::vector<int> played;
        for (int i = 0; i < saved.trackHits.Count(); ++i) played.push_back(saved.trackHits[i]);
        EXPECT_EQ(played, row.played);
    }
}

// A shot, then the ball is found far below its track without having left through the
// track's leaving volume (switched off here, as if the ball had slipped past it): back to
// where it last rested, and the shot does not count.
TEST(BallRescue, ABallBelowItsTrackGoesBackToItsLastRestWithoutTheStroke) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim(5));
    const Vec3 rest = g.ball().transform().position();
    g.Shoot(g.TowardsHole(), 0.1f);
    ASSERT_EQ(g.gm().CurrentTrackHits(), 1);
    g.Step(3);
    Track* track = g.gm().tracks[0].Get();
    track->gameObject().GetComponent<engine::BoxCollider>()->SetEnabled(false);
    g.ball().transform().SetPosition(rest + Vec3(0, -40, 0));
    g.Step();
    EXPECT_TRUE(NoticeShown());
    ASSERT_TRUE(g.WaitForAim(5));
    EXPECT_LT(glm::distance(g.ball().transform().position(), rest), 0.01f);
    EXPECT_EQ(g.gm().CurrentTrackHits(), 0);
    EXPECT_TRUE(g.log().Contains("Ball put back at its last resting spot: the ball fell below its track"));
}

// A ball kept rolling (caught on a moving part, rocking in a pit) is left alone for 20 s of
// game time, then put back; at double speed the 20 s pass in 10.
TEST(BallRescue, ABallAwakeForTwentySecondsOfGameTimeIsPutBack) {
    for (float timeScale : {1.0f, 2.0f}) {
        SCOPED_TRACE(timeScale);
        engine::testing::TempDataFolder folder;
        RealCourse g(0);
        ASSERT_TRUE(g.WaitForAim(5));
        const Vec3 rest = g.ball().transform().position();
        g.Shoot(g.TowardsHole(), 0.05f);
        engine::Time::timeScale = timeScale;
        float rocked = 0;  // game seconds
        auto rock = [&] {
            // Back and forth on the spot: never still long enough to sleep.
            const float phase = std::fmod(rocked, 1.0f) < 0.5f ? 1.0f : -1.0f;
            g.body().SetVelocity(Vec3(0.3f * phase, 0, 0));
            g.Step();
            rocked += RealCourse::kFrame * timeScale;
        };
        while (rocked < 19.5f) rock();
        EXPECT_FALSE(g.log().Contains("Ball put back")) << "not before 20 s";
        EXPECT_EQ(g.gm().CurrentTrackHits(), 1);
        while (rocked < 20.5f && !NoticeShown()) rock();
        EXPECT_TRUE(NoticeShown());
        EXPECT_TRUE(g.log().Contains("Ball put back at its last resting spot: the ball did not come to rest"));
        ASSERT_TRUE(g.WaitForAim(5));
        EXPECT_LT(glm::distance(g.ball().transform().position(), rest), 0.01f);
        EXPECT_EQ(g.gm().CurrentTrackHits(), 0);
        EXPECT_EQ(ParkFile().Load().currentTrackHits, 0);
    }
}

// Without a shot (a resumed ball woken on a spot where it cannot settle) the ball is put
// back all the same, and no stroke is taken off.
TEST(BallRescue, ABallThatNeverSettlesWithoutAShotIsPutBackToo) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim(5));
    const Vec3 rest = g.ball().transform().position();
    float rocked = 0;
    auto rock = [&] {
        const float phase = std::fmod(rocked, 1.0f) < 0.5f ? 1.0f : -1.0f;
        g.body().SetVelocity(Vec3(0.3f * phase, 0, 0));
        g.Step();
        rocked += RealCourse::kFrame;
    };
    while (rocked < 19.5f) rock();
    EXPECT_FALSE(g.log().Contains("Ball put back")) << "not before 20 s";
    while (rocked < 20.5f && !NoticeShown()) rock();
    EXPECT_TRUE(g.log().Contains("Ball put back at its last resting spot: the ball did not come to rest"));
    ASSERT_TRUE(g.WaitForAim(5));
    EXPECT_LT(glm::distance(g.ball().transform().position(), rest), 0.01f);
    EXPECT_EQ(g.gm().CurrentTrackHits(), 0);
}

// Right after a respawn the shot button is offered while the teleported ball settles for a
// moment; a shot released then is taken once the ball lies still, not dropped.
TEST(BallRescue, AShotReleasedWhileARespawnedBallSettlesIsTakenAtItsRest) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim(5));
    g.gm().Respawn();
    ASSERT_TRUE(g.RunUntil([&] { return g.state() == UIState::AimView && !g.body().IsSleeping(); }, 2))
        << "the case needs the shot offered while the ball still moves";
    HitButton* button = engine::Object::FindObjectOfType<HitButton>();
    ASSERT_NE(button, nullptr);
    engine::PointerEventData press;
    button->OnPointerDown(press);
    g.Step(6);  // a short swing of the meter
    ASSERT_FALSE(g.body().IsSleeping()) << "released while the ball still settles";
    button->OnPointerUp(press);
    EXPECT_EQ(g.gm().CurrentTrackHits(), 0);
    ASSERT_TRUE(g.RunUntil([&] { return g.gm().CurrentTrackHits() == 1; }, 3)) << "the press was dropped";
    g.Step(2);
    EXPECT_FALSE(g.body().IsSleeping()) << "the kept shot set the ball going";
    EXPECT_GT(g.ball().LastHitRelativeStrength(), 0.0f) << "with the strength the meter had at the release";
}
