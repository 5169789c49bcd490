// The thumb controls of the real course scene laid out for the player's hand and chosen
// shot button size, and worked by fingers at the places they moved to.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/storage/preferences.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/gui_manager.h"
#include "tests/game/comfort/course_scene_rig.h"

namespace {

using comfort_rig::CourseSceneRig;
using engine::Rect;

// The controls that move to the other side, by the names the course scene gives them. The
// scoreboard press area lies over the counters ("Info") and goes where they go.
const char* const kMirrored[] = {"HitButton", "Strength", "Info", "PauseButton", "OverviewButton"};

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.xMax() <= outer.xMax() + 0.5f && inner.y >= outer.y - 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

void ExpectMirrored(const Rect& right, const Rect& left, float width, const std::string& what) {
    EXPECT_NEAR(left.x, width - right.xMax(), 1.0f) << what;
    EXPECT_NEAR(left.y, right.y, 1.0f) << what;
    EXPECT_NEAR(left.width, right.width, 1.0f) << what;
}

TEST(HandLayout, LeftHandedMirrorsTheShotButtonSliderRotateControlsAndScoreboardArea) {
    for (const engine::Vec2 screen : {engine::Vec2{1280, 720}, engine::Vec2{1080, 2340}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        CourseSceneRig rig(screen);
        ASSERT_TRUE(rig.Load());
        std::map<std::string, Rect> right;
        for (const char* name : kMirrored) right[name] = rig.RectOf(name);
        const Rect rotateLeft = rig.RectOf("RotateLeftButton"), rotateRight = rig.RectOf("RotateRightButton");
        EXPECT_GT(right["HitButton"].center().x, rig.width() / 2) << "right-handed: the shot on the right";

        ComfortSettings::SetLeftHanded(true);  // from the pause menu: laid out again at once
        rig.w.Step(1);
        for (const char* name : kMirrored) ExpectMirrored(right[name], rig.RectOf(name), rig.width(), name);
        // The pair swaps sides but keeps its order: the left arrow stays on the left.
        const Rect mirroredLeft = rig.RectOf("RotateLeftButton"), mirroredRight = rig.RectOf("RotateRightButton");
        ExpectMirrored(rotateRight, mirroredLeft, rig.width(), "RotateLeftButton");
        ExpectMirrored(rotateLeft, mirroredRight, rig.width(), "RotateRightButton");
        EXPECT_LT(mirroredLeft.x, mirroredRight.x);
        EXPECT_LT(rig.RectOf("HitButton").center().x, rig.width() / 2);
        EXPECT_TRUE(Inside(rig.RectOf("ScoreboardArea"), rig.RectOf("Info")));

        ComfortSettings::SetLeftHanded(false);
        rig.w.Step(1);
        for (const char* name : kMirrored) EXPECT_EQ(rig.RectOf(name), right[name]) << name << " back where it was";
    }
}

TEST(HandLayout, TheMirroredControlsWorkWhereTheyAre) {
    CourseSceneRig rig;
    engine::Preferences::SetInt("leftHanded", 1);  // as stored by an earlier run
    ASSERT_TRUE(rig.Load());
    const Rect board = rig.RectOf("ScoreboardArea");
    ASSERT_GT(board.center().x, rig.width() / 2) << "the counters are top right";

    rig.w.TouchDown(board.center());
    rig.w.Step(2, 0.02f);
    EXPECT_EQ(rig.game->GuiManager().UiState(), UIState::ScoreboardOverAimView) << "held: the scoreboard shows";
    rig.w.TouchUp(board.center());
    rig.w.Step(2, 0.02f);
    EXPECT_EQ(rig.game->GuiManager().UiState(), UIState::AimView);

    const Rect shot = rig.RectOf("HitButton");
    ASSERT_LT(shot.center().x, rig.width() / 2) << "the shot is bottom left";
    rig.w.TouchDown(shot.center());
    rig.w.Step(10, 0.02f);
    rig.w.TouchUp(shot.center());
    rig.w.Step(2, 0.02f);
    EXPECT_EQ(rig.game->CurrentTrackHits(), 1) << "the shot button at its mirrored place shoots";
}

TEST(HandLayout, ShotButtonSizesGrowAboutTheCornerAndTheSliderStaysAboveIt) {
    struct Row {
        ShotButtonSize size;
        float scale;  // side against the medium button
    };
    const Row rows[] = {
        {ShotButtonSize::Small, 0.78f},
        {ShotButtonSize::Medium, 1.0f},  // as built
        {ShotButtonSize::Large, 1.3f},
    };
    CourseSceneRig rig;
    ASSERT_TRUE(rig.Load());
    const Rect medium = rig.RectOf("HitButton");
    const float gap = rig.RectOf("Strength").y - medium.yMax();
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.size));
        ComfortSettings::SetButtonSize(r.size);
        rig.w.Step(1);
        const Rect shot = rig.RectOf("HitButton");
        EXPECT_NEAR(shot.width, medium.width * r.scale, 1.0f);
        EXPECT_NEAR(shot.height, medium.height * r.scale, 1.0f);
        EXPECT_NEAR(shot.xMax(), medium.xMax(), 1.0f) << "the corner stays put";
        EXPECT_NEAR(shot.y, medium.y, 1.0f);
        EXPECT_NEAR(rig.RectOf("Strength").y - shot.yMax(), gap, 1.0f) << "the slider just above the button";
        EXPECT_GE(shot.x, 0);
        EXPECT_LE(shot.xMax(), rig.width());
    }
}

}  // namespace
