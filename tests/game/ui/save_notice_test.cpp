// The notice a player gets when progress stops reaching the disk: shown by a real failed
// save (a file where the data folder should be), gone by itself, never in the way of a
// touch, and shown again when saving fails after it had worked.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/object.h"
#include "engine/storage/save_health.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/scenes/save_notice_view.h"
#include "game/ui/notice.h"
#include "game/ui/save_notice.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// Only the two known causes are named; any other failure gets the plain sentence without a reason.
TEST(SaveNotice, WordsForEachKindOfFailure) {
    struct Case {
        engine::WriteError kind;
        const char* text;
    };
    const Case cases[] = {
        {engine::WriteError::DiskFull, "Progress can't be saved: the disk is full"},
        {engine::WriteError::ReadOnly, "Progress can't be saved: the disk is read-only"},
        {engine::WriteError::Other, "Progress can't be saved"},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveNotice::MessageFor(c.kind), c.text);
}

TEST(SaveNotice, AFailedSaveIsToldOnceAndAgainAfterASuccess) {
    // The health record is shared by the whole process, so it is cleared here and again at the end
    // to keep this test and others apart.
    engine::SaveHealth::Reset();
    engine::testing::TempDataFolder folder;
    // The temporary stream closes at the end of this statement, which leaves a plain file behind.
    // A path below it can't be created, so every save to it fails for real.
    std::ofstream(folder.File("blocked")) << "a file where the folder should be";
    const Savable<GameStateData> failing(folder.File("blocked") / "park.dat");
    const Savable<GameStateData> working(folder.File("park.dat"));

    engine::testing::TestWorld world;
    auto& ui = world.engine().AddSystem<engine::UISystem>();
    // The notice needs a screen to be laid out on before its centre can be used for the raycast.
    ui.SetScreenSize({1280, 720});
    Notice* notice = nullptr;
    world.Build([&] { notice = scenes::BuildSaveNotice(); });
    world.Step();
    const engine::Object& pill = notice->gameObject();
    auto visible = [&] { return engine::ComputeGroupState(pill).visible; };
    EXPECT_FALSE(visible()) << "nothing to tell yet";

    EXPECT_FALSE(failing.Save(GameStateData{}));
    world.StepSeconds(0.5f);
    EXPECT_TRUE(visible());
    // A file in the folder's place is told in the words for a read-only disk.
    EXPECT_EQ(notice->text->text(), "Progress can't be saved: the disk is read-only");
    // Tested while the notice is visible, when it could actually stand in the way.
    const engine::Vec2 centre = pill.GetComponent<engine::RectTransform>()->ScreenRect().center();
    EXPECT_EQ(ui.Raycast(centre), nullptr) << "the notice never takes a touch";

    EXPECT_FALSE(failing.Save(GameStateData{}));  // the same trouble: no new notice
    world.StepSeconds(4.0f);
    EXPECT_FALSE(visible()) << "gone by itself";
    // Tried once more after the notice has gone, since a failure must not bring it back until a
    // save has worked.
    EXPECT_FALSE(failing.Save(GameStateData{}));
    world.StepSeconds(0.5f);
    EXPECT_FALSE(visible()) << "still the same trouble";

    // Success shows nothing itself; it only makes the next failure news again.
    EXPECT_TRUE(working.Save(GameStateData{}));
    world.StepSeconds(0.5f);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(failing.Save(GameStateData{}));
    world.StepSeconds(0.5f);
    EXPECT_TRUE(visible()) << "failing again after a success is told again";
    engine::SaveHealth::Reset();
}

}  // namespace
