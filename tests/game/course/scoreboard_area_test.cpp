// Holding any of the counters (HOLE, STROKES, PAR) in the real course scene shows the
// scoreboard: the press area covers the whole panel.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ball/access_scoreboard_area.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

using engine::testing::RealCourse;

TEST(ScoreboardArea, EveryCounterOfThePanelIsInsideThePressArea) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim(5));
    g.Step(30);  // the heads-up display has come in
    for (const char* column : {"HOLE", "STROKES", "PAR"}) {
        SCOPED_TRACE(column);
        engine::Object* counter = engine::Object::Find(column);
        ASSERT_NE(counter, nullptr);
        const engine::Vec2 centre = counter->GetComponent<engine::RectTransform>()->ScreenRect().center();
        engine::Object* hit = engine::UISystem::Current()->Raycast(centre);
        ASSERT_NE(hit, nullptr);
        EXPECT_NE(hit->GetComponent<AccessScoreboardArea>(), nullptr) << "hit " << hit->name();
    }
}
