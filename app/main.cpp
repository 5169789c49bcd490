// minigolf: command line, systems, first scene, frame loop, summary.

#include <cstdio>
#include <memory>

#include "app/frame_loop.h"
#include "app/options.h"
#include "app/state_dump.h"
#include "app/systems.h"
#include "app/sdl_haptics.h"
#include "app/window.h"
#include "app/window_memory.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/state_report.h"
#include "engine/render/quality_settings.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/render_system.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/data_folder.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto parsed = app::ParseOptions(argc, argv, exitCode);
    if (!parsed) return exitCode;
    const app::Options& options = *parsed;

    app::LogRecorder log;
    if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
    if (!app::LocateContent(argc > 0 ? argv[0] : nullptr)) {
        std::fprintf(stderr, "minigolf: the game's content is missing (see the log)\n");
        return 1;
    }

    // A broken script stops the program before anything opens.
    std::unique_ptr<engine::ScriptPlayer> script;
    if (!options.script.empty()) {
        const auto loaded = engine::LoadInputScript(options.script);
        if (!loaded.ok) {
            if (loaded.line > 0)
                std::fprintf(stderr, "minigolf: %s:%d: %s\n", options.script.c_str(), loaded.line, loaded.error.c_str());
            else
                std::fprintf(stderr, "minigolf: %s: %s\n", options.script.c_str(), loaded.error.c_str());
            return 2;
        }
        script = std::make_unique<engine::ScriptPlayer>(loaded.steps);
    }

    // The window (and its GL context) outlives the engine, whose renderer frees GL objects.
    std::unique_ptr<app::Window> window;
    if (!options.headless) {
        std::string error;
        app::WindowOptions windowOptions;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions = app::RememberedWindow(windowOptions);
        window = app::Window::Open(windowOptions, error);
        if (!window) {
            std::fprintf(stderr, "minigolf: %s (use --headless to run without a display)\n", error.c_str());
            return 1;
        }
    }

    // Vibration where the device has it; the engine's Haptics::Vibrate is silent without.
    std::unique_ptr<app::SdlHaptics> haptics;
    if (window) haptics = std::make_unique<app::SdlHaptics>();

    engine::Engine engine;
    auto& input = engine.AddSystem<engine::InputSystem>();
    if (window) window->Attach(input, engine);
    if (script) script->Install(input);

    std::unique_ptr<engine::RenderDevice> device;
    int deviceLevel = engine::QualitySettings::GetQualityLevel();
    if (window) {
        app::Window* w = window.get();
        auto gl = std::make_unique<engine::gl::GlDevice>(engine::gl::GlDeviceOptions{w->es(), [w] { w->Present(); }});
        if (!gl->ok()) {
            std::fprintf(stderr, "minigolf: the renderer could not start (see the log)\n");
            return 1;
        }
        deviceLevel = engine::QualitySettings::LevelForDevice(gl->software(), gl->weak());
        device = std::move(gl);
    }
    auto& renderer = engine.AddSystem<engine::RenderSystem>(std::move(device));

    app::InstallSystems(engine, options);
    // Until the player picks a level in the pause menu (which is stored and then wins),
    // the device decides: a software renderer or a weak GPU starts lower.
    SettingsManager::ApplyStoredQuality(deviceLevel);

    // The first scene of the build list, or the course the command line asks for.
    engine::SceneManager::SetBuildList(scenes::BuildList());
    engine.LoadSceneNow(options.course >= 0 ? scenes::CourseBuildIndex(options.course) : 0);

    app::FrameLoop loop(engine, options);
    if (window) loop.SetIdleWait([w = window.get()](double seconds) { w->WaitForEvent(seconds); });
    const int frameTimesSection =
        engine::StateReport::Add("frameTimes", [&loop] { return loop.frameTimes().Summary(); });
    const int drawnSection = engine::StateReport::Add("framesDrawn", [&renderer] {
        return nlohmann::json{{"scene", renderer.sceneFramesDrawn()}, {"overlayOnly", renderer.overlayOnlyFramesDrawn()}};
    });
    loop.Run();
    engine::BackgroundWriter::Wait();  // quitting: the last save reaches the disk first

    bool ok = true;
    if (window) app::RememberWindow(window->OpenedGeometry(), window->Geometry());
    if (!options.screenshot.empty()) ok = renderer.SaveScreenshot(options.screenshot) && ok;
    if (script && script->failed()) ok = false;
    if (!options.dumpState.empty()) ok = app::WriteStateDump(options.dumpState, engine, log) && ok;
    engine::StateReport::Remove(frameTimesSection);
    engine::StateReport::Remove(drawnSection);
    return ok ? 0 : 1;
}
