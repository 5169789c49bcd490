// OverviewCamera: the walk along the waypoints, the flight's timing in real time, the
// player's scrubbing, and the camera switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/services/local_game_services.h"
#include "game/achievements/gpgs_ids.h"
#include "game/camera/overview_camera.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

::testing::AssertionResult NearOnPath(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                         << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}
#define EXPECT_ON_PATH_NEAR(...) EXPECT_TRUE(NearOnPath(__VA_ARGS__))

// A follow camera (the main camera) and one track's overview camera over a path. The
// game's time scale is 0 during a flight, as the course controller sets it.
class OverviewTest : public ::testing::Test {
protected:
    // The fields are set before the first step, so the component starts with its path complete;
    // the waypoints are created in flight order. The time scale drops to 0 only after that step,
    // and from then on movement driven by scaled time would stand still and fail the timing
    // checks.
    void Build(std::vector<Vec3> path, float waitAtStart = 1, float speed = 1, float waitAtEnd = 1) {
        w.Build([&] {
            engine::Object* follow = w.Create("FollowCamera");
            follow->SetTag("MainCamera");
            followCamera = follow->AddComponent<engine::Camera>();
            engine::Object* container = w.Create("Waypoints");
            for (const Vec3& p : path) w.Create("Waypoint", container)->transform().SetPosition(p);
            engine::Object* cam = w.Create("OverviewCamera");
            // Off the path and high above it, so the direction to a target never has length zero.
            cam->transform().SetPosition({1, 10, -5});
            overviewCamera = cam->AddComponent<engine::Camera>();
            overview = cam->AddComponent<OverviewCamera>();
            overview->waypointContainer = container;
            overview->waitAtStart = waitAtStart;
            overview->speed = speed;
            overview->waitAtEnd = waitAtEnd;
        });
        w.Step(1);
        stopped.Set([this] { ++stops; });
        OverviewCamera::OnOverviewStopped.Add(stopped);
        engine::Time::timeScale = 0;
    }
    void TearDown() override {
        // The event is static and outlives the fixture, and the handler captures this: left
        // registered, it would be called on a destroyed object. The check covers a test that ended
        // before Build registered it.
        if (stopped.IsRegistered()) OverviewCamera::OnOverviewStopped.Remove(stopped);
    }

    engine::testing::TestWorld w;
    engine::Camera* followCamera = nullptr;
    engine::Camera* overviewCamera = nullptr;
    OverviewCamera* overview = nullptr;
    engine::Handler<> stopped;
    int stops = 0;
};

TEST_F(OverviewTest, ThePointWalksThePolylineAtConstantSpeedAndTheCameraFacesIt) {
    // Includes a repeated waypoint: a segment of length 0 is skipped.
    Build({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    ASSERT_FLOAT_EQ(overview->TotalDistance(), 7);
    overview->StartOverview();
    struct Case {
        float progress;  // distance along the path
        Vec3 target;
    };
    // At 5 the walk uses up the 3 units of the first leg and goes 2 into the second, hence (3, 0,
    // 2).
    const Case cases[] = {
        {0, {0, 0, 0}},
        {2, {2, 0, 0}},  // first segment
        {3, {3, 0, 0}},  // exactly at the corner: the start of the next non-empty segment
        {5, {3, 0, 2}},  // second leg
        {7, {3, 0, 4}},  // the end
        {9, {3, 0, 4}},  // beyond the end: the last waypoint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        // The slider takes a fraction of the path, while TargetProgress returns a distance: 2 / 7
        // here stands for 2 units. Six rows of one frame are 0.1 s, well within the one-second
        // wait, so the flight itself adds nothing.
        overview->SetTargetProgress(c.progress / 7);
        w.Step(1);  // still waiting at the start: only the slider's position counts
        EXPECT_ON_PATH_NEAR(overview->CameraTarget(), c.target);
        const Vec3 toTarget = glm::normalize(c.target - overview->transform().position());
        EXPECT_ON_PATH_NEAR(overview->transform().forward(), toTarget);
    }
}

TEST_F(OverviewTest, FlightRunsInRealTimeThenWaitsAndSwitchesBack) {
    Build({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    EXPECT_FALSE(overviewCamera->enabled()) << "disabled before its first frame";
    overview->StartOverview();
    EXPECT_TRUE(overview->Running());
    EXPECT_TRUE(overviewCamera->enabled());
    EXPECT_FALSE(followCamera->enabled());
    EXPECT_EQ(engine::Camera::main(), overviewCamera);

    // Negative means not seen yet. The limit of 12 s, against some 9 s expected, turns a flight
    // that never ends into a failed assertion instead of an endless loop.
    double moveStart = -1, stoppedAt = -1;
    for (int frame = 0; frame < 12 * 60 && stoppedAt < 0; ++frame) {
        w.Step(1, kFrame);
        if (moveStart < 0 && overview->TargetProgress() > 0) moveStart = engine::Time::realtimeSinceStartup;
        if (stops > 0) stoppedAt = engine::Time::realtimeSinceStartup;
    }
    ASSERT_GT(moveStart, 0);
    ASSERT_GT(stoppedAt, 0);
    const double start = kFrame;  // the frame the flight was opened in
    EXPECT_NEAR(moveStart - start, 1.0, 2 * kFrame) << "waitAtStart";
    // The flight counts as arrived 0.01 short of the end, so at speed 1 it travels 6.99 of the 7
    // units.
    EXPECT_NEAR(stoppedAt - moveStart, 6.99 + 1.0, 3 * kFrame) << "6.99 s of travel, then waitAtEnd";
    EXPECT_GE(overview->TargetProgress(), 7 - 0.01f);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(overview->Running());
    EXPECT_TRUE(followCamera->enabled());
    EXPECT_FALSE(overviewCamera->enabled());
    w.StepSeconds(3);
    EXPECT_EQ(stops, 1) << "nothing runs on afterwards";
}

TEST_F(OverviewTest, ClosingWhileWaitingAtTheStartStopsOnceWithoutMoving) {
    Build({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    overview->StartOverview();
    w.StepSeconds(0.5f);
    overview->StopOverview();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(followCamera->enabled());
    EXPECT_FALSE(overviewCamera->enabled());
    // Runs well past the one-second wait, so a routine left alive would move the point or raise
    // the event again.
    w.StepSeconds(2);
    EXPECT_EQ(overview->TargetProgress(), 0);
    EXPECT_EQ(stops, 1);
    overview->SetTargetProgress(0.5f);
    EXPECT_EQ(overview->TargetProgress(), 0) << "idle: the slider does nothing";
}

TEST_F(OverviewTest, ThePlayerHoldsThePointAndItMovesOnAfterTheResumeDelay) {
    Build({{0, 0, 0}, {10, 0, 0}}, /*waitAtStart=*/0, /*speed=*/1, /*waitAtEnd=*/1);
    overview->StartOverview();
    w.StepSeconds(1);
    overview->StartUserInput();
    overview->SetTargetProgress(0.5f);
    EXPECT_FLOAT_EQ(overview->TargetProgress(), 5);
    w.StepSeconds(2);
    EXPECT_FLOAT_EQ(overview->TargetProgress(), 5) << "held where the player put it";

    overview->StopUserInput();
    w.StepSeconds(1.4f);
    EXPECT_FLOAT_EQ(overview->TargetProgress(), 5) << "still inside the 1.5 s delay";
    w.StepSeconds(0.6f);
    // 2.0 s since the release less the 1.5 s delay leave 0.5 s of travel at speed 1, from 5 to
    // 5.5.
    EXPECT_NEAR(overview->TargetProgress(), 5.5f, 2 * kFrame);

    // Letting go twice without taking hold in between starts a second routine: double speed.
    overview->StartUserInput();
    overview->StopUserInput();
    overview->StopUserInput();
    w.StepSeconds(1.5f);
    // Read when the delay ends, so the following second is travel only: two routines at speed 1
    // give 2 units. The point goes from about 5.5 to 7.5, short of the end at 10, so arrival does
    // not cut the measurement off.
    const float before = overview->TargetProgress();
    w.StepSeconds(1);
    EXPECT_NEAR(overview->TargetProgress() - before, 2.0f, 3 * kFrame);
}

TEST_F(OverviewTest, SingleWaypointFacesItAndStopsAfterBothWaits) {
    Build({{2, 0, 3}});
    EXPECT_EQ(overview->TotalDistance(), 0);
    overview->StartOverview();
    w.Step(1);
    EXPECT_ON_PATH_NEAR(overview->CameraTarget(), {2, 0, 3});
    // With no length to travel only the two waits of 1 s remain: one frame plus 1.9 s is still
    // below 2 s, and 0.2 s more passes it.
    w.StepSeconds(1.9f);
    EXPECT_EQ(stops, 0);
    w.StepSeconds(0.2f);
    EXPECT_EQ(stops, 1);
}

TEST_F(OverviewTest, EachOpeningStartsFromTheFirstWaypointAndCountsTowardsPlanningAhead) {
    engine::testing::TempDataFolder folder;
    // Set up before Build, so the services are in place when the overview camera starts.
    auto& services = w.engine().AddSystem<engine::LocalGameServices>(engine::LocalGameServicesSettings{
        .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
    w.engine().RegisterSystemAs<engine::GameServices>(&services);
    services.SignIn([](bool) {});
    Build({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    // Looks the count up afresh on each call; a missing achievement gives -1, which cannot be
    // mistaken for zero steps.
    auto steps = [&] {
        for (const auto& e : services.Achievements())
            if (e.definition->id == GPGSIds::achievement_planning_ahead) return e.currentSteps;
        ADD_FAILURE() << "no planning-ahead achievement";
        return -1;
    };
    ASSERT_EQ(steps(), 0);
    overview->StartOverview();
    w.StepSeconds(2);
    EXPECT_GT(overview->TargetProgress(), 0.5f);
    overview->StopOverview();
    overview->StartOverview();
    EXPECT_EQ(overview->TargetProgress(), 0);
    w.Step(1);
    EXPECT_ON_PATH_NEAR(overview->CameraTarget(), {0, 0, 0}, 0.05f);
    w.Step(2);
    // Two openings, neither flown to the end: closing early does not take the step back.
    EXPECT_EQ(steps(), 2);
}

}  // namespace
