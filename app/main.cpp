// minigolf: command line, systems, first scene, frame loop, summary.

#include <string>
#include <cstdio>
#include <memory>

#include "app/frame_loop.h"
#include "app/options.h"
#include "app/sdl_haptics.h"
#include "app/state_dump.h"
#include "app/systems.h"
#include "app/web_page.h"
#include "app/window.h"
#include "app/window_memory.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/core/state_report.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/data_folder.h"
#include "engine/core/object.h"
#include "game/persistence/settings_manager.h"
#include "game/scenery/seasonal_prop.h"
#include "game/course/extra_courses.h"
#include "game/scenes/build_list.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Real time the renderer spends a frame preparing a scene it has not shown yet.
constexpr double kPrepareBudget = 0.010;

// Everything one run of the game owns. It lives on the heap: in the browser main() returns
// to the page right after starting, and the frames run later from the page's callback.
struct Session {
    app::Options options;
    app::LogRecorder log;
    std::unique_ptr<engine::ScriptPlayer> script;
    // The window (and its GL context) outlives the engine, whose renderer frees GL objects.
    std::unique_ptr<app::Window> window;
    // Vibration where the device has it; the engine's Haptics::Vibrate is silent without.
    std::unique_ptr<app::SdlHaptics> haptics;
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* renderer = nullptr;
    std::unique_ptr<app::FrameLoop> loop;
    std::unique_ptr<app::WebPage> page;
    int frameTimesSection = 0;
    int drawnSection = 0;
    int seasonalSection = 0;
    bool firstFrameShown = false;  // the page has been told (browser only)

    ~Session() {
        loop.reset();
        page.reset();
        engine.reset();
    }
};

// Builds the session up to its first scene; on failure returns null with the exit code set.
std::unique_ptr<Session> Start(const app::Options& options, const char* argv0, int& exitCode) {
    auto s = std::make_unique<Session>();
    s->options = options;
    if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
    // A run killed mid-save leaves its temporary beside the file; nothing writes yet.
    if (const int stale = engine::RemoveStaleTemporaries(engine::DataFolder::Path()); stale > 0)
        engine::Log::Info("Removed " + std::to_string(stale) + " unfinished save(s) of an earlier run");
    if (!app::LocateContent(argv0)) {
        std::fprintf(stderr, "minigolf: the game's content is missing (see the log)\n");
        exitCode = 1;
        return nullptr;
    }

    // A broken script stops the program before anything opens.
    if (!options.script.empty()) {
        const auto loaded = engine::LoadInputScript(options.script);
        if (!loaded.ok) {
            if (loaded.line > 0)
                std::fprintf(stderr, "minigolf: %s:%d: %s\n", options.script.c_str(), loaded.line, loaded.error.c_str());
            else
                std::fprintf(stderr, "minigolf: %s: %s\n", options.script.c_str(), loaded.error.c_str());
            exitCode = 2;
            return nullptr;
        }
        s->script = std::make_unique<engine::ScriptPlayer>(loaded.steps);
    }

    if (!options.headless) {
        std::string error;
        app::WindowOptions windowOptions;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions = app::RememberedWindow(windowOptions);
        app::WebPage::AdjustWindow(windowOptions);
        s->window = app::Window::Open(windowOptions, error);
        if (!s->window) {
            std::fprintf(stderr, "minigolf: %s (use --headless to run without a display)\n", error.c_str());
            exitCode = 1;
            return nullptr;
        }
        s->haptics = std::make_unique<app::SdlHaptics>();
    }

    s->engine = std::make_unique<engine::Engine>();
    engine::Engine& engine = *s->engine;
    // A scene loading behind the loading screen builds for about two thirds of a 60 Hz frame
    // at a time: the bar keeps moving (the loading screen alone is cheap to draw), and a
    // fast device still loads in a few frames.
    engine.SetAsyncLoadBudget(0.012);
    auto& input = engine.AddSystem<engine::InputSystem>();
    if (s->window) s->window->Attach(input, engine);
    if (s->script) s->script->Install(input);

    // The renderer's device on the window's context, made again when a lost context is back.
    auto makeGl = [w = s->window.get()] {
        return std::make_unique<engine::gl::GlDevice>(engine::gl::GlDeviceOptions{w->es(), [w] { w->Present(); }});
    };
    std::unique_ptr<engine::RenderDevice> device;
    int deviceLevel = engine::QualitySettings::GetQualityLevel();
    if (s->window) {
        auto gl = makeGl();
        if (!gl->ok()) {
            std::fprintf(stderr, "minigolf: the renderer could not start (see the log)\n");
            exitCode = 1;
            return nullptr;
        }
        deviceLevel = engine::QualitySettings::LevelForDevice(gl->software(), gl->weak());
        device = std::move(gl);
    }
    s->renderer = &engine.AddSystem<engine::RenderSystem>(std::move(device));
    // The loading screen also stays while the renderer prepares the new scene's programs,
    // uploads and shadow map, a little a frame, so its first frame costs an ordinary one.
    s->renderer->SetPrepareAfterLoads(true, kPrepareBudget);

    app::InstallSystems(engine, options);
    app::WebPage::DeviceMaker makeDevice;
    if (s->window) makeDevice = [makeGl]() -> std::unique_ptr<engine::RenderDevice> { return makeGl(); };
    s->page = app::WebPage::Attach(engine, s->log, std::move(makeDevice));
    // Until the player picks a level in the pause menu (which is stored and then wins),
    // the device decides: a software renderer or a weak GPU starts lower.
    SettingsManager::ApplyStoredQuality(app::WebPage::StartingQuality(deviceLevel));

    // The first scene of the build list, or the course the command line asks for.
    // The player's own courses from the data folder join the build list and the menu.
    game::ExtraCourses::ScanDataFolder();
    engine::SceneManager::SetBuildList(scenes::BuildList());
    engine.LoadSceneNow(options.course >= 0 ? scenes::CourseBuildIndex(options.course) : 0);
    // The window shows the sky's colour now, before the first frame: that frame's Start calls
    // (the menu's layout paints its course pictures) and the first draw of everything would
    // otherwise keep it blank for a few hundred ms on a software renderer.
    if (s->window) s->renderer->ShowCoverWhilePreparing(kPrepareBudget);

    s->loop = std::make_unique<app::FrameLoop>(engine, s->options);
    app::FrameLoop* loop = s->loop.get();
    if (s->window) loop->SetIdleWait([w = s->window.get()](double seconds) { w->WaitForEvent(seconds); });
    s->frameTimesSection = engine::StateReport::Add("frameTimes", [loop] { return loop->frameTimes().Summary(); });
    engine::RenderSystem* renderer = s->renderer;
    s->drawnSection = engine::StateReport::Add("framesDrawn", [renderer] {
        return nlohmann::json{{"scene", renderer->sceneFramesDrawn()}, {"overlayOnly", renderer->overlayOnlyFramesDrawn()}};
    });
    // How many of the season's decorations show: whether the remote settings reached the scene.
    s->seasonalSection = engine::StateReport::Add("seasonalPropsShown", [] {
        return nlohmann::json(engine::Object::FindObjectsOfType<SeasonalProp>().size());
    });
    return s;
}

// After the last frame: the window's place, the picture and the summary the command line
// asked for.
int Finish(Session& s) {
    engine::BackgroundWriter::Wait();  // quitting: the last save reaches the disk first
    bool ok = true;
    if (s.window) app::RememberWindow(s.window->OpenedGeometry(), s.window->Geometry());
    if (!s.options.screenshot.empty()) ok = s.renderer->SaveScreenshot(s.options.screenshot) && ok;
    if (s.script && s.script->failed()) ok = false;
    if (!s.options.dumpState.empty()) ok = app::WriteStateDump(s.options.dumpState, *s.engine, s.log) && ok;
    engine::StateReport::Remove(s.frameTimesSection);
    engine::StateReport::Remove(s.drawnSection);
    engine::StateReport::Remove(s.seasonalSection);
    return ok ? 0 : 1;
}

#if defined(__EMSCRIPTEN__)
void BrowserFrame(void* user) {
    auto* s = static_cast<Session*>(user);
    if (s->loop->Step()) {
        if (!s->firstFrameShown) app::WebPage::ShowFirstFrame();
        s->firstFrameShown = true;
        return;
    }
    emscripten_cancel_main_loop();
    Finish(*s);
    app::WebPage::ShowEnded();
    delete s;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks of a MiB or more go straight back to the system when freed. glibc would raise
    // this bound after the first such block is freed; then a worker's big blocks (a course
    // card's picture painting) stay resident in the worker's arena, where nothing reuses them.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    int exitCode = 0;
    const auto parsed = app::ParseOptions(argc, argv, exitCode);
    if (!parsed) return exitCode;
    std::unique_ptr<Session> session = Start(*parsed, argc > 0 ? argv[0] : nullptr, exitCode);
    if (!session) return exitCode;
#if defined(__EMSCRIPTEN__)
    // The page calls the frame at every display refresh; main returns to it at once (no
    // simulated infinite loop, so no stack is unwound under the session).
    emscripten_set_main_loop_arg(&BrowserFrame, session.release(), 0, false);
    return 0;
#else
    session->loop->Run();
    return Finish(*session);
#endif
}
