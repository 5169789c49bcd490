// The scoreboard with results of every kind, drawn by the real renderer: each result's par
// mark must be on screen in its colour round its number, and the picture is also written as
// a deutan (red-green colour-blind) player would see it, for the documentation.
// Skips without a display (run under xvfb-run).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/render/picture_window.h"

#include "engine/render/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_overlay.h"
#include "game/scenes/course_interface.h"
#include "game/ui/par_mark.h"
#include "tests/engine/render/render_scene.h"
#include "tests/game/comfort/color_vision.h"
#include "tests/game/ui/course_fixture.h"

namespace {

float Distance(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels of `rect` (screen pixels) within `tolerance` of `color`.
int CountNear(const engine::PixelImage& image, const engine::Rect& rect, engine::Color color, float tolerance) {
    int n = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.yMax()); ++y)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.xMax()); ++x)
            if (Distance(image.At(x, y), color) < tolerance) ++n;
    return n;
}

TEST(ScoreboardPicture, ResultsShowTheirShapesInTheirColours) {
    std::string why;
    auto window = picture::OpenWindow(1280, 720, why);
    if (!window) GTEST_SKIP() << why;
    {
        // Nine par-3 tracks played: eagle, birdie, par, bogey, double bogey, ...
        testing_course::CourseFixture course({3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 5, 3, 3, 4, 3, 3});
        auto& renderer = picture::AddRenderer(course.world.engine(), *window);
        engine::InstallUi(course.world.engine());
        render_scene::BuildCourseScene(10);
        const int strokes[] = {1, 2, 3, 4, 5, 3, 2, 4, 3};
        Scoreboard& board = course.game->scoreboard;
        for (int i = 0; i < 9; ++i) board.UpdateValues(course.game->tracks, i, strokes[i]);
        course.game->guiManager.TransitionTo(UIState::AimView);
        course.game->SetScoreboardVisible(true);
        course.world.Step(30);  // past the pop-in

        engine::PixelImage image;
        ASSERT_TRUE(renderer.ReadLastFrame(image));
        struct Row {
            int cell;
            engine::Color color;
            ParMarkShape shape;
        };
        const Row rows[] = {
            {0, scenes::kScoreGood, ParMarkShape::DoubleCircle},
            {1, scenes::kScoreGood, ParMarkShape::Circle},
            {3, scenes::kScoreBad, ParMarkShape::Square},
            {4, scenes::kScoreBad, ParMarkShape::DoubleSquare},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.cell);
            engine::Object* mark = board.scoreboardCells[static_cast<std::size_t>(r.cell)]->FindChild("Mark");
            EXPECT_EQ(ShownParMark(mark), r.shape);
            const engine::Rect area = mark->GetComponent<engine::RectTransform>()->ScreenRect();
            const engine::Rect number =
                board.scoreboardCells[static_cast<std::size_t>(r.cell)]->GetChild(0)->GetComponent<engine::RectTransform>()->ScreenRect();
            // The outline lies round the number: its colour in the mark's area beyond the digit's box.
            const int inMark = CountNear(image, area, r.color, 0.25f);
            const int inDigit = CountNear(image, number.Intersect(area), r.color, 0.25f);
            EXPECT_GT(inMark, inDigit + 20) << "the shape's outline is drawn";
        }
        const engine::Rect par = board.scoreboardCells[2]->FindChild("Mark")->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_EQ(CountNear(image, par, scenes::kScoreGood, 0.25f) + CountNear(image, par, scenes::kScoreBad, 0.25f), 0)
            << "par has no mark";

        const std::filesystem::path out(MINIGOLF_COMFORT_OUTPUT_DIR);
        EXPECT_TRUE(engine::WritePng(out / "scoreboard-marks.png", image));
        engine::PixelImage deutan = image;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const engine::Color c = color_vision::Simulate(image.At(x, y), color_vision::Vision::Deutan);
                std::uint8_t* p = &deutan.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
                p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
                p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
                p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            }
        EXPECT_TRUE(engine::WritePng(out / "scoreboard-marks-deutan.png", deutan));
    }
}

}  // namespace
