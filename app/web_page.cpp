#include "app/web_page.h"

#include <algorithm>
#include <string>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/storage/durable_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

namespace app {

#if defined(__EMSCRIPTEN__)
namespace {

constexpr int kPhoneQualityLevel = 1;  // "Medium"

const engine::Engine* gEngine = nullptr;
const LogRecorder* gLog = nullptr;
std::string gAnswer;  // the last answer handed to the page; valid until the next call
WebPage::DeviceMaker gMakeDevice;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // Handlers save what they must while raised; the flush then carries it to IndexedDB.
    engine::Lifecycle::SetInBackground(e->hidden != 0);
    if (e->hidden) engine::FlushDurableStorage();
    return EM_FALSE;
}

// The browser may take the WebGL context away (too many pages with one, a GPU reset, the
// tab in the background for long). The game goes on without drawing; the page's handler
// has already asked for the context back (preventDefault).
EM_BOOL OnContextLost(int, const void*, void*) {
    if (engine::RenderSystem* renderer = engine::RenderSystem::Current()) renderer->DeviceLost();
    return EM_TRUE;
}

// The same context object comes back empty: a fresh device fills it again as it draws.
EM_BOOL OnContextRestored(int, const void*, void*) {
    engine::RenderSystem* renderer = engine::RenderSystem::Current();
    if (renderer && gMakeDevice) renderer->ResetDevice(gMakeDevice());
    return EM_TRUE;
}

}  // namespace

// Called by the page's script (Module._minigolf_state()): the summary as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* minigolf_state() {
    gAnswer = gEngine && gLog ? StateDump(*gEngine, *gLog).dump() : "{}";
    return gAnswer.c_str();
}

// The centre of the interface element at `path` ("NewGameButton", "Canvas/Panel/Ok"), in
// the canvas's pixels from its top-left corner, as JSON ({"x":..,"y":..}), or "null".
extern "C" EMSCRIPTEN_KEEPALIVE const char* minigolf_locate(const char* path) {
    const auto& resolve = engine::ScriptPlayer::targetResolver();
    const auto centre = resolve ? resolve(path) : std::nullopt;
    gAnswer = centre ? nlohmann::json{{"x", centre->x}, {"y", static_cast<float>(engine::Screen::height()) - centre->y}}.dump()
                     : "null";
    return gAnswer.c_str();
}

void WebPage::AdjustWindow(WindowOptions& options) {
    options.width = EM_ASM_INT({ return window.innerWidth; });
    options.height = EM_ASM_INT({ return window.innerHeight; });
    options.preferEs = true;
    options.fullscreen = false;  // the page asks for full screen at the first tap
}

std::unique_ptr<WebPage> WebPage::Attach(engine::Engine& engine, const LogRecorder& log, DeviceMaker makeDevice) {
    gEngine = &engine;
    gLog = &log;
    gMakeDevice = std::move(makeDevice);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, &OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, &OnContextRestored);
    return std::unique_ptr<WebPage>(new WebPage());
}

int WebPage::StartingQuality(int deviceLevel) {
    // A phone's browser holds 60 frames a second at "Medium" (hard shadows from a 1024 map,
    // no multisampling, probes drawn once); a software renderer may be chosen lower still.
    return std::min(deviceLevel, kPhoneQualityLevel);
}

void WebPage::ShowFirstFrame() {
    EM_ASM({ if (Module["onFirstFrame"]) Module["onFirstFrame"](); });
}

void WebPage::ShowEnded() {
    engine::FlushDurableStorage();
    EM_ASM({ if (Module["onGameEnded"]) Module["onGameEnded"](); });
}

// The visibility handler stays (removing it would remove SDL's as well); it only reports.
WebPage::~WebPage() {
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, nullptr);
    gMakeDevice = nullptr;
    gEngine = nullptr;
    gLog = nullptr;
}

#else

void WebPage::AdjustWindow(WindowOptions&) {}
std::unique_ptr<WebPage> WebPage::Attach(engine::Engine&, const LogRecorder&, DeviceMaker) { return nullptr; }
int WebPage::StartingQuality(int deviceLevel) { return deviceLevel; }
void WebPage::ShowFirstFrame() {}
void WebPage::ShowEnded() {}
WebPage::~WebPage() = default;

#endif

}  // namespace app
