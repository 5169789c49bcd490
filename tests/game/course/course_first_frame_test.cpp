// The course loaded behind the loading screen as the menu loads it, with the real renderer:
// the loading screen stays while the renderer builds the course's programs, uploads its
// meshes and pictures and draws its shadow map, a piece a frame, so the first frame that
// shows the course does none of that. Skips without a display (run under xvfb-run).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/image.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/ui_overlay.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/practice/track_bests.h"
#include "game/scenes/build_list.h"
#include "tests/engine/render/picture_window.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr float kFrame = 1.0f / 60.0f;

void Forget() {
    TrackBests::ResetForTests();
    ScoreManager::ResetForTests();
    SettingsManager::ResetForTests();
    AudioManager::ResetForTests();
    engine::QualitySettings::Reset();
    engine::Time::Reset();
}

}  // namespace

TEST(CourseFirstFrame, FindsEverythingPreparedBehindTheLoadingScreen) {
    std::string why;
    auto window = picture::OpenWindow(kWidth, kHeight, why);
    if (!window) GTEST_SKIP() << why;

    // Medium: hard shadows, no MSAA; High: soft shadows, MSAA and the ball's reflection probe.
    for (int level : {1, 2}) {
        SCOPED_TRACE("quality level " + std::to_string(level));
        engine::testing::TempDataFolder folder;  // a first start: no stored quality level
        Forget();
        engine::LogCapture log;
        engine::Log::SetEchoToStderr(false);
        {
            engine::Engine engine;
            engine.AddSystem<engine::InputSystem>();
            engine.AddSystem<engine::PhysicsWorld>();
            auto& services = engine.AddSystem<engine::LocalGameServices>(engine::LocalGameServicesSettings{
                .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
            engine.RegisterSystemAs<engine::GameServices>(&services);
            engine::InstallUi(engine);
            engine::RenderSystem& renderer = picture::AddRenderer(engine, *window);
            engine::AddUiOverlay(renderer);
            engine::Screen::SetSize(kWidth, kHeight);
            engine::QualitySettings::SetQualityLevel(level);
            // No time budget: one piece of the work a frame.
            renderer.SetPrepareAfterLoads(true, 0);
            engine.CreateEmptyScene("Loading");
            engine::SceneManager::SetBuildList(scenes::BuildList());

            const auto load = engine::SceneManager::LoadSceneAsync(scenes::CourseBuildIndex(0));
            ASSERT_TRUE(load);
            int buildFrames = 0;
            while (!load->isDone() && buildFrames < 400) {
                engine.Frame(kFrame);
                ++buildFrames;
            }
            ASSERT_TRUE(load->isDone());

            // From the frame the course woke in to the first frame that shows it.
            auto showsTheCourse = [&] { return renderer.lastFramePresented() && renderer.lastFrame().hasCamera; };
            std::vector<engine::DeviceWork> prepared;
            while (!showsTheCourse() && prepared.size() < 100) {
                EXPECT_TRUE(renderer.preparing());
                prepared.push_back(renderer.lastFrameWork());
                engine.Frame(kFrame);
            }
            ASSERT_TRUE(showsTheCourse());
            EXPECT_FALSE(renderer.preparing());

            engine::DeviceWork total;
            for (std::size_t i = 0; i < prepared.size(); ++i) {
                const engine::DeviceWork& w = prepared[i];
                SCOPED_TRACE("frame " + std::to_string(i) + " of preparing");
                EXPECT_LE(w.programsBuilt, 1u) << "a piece a frame";
                EXPECT_LE(w.wholeShadowMaps, 1u);
                if (w.wholeShadowMaps > 0) {
                    EXPECT_EQ(w.programsBuilt + w.meshesAdded, 0u) << "the shadow map has its own frame";
                }
                total.programsBuilt += w.programsBuilt;
                total.meshesAdded += w.meshesAdded;
                total.wholeShadowMaps += w.wholeShadowMaps;
                total.probeFaces += w.probeFaces;
            }
            EXPECT_GT(total.programsBuilt, 0u);
            EXPECT_GT(total.meshesAdded, 0u);
            EXPECT_GT(total.wholeShadowMaps, 0u);
            if (level == 2) {
                EXPECT_GE(total.probeFaces, 6u) << "the ball's probe drawn whole before it is seen";
            }

            // The first frame that shows the course: nothing built or uploaded for the first time.
            ASSERT_FALSE(renderer.lastFrame().opaque.empty());
            const engine::DeviceWork first = renderer.lastFrameWork();
            EXPECT_EQ(first.programsBuilt, 0u);
            EXPECT_EQ(first.meshesAdded, 0u);
            EXPECT_EQ(first.texturesAdded + first.texturesRenewed, 0u);

            // The load's record runs to that frame.
            ASSERT_FALSE(engine.loadRecords().empty());
            const engine::SceneLoadRecord& record = engine.loadRecords().back();
            EXPECT_TRUE(record.finished);
            EXPECT_GE(record.frames, buildFrames + static_cast<int>(prepared.size()));
            EXPECT_EQ(record.frameMs.size(), static_cast<std::size_t>(record.frames));

            // And it is the picture a fresh draw of the same moment gives: preparing left no
            // state behind and drew nothing into the view.
            engine::PixelImage shown, again;
            ASSERT_TRUE(renderer.ReadLastFrame(shown));
            renderer.Invalidate();
            engine.Frame(0);
            ASSERT_TRUE(renderer.ReadLastFrame(again));
            EXPECT_LE(picture::DifferentPixels(shown, again), kWidth * kHeight / 1000);
            if (level == 1)
                engine::WritePng(std::string(MINIGOLF_FIRST_FRAME_OUTPUT_DIR) + "/course-first-frame.png", shown);
        }
        engine::Log::SetEchoToStderr(true);
        Forget();
    }
}
