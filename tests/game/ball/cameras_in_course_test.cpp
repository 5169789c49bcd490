// The cameras with the course controller: the follow rig's pointer line at a rest in the
// goal, and the overview flight driven through the controller and its slider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/render/camera.h"
#include "game/camera/overview_camera.h"
#include "game/course/goal.h"
#include "game/scenery/cover_fade.h"
#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;
using engine::Vec3;

TEST(FollowInCourse, RestInTheGoalEnablesZoomButKeepsThePointerLineHidden) {
    BallStage s;
    EXPECT_TRUE(s.pointerLine->enabled()) << "shown at the rest at the start";
    EXPECT_TRUE(s.follow->ZoomEnabled());
    s.ball->Hit(s.rig->transform().forward(), 0.3f);
    EXPECT_FALSE(s.pointerLine->enabled());
    s.Step(3);
    EXPECT_FALSE(s.follow->ZoomEnabled());
    Goal::OnGoal.Raise();  // the ball rolls into the cup
    ASSERT_TRUE(s.gm->InGoal());
    ASSERT_TRUE(s.StepUntilAsleep());
    EXPECT_TRUE(s.follow->ZoomEnabled());
    EXPECT_FALSE(s.pointerLine->enabled());
}

// The aim line ends where the aim first meets a border (or an obstacle), not past it.
TEST(FollowInCourse, ThePointerLineEndsAtTheFirstBorderOnTheAim) {
    BallStage s;
    s.pointerLine->SetPositions({{0, 0.005f, 0.12f}, {0, 0.005f, 0.9f}});
    s.Box("Border", {0, 0.15f, 0.55f}, {2, 0.3f, 0.1f}, 0, "Border");  // its face at z = 0.5
    s.Box("Goal", {0.5f, 0.05f, 0.25f}, {0.2f, 0.2f, 0.2f}, 0, "Goal", true);  // a trigger: no stop
    struct Case {
        float yaw;    // of the aim, degrees
        float reach;  // expected end of the line along the aim
    };
    const Case cases[] = {
        {0, 0.5f},                                  // straight at the border
        {40, 0.5f / std::cos(40 * engine::math::kDeg2Rad)},  // slanting: farther, still at its face
        {180, 0.9f},                                // away from it: the whole line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        s.rig->transform().SetRotation(engine::math::Euler(0, c.yaw, 0));
        s.Step(1);
        ASSERT_TRUE(s.pointerLine->enabled());
        EXPECT_NEAR(s.pointerLine->positions.back().z, std::min(c.reach, 0.9f), 0.01f);
        EXPECT_EQ(s.pointerLine->positions.front().z, 0.12f);
    }
}

// In the cup the ball lies below the floor with the cup's wall between it and the camera:
// the camera keeps its distance instead of diving into the cup after the ball. A tunnel's
// roof on that line fades rather than pulling the camera in. Out of the cup an ordinary
// wall there pulls it in, which shows the wall is on its line.
TEST(FollowInCourse, TheCameraKeepsItsDistanceFromABallInTheCupOrUnderARoof) {
    struct Case {
        const char* what;
        bool inGoal, roof, keeps;
    };
    for (const Case& c : {Case{"a wall, on the fairway", false, false, false}, Case{"a wall, in the goal", true, false, true},
                          Case{"a tunnel's roof", false, true, true}}) {
        SCOPED_TRACE(c.what);
        BallStage s;
        s.rig->transform().SetRotation(engine::math::Identity());
        s.Step(1);
        engine::Transform& cam = s.follow->FollowCamera()->transform();
        const Vec3 ball = s.ballObject->transform().position();
        const float distance = glm::distance(cam.position(), ball);
        ASSERT_GT(distance, 0.8f);
        const Vec3 mid = (cam.position() + ball) * 0.5f;
        if (c.inGoal) {
            Goal::OnGoal.Raise();
            ASSERT_TRUE(s.gm->InGoal());
        }
        s.Box("InTheWay", mid, {3, 0.6f, 0.05f}, c.roof ? engine::Layers::Define(kCoverLayer) : 0, c.roof ? "Untagged" : "Border");
        s.Step(2);
        const float now = glm::distance(cam.position(), s.ballObject->transform().position());
        if (c.keeps)
            EXPECT_NEAR(now, distance, 0.01f);
        else
            EXPECT_LT(now, 0.6f * distance);
    }
}

// At the lowest tilt the camera would sit behind a wall close behind the ball: it is pulled
// in along its line to the ball (so the ball keeps its place on the screen) and lets itself
// out again once nothing is behind it.
TEST(FollowInCourse, TheCameraStaysOnTheBallsSideOfAWallBehindIt) {
    BallStage s;
    engine::Object* wall = s.Box("Border", {0, 0.3f, -0.6f}, {3, 0.6f, 0.1f}, 0, "Border");  // face at z = -0.55
    s.rig->transform().SetRotation(engine::math::Identity());
    engine::Transform& cam = s.follow->FollowCamera()->transform();
    const Vec3 ball = s.ballObject->transform().position();
    const float distance = s.follow->CameraDistance();
    ASSERT_GT(distance, 0.8f);
    const float aimOffBall = glm::dot(cam.forward(), glm::normalize(ball - cam.position()));
    s.follow->Drag({0, -2});  // all the way down to the lowest tilt
    s.Step(1);
    const Vec3 pulled = cam.position();
    EXPECT_GT(pulled.z, -0.55f) << "in front of the wall's face";
    EXPECT_LT(glm::distance(pulled, ball), distance - 0.3f);
    // Still on its line to the ball: the ball stays where it was on the screen.
    EXPECT_NEAR(glm::dot(cam.forward(), glm::normalize(ball - pulled)), aimOffBall, 1e-4f);

    wall->SetActive(false);
    s.Step(200);
    EXPECT_NEAR(glm::distance(cam.position(), s.ballObject->transform().position()), distance, 0.01f);
}

TEST(OverviewInCourse, FlightMovesTheSliderAndTheSliderMovesThePoint) {
    BallStage s;
    OverviewCamera* overview = nullptr;
    engine::Slider* slider = nullptr;
    s.w.Build([&] {
        engine::Object* container = engine::Object::Create("Waypoints");
        for (const Vec3& p : {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 0, 4)})
            engine::Object::Create("Waypoint", container)->transform().SetPosition(p);
        engine::Object* cam = engine::Object::Create("OverviewCamera");
        cam->transform().SetPosition({0, 8, -4});
        cam->AddComponent<engine::Camera>();
        overview = cam->AddComponent<OverviewCamera>();
        overview->waypointContainer = container;
        slider = engine::ui::CreateSlider("OverviewSlider", s.slider->gameObject().parent(),
                                          {0, -600}, {600, 64});
    });
    s.track->overviewCamera = overview;
    s.gm->overviewSlider = slider;
    // The scene's binding: the slider's changes go back to the controller.
    slider->onValueChanged.AddListener([&](float) { s.gm->SetOverviewProgress(); });
    s.Step(1);

    s.gm->Overview(true);
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::OverviewOverAimView);
    EXPECT_EQ(engine::Time::timeScale, 0);
    s.w.StepSeconds(3.5f);  // 1 s at the start, then 2.5 of 7 units
    EXPECT_NEAR(overview->TargetProgress(), 2.5f, 0.05f);
    EXPECT_NEAR(slider->value(), overview->TargetProgress() / 7, 1e-4f) << "the slider follows the point";

    s.gm->StartOverviewUserInput();
    slider->SetValue(0.5f);  // the player drags it to the middle
    EXPECT_FLOAT_EQ(overview->TargetProgress(), 3.5f);
    s.Step(1);
    EXPECT_NEAR(overview->CameraTarget().z, 0.5f, 1e-4f);
    EXPECT_NEAR(overview->CameraTarget().x, 3, 1e-4f);
    s.gm->StopOverviewUserInput();

    ASSERT_TRUE(s.w.StepUntil([&] { return !overview->Running(); }, 60 * 10));
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::AimView);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

}  // namespace
