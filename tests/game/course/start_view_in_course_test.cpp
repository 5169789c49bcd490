// Every track's start view in both real courses: the hole (or, where a corner hides it, the
// first leg of the way) and the ball show inside the part of the screen the interface
// leaves free, on a wide screen and an upright phone, with the camera on the ball's side of
// everything behind it. The picture test draws all the start views with the game's own
// renderer and tiles them into one contact sheet per course (the docs' start-views-*.png).

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "game/camera/follow.h"
#include "game/course/hole_ring.h"
#include "tests/engine/render/picture_window.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Vec3;

Vec3 HoleOf(const Track& track) {
    const auto rings = track.gameObject().GetComponentsInChildren<HoleRing>(true);
    return rings.empty() ? track.transform().position() : rings.front()->holeCenter;
}

// Whether a straight line from the ball to `to` meets a border, a prop or a wall (floors and
// ramps do not count; the ball rolls on them).
bool Blocked(const Vec3& from, const Vec3& to) {
    std::uint32_t mask = engine::Layers::kDefaultRaycastMask & ~(1u << engine::Layers::NameToLayer("PlayArea"));
    engine::RaycastHit hit;
    const Vec3 d = to - from;
    return engine::Physics::Raycast(from, d, hit, glm::length(d), mask, engine::QueryTriggerInteraction::Ignore) &&
           !hit.rigidbody();
}

Follow& FollowOf(engine::testing::RealCourse& game) {
    Follow* follow = game.ball().cameraPivot->GetComponent<Follow>();
    EXPECT_NE(follow, nullptr);
    return *follow;
}

}  // namespace

TEST(StartViewInCourse, EveryTrackStartsWithTheHoleOrItsWayClearOfTheInterface) {
    engine::testing::TempDataFolder folder;
    struct Shape {
        int width, height;
    } const shapes[] = {{1280, 720}, {1080, 2340}};
    for (int course = 0; course < 2; ++course) {
        engine::testing::RealCourse game(course);
        ASSERT_TRUE(game.WaitForAim());
        Follow& follow = FollowOf(game);
        int holesInSight = 0;
        const int count = static_cast<int>(game.gm().tracks.size());
        for (int t = 0; t < count; ++t) {
            SCOPED_TRACE("course " + std::to_string(course) + " track " + std::to_string(t + 1));
            if (t > 0) {
                game.gm().NextTrack();
                game.Step(2);
            }
            const Track& track = *game.gm().tracks[static_cast<std::size_t>(t)].Get();
            const Vec3 ball = track.GetStart()->transform().position();
            // The placement on the start framed it: the rig is turned as the start view says.
            const float yaw = engine::math::EulerAngles(game.ball().cameraPivot->transform().rotation()).y;
            EXPECT_NEAR(std::remainder(yaw - follow.StartView().yaw, 360.0f), 0.0f, 0.5f);

            for (const Shape& shape : shapes) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
                engine::Screen::SetSize(shape.width, shape.height);
                follow.FrameStart(track, ball);
                const engine::Camera& camera = *follow.FollowCamera();
                const startview::Sight& sight = follow.StartSight();
                const Vec3 hole = HoleOf(track);
                std::vector<Vec3> marks = {ball};
                if (sight.hole) {
                    marks.push_back(hole);
                    marks.push_back(hole + Vec3(0, follow.flagHeight, 0));
                } else {
                    // Out of sight by design: a border or a prop really stands on the line.
                    EXPECT_TRUE(Blocked(ball, hole + Vec3(0, 0.1f, 0)));
                    ASSERT_FALSE(sight.marks.empty());
                    marks.push_back(sight.marks.back());  // the first leg's end
                }
                const float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
                const startview::SafeArea safe = startview::SafeAreaFor(aspect);
                for (const Vec3& m : marks) {
                    const Vec3 p = camera.WorldToScreenPoint(m);
                    const engine::Vec2 ndc{p.x / static_cast<float>(shape.width) * 2 - 1,
                                           p.y / static_cast<float>(shape.height) * 2 - 1};
                    EXPECT_GT(p.z, 0.0f);
                    EXPECT_TRUE(safe.Contains(ndc)) << "(" << m.x << ", " << m.y << ", " << m.z << ") shows at ("
                                                    << ndc.x << ", " << ndc.y << ")";
                }
                // Nothing stands between the ball and the camera (no wall, no prop behind it).
                EXPECT_FALSE(Blocked(ball, camera.transform().position()));
            }
            if (follow.StartSight().hole) ++holesInSight;
        }
        std::printf("course %d: the hole in sight from %d of %d starts, the first leg framed on the others\n",
                    course, holesInSight, count);
        engine::Screen::SetSize(1280, 720);
    }
}

TEST(StartViewPicture, AContactSheetOfEveryStartViewShowsTheBallOnEachTrack) {
    const char* names[] = {"park", "rooftops"};
    // Wide at full size, and an upright phone's shape (drawn smaller, to fit the test's display).
    struct Sheet {
        int width, height, shrink, columns;
        const char* suffix;
    } const sheets[] = {{1280, 720, 4, 3, ""}, {330, 715, 2, 6, "-portrait"}};
    for (const Sheet& kind : sheets) {
    engine::testing::TempDataFolder folder;  // each sheet from the first track (no saved game)
    std::string why;
    auto window = picture::OpenWindow(kind.width, kind.height, why);
    if (!window) GTEST_SKIP() << why;
    for (int course = 0; course < 2; ++course) {
        const int kWidth = kind.width, kHeight = kind.height, kShrink = kind.shrink, kColumns = kind.columns;
        engine::testing::RealCourse game(course);
        engine::RenderSystem& renderer = picture::AddRenderer(game.engine(), *window);
        engine::Screen::SetSize(kWidth, kHeight);
        ASSERT_TRUE(game.WaitForAim());
        const int count = static_cast<int>(game.gm().tracks.size());
        const int tileW = kWidth / kShrink, tileH = kHeight / kShrink;
        const int rows = (count + kColumns - 1) / kColumns;
        const startview::SafeArea safe =
            startview::SafeAreaFor(static_cast<float>(kWidth) / static_cast<float>(kHeight));
        const auto toTile = [](float ndc, int size) { return static_cast<int>((ndc + 1) * 0.5f * static_cast<float>(size)); };
        const int safeBottom = toTile(safe.bottom, tileH), safeTop = toTile(safe.top, tileH);
        const int safeLeft = toTile(safe.left, tileW), safeRight = toTile(safe.right, tileW);
        engine::PixelImage sheet;
        sheet.width = tileW * kColumns;
        sheet.height = tileH * rows;
        sheet.rgba.assign(static_cast<std::size_t>(sheet.width * sheet.height * 4), 255);
        for (int t = 0; t < count; ++t) {
            SCOPED_TRACE(std::string(names[course]) + " track " + std::to_string(t + 1));
            // Settled on the start with the view switched off (drawing every frame of the wait
            // would cost minutes), then one frame drawn.
            engine::Camera* camera = FollowOf(game).FollowCamera();
            camera->SetEnabled(false);
            if (t > 0) game.gm().NextTrack();
            game.Step(2);
            game.RunUntil([&] { return game.Aiming(); }, 5);
            camera->SetEnabled(true);
            game.Step(1);
            engine::PixelImage shot;
            ASSERT_TRUE(renderer.ReadLastFrame(shot));
            // The ball shows white at its place, not hidden behind a prop or a roof.
            const Vec3 p = engine::Camera::main()->WorldToScreenPoint(game.ball().transform().position());
            const engine::Color c = shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_GT(std::min({c.r, c.g, c.b}), 0.45f) << "ball pixel " << c.r << ", " << c.g << ", " << c.b;
            // Its tile: the picture shrunk by averaging, tiles in reading order from the top.
            const int col = t % kColumns, row = rows - 1 - t / kColumns;
            for (int y = 0; y < tileH; ++y)
                for (int x = 0; x < tileW; ++x) {
                    int sum[3] = {0, 0, 0};
                    for (int dy = 0; dy < kShrink; ++dy)
                        for (int dx = 0; dx < kShrink; ++dx) {
                            const std::size_t i =
                                static_cast<std::size_t>(((y * kShrink + dy) * shot.width + x * kShrink + dx) * 4);
                            for (int k = 0; k < 3; ++k) sum[k] += shot.rgba[i + static_cast<std::size_t>(k)];
                        }
                    const std::size_t o =
                        static_cast<std::size_t>(((row * tileH + y) * sheet.width + col * tileW + x) * 4);
                    // The edges of the part the interface leaves free, as faint lines.
                    const bool edge = y == safeBottom || y == safeTop || x == safeLeft || x == safeRight;
                    for (int k = 0; k < 3; ++k)
                        sheet.rgba[o + static_cast<std::size_t>(k)] =
                            static_cast<std::uint8_t>(sum[k] / (kShrink * kShrink) / (edge ? 2 : 1));
                }
        }
        EXPECT_TRUE(engine::WritePng(std::string(MINIGOLF_START_VIEW_OUTPUT_DIR) + "/start-views-" + names[course] +
                                         kind.suffix + ".png",
                                     sheet));
    }
    }
    engine::Screen::SetSize(1280, 720);
}
