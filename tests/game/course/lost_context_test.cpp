// The GL context taken away in the middle of a round, as a browser takes a page's WebGL
// context or a phone its app's: the game goes on without drawing, then a fresh context and
// device draw the very picture that was on screen (course meshes, the interface's glyphs
// and images, the shadow map and the ball's reflection all made again from their sources)
// and the round is where it was. Skips without a display (run under xvfb-run).

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "tests/engine/render/picture_window.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

struct Round {
    int track = 0, strokes = 0;
    UIState state = UIState::AimView;
    engine::Vec3 ball{0, 0, 0};
    bool operator==(const Round&) const = default;
};

Round RoundOf(engine::testing::RealCourse& game) {
    return {game.gm().currentTrackId, game.gm().CurrentTrackHits(), game.state(), game.ball().transform().position()};
}

}  // namespace

TEST(LostContext, TheRoundIsDrawnAgainAsItWasOnAFreshContext) {
    std::string why;
    auto window = picture::OpenWindow(kWidth, kHeight, why);
    if (!window) GTEST_SKIP() << why;
    engine::testing::TempDataFolder folder;
    auto freshDevice = [&] {
        auto device = std::make_unique<engine::gl::GlDevice>(engine::gl::GlDeviceOptions{window->es(), {}});
        EXPECT_TRUE(device->ok());
        return device;
    };

    // Medium: hard shadows, no MSAA; High: soft shadows, MSAA and the ball's reflection probe.
    for (int level : {1, 2}) {
        SCOPED_TRACE("quality level " + std::to_string(level));
        engine::testing::RealCourse game(0);
        engine::RenderSystem& renderer = picture::AddRenderer(game.engine(), *window);
        engine::AddUiOverlay(renderer);
        engine::Screen::SetSize(kWidth, kHeight);
        engine::QualitySettings::SetQualityLevel(level);
        ASSERT_TRUE(game.WaitForAim());
        game.Step(10);
        const Round round = RoundOf(game);

        renderer.Invalidate();
        renderer.Render();
        engine::PixelImage before;
        ASSERT_TRUE(renderer.ReadLastFrame(before));

        // Lost, then at once a fresh context: the same frame drawn again.
        renderer.DeviceLost();
        std::string error;
        ASSERT_TRUE(window->RecreateContext(error)) << error;
        renderer.ResetDevice(freshDevice());
        renderer.Render();
        engine::PixelImage after;
        ASSERT_TRUE(renderer.ReadLastFrame(after));
        EXPECT_LE(picture::DifferentPixels(before, after), kWidth * kHeight / 1000) << "the picture on the fresh context";
        if (level == 1) engine::WritePng(std::string(MINIGOLF_LOST_CONTEXT_OUTPUT_DIR) + "/lost-context-after.png", after);

        // Lost for a while: frames go on without drawing and without a picture, the round stays.
        renderer.DeviceLost();
        for (int i = 0; i < 30; ++i) {
            game.Step();
            EXPECT_FALSE(renderer.lastFramePresented());
        }
        engine::PixelImage none;
        EXPECT_FALSE(renderer.ReadLastFrame(none));
        ASSERT_TRUE(window->RecreateContext(error)) << error;
        renderer.ResetDevice(freshDevice());
        game.Step();
        EXPECT_TRUE(renderer.lastFramePresented());
        ASSERT_TRUE(renderer.ReadLastFrame(after));
        EXPECT_LE(picture::DifferentPixels(before, after), kWidth * kHeight / 50) << "the picture half a second later";
        EXPECT_EQ(RoundOf(game), round);

        // And the round goes on: a putt on the new device counts and comes to rest.
        game.Shoot(game.TowardsHole(), 0.2f);
        EXPECT_TRUE(game.RunUntil([&] { return game.Aiming() || game.gm().InGoal(); }));
        EXPECT_EQ(game.gm().CurrentTrackHits(), round.strokes + 1);
        EXPECT_TRUE(renderer.ReadLastFrame(after));
    }
}
