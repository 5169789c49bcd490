#include "app/web_page.h"

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/storage/durable_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

namespace app {

#if defined(__EMSCRIPTEN__)
namespace {

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // Handlers save what they must while raised; the flush then carries it to IndexedDB.
    engine::Lifecycle::SetInBackground(e->hidden != 0);
    if (e->hidden) engine::FlushDurableStorage();
    return EM_FALSE;
}

}  // namespace

void WebPage::AdjustWindow(WindowOptions& options) {
    options.width = EM_ASM_INT({ return window.innerWidth; });
    options.height = EM_ASM_INT({ return window.innerHeight; });
    options.preferEs = true;
    options.fullscreen = false;  // the page asks for full screen at the first tap
}

std::unique_ptr<WebPage> WebPage::Attach(engine::Engine&) {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    return std::unique_ptr<WebPage>(new WebPage());
}

void WebPage::ShowEnded() {
    engine::FlushDurableStorage();
    EM_ASM({ if (Module["onGameEnded"]) Module["onGameEnded"](); });
}

WebPage::~WebPage() { emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr); }

#else

void WebPage::AdjustWindow(WindowOptions&) {}
std::unique_ptr<WebPage> WebPage::Attach(engine::Engine&) { return nullptr; }
void WebPage::ShowEnded() {}
WebPage::~WebPage() = default;

#endif

}  // namespace app
