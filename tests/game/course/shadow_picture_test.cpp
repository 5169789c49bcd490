// The sun's shadows on the fairway of each course's first track, drawn by the real renderer
// with the camera turned round the track in steps: a shadow map that does not fit the view
// (or a bias that is off) shows as stripes and ghost copies on the open fairway. Compared
// with the same views drawn without shadows, the fairway's fine-grained luminance variance
// must stay where it was. Skips without a display (run under xvfb-run).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/registry.h"
#include "engine/render/screen.h"
#include "tests/engine/render/picture_window.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 960, kHeight = 540;

float Luma(const engine::PixelImage& image, int x, int y) {
    const engine::Color c = image.At(x, y);
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Luminance variance inside a 5x5 patch: stripes and speckles raise it, a smooth surface
// (lit or evenly shadowed) keeps it near zero.
float PatchVariance(const engine::PixelImage& image, int cx, int cy) {
    float sum = 0, sum2 = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const float l = Luma(image, x, y);
            sum += l;
            sum2 += l * l;
        }
    const float mean = sum / 25;
    return std::max(0.0f, sum2 / 25 - mean * mean);
}

struct ViewResult {
    float withShadows = 0, without = 0;  // mean patch variance over the fairway points seen
    float roughShare = 0;                // share of smooth patches that shadows made rough
    int points = 0;
};

}  // namespace

TEST(ShadowPicture, FairwayStaysCleanAsTheCameraTurnsRoundTheFirstTrack) {
    std::string why;
    auto window = picture::OpenWindow(kWidth, kHeight, why);
    if (!window) GTEST_SKIP() << why;
    engine::testing::TempDataFolder folder;

    for (int course = 0; course < 2; ++course) {
        SCOPED_TRACE("course " + std::to_string(course));
        engine::testing::RealCourse game(course);
        engine::RenderSystem& renderer = picture::AddRenderer(game.engine(), *window);
        engine::Screen::SetSize(kWidth, kHeight);
        engine::QualitySettings::SetQualityLevel(2);  // the default: soft shadows
        ASSERT_TRUE(game.WaitForAim());

        const engine::Bounds play =
            game.gm().tracks[static_cast<std::size_t>(game.gm().currentTrackId)].Get()->PlayBounds();
        const float floor = game.ball().transform().position().y - 0.03f;
        engine::Light* sun = engine::Light::sun();
        ASSERT_NE(sun, nullptr);
        engine::Object* rig = game.ball().cameraPivot.Get();
        ASSERT_NE(rig, nullptr);
        const engine::Quat startTurn = rig->transform().rotation();

        std::vector<ViewResult> views;
        for (int step = 0; step < 8; ++step) {
            // The player's camera, turned round the ball as a swipe turns it.
            rig->transform().SetRotation(engine::math::AngleAxis(45.0f * static_cast<float>(step), engine::math::kUp) *
                                         startTurn);
            game.Step(20);
            const engine::Camera* camera = engine::Camera::main();
            ASSERT_NE(camera, nullptr);

            engine::PixelImage shadowed, plain;
            sun->shadows = true;
            game.Step(1);
            ASSERT_TRUE(renderer.ReadLastFrame(shadowed));
            sun->shadows = false;
            game.Step(1);
            ASSERT_TRUE(renderer.ReadLastFrame(plain));
            sun->shadows = true;

            // Points on the fairway's level, over the track's play space, where they show.
            ViewResult r;
            int smooth = 0, rough = 0;
            for (float x = play.min.x; x <= play.max.x; x += 0.25f)
                for (float z = play.min.z; z <= play.max.z; z += 0.25f) {
                    const Vec3 p = camera->WorldToScreenPoint({x, floor, z});
                    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
                    if (p.z <= 0 || px < 3 || py < 3 || px >= kWidth - 3 || py >= kHeight - 3) continue;
                    const float without = PatchVariance(plain, px, py);
                    // Only even, open ground: edges of walls and props are rough anyway.
                    if (without > 2e-4f) continue;
                    const float with = PatchVariance(shadowed, px, py);
                    r.withShadows += with;
                    r.without += without;
                    ++r.points;
                    ++smooth;
                    if (with > 2e-3f) ++rough;
                }
            if (r.points > 0) {
                r.withShadows /= static_cast<float>(r.points);
                r.without /= static_cast<float>(r.points);
                r.roughShare = static_cast<float>(rough) / static_cast<float>(smooth);
            }
            std::printf("course %d view %d: %d points, variance %.6f with shadows, %.6f without, rough %.3f\n",
                        course, step, r.points, static_cast<double>(r.withShadows), static_cast<double>(r.without),
                        static_cast<double>(r.roughShare));
            if (step == 2)
                engine::WritePng(std::string(MINIGOLF_SHADOW_OUTPUT_DIR) + "/shadows-course" + std::to_string(course) +
                                     ".png",
                                 shadowed);
            views.push_back(r);
        }
        for (std::size_t i = 0; i < views.size(); ++i) {
            SCOPED_TRACE("view " + std::to_string(i));
            const ViewResult& r = views[i];
            ASSERT_GT(r.points, 100) << "the view shows the fairway";
            // Real shadow edges touch a few patches; stripes and ghosts touch most of them.
            EXPECT_LT(r.roughShare, 0.08f);
            // Striped or speckled ground lifts the mean by ten times this and more.
            EXPECT_LT(r.withShadows, r.without + 4e-4f);
        }
    }
}
