#include "engine/storage/durable_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include <atomic>

namespace engine {
namespace {

std::atomic<unsigned long> gRequests{0};  // the background writer asks from its thread

}  // namespace

unsigned long DurableStorageFlushRequests() { return gRequests.load(); }

void FlushDurableStorage() {
    ++gRequests;
#if defined(__EMSCRIPTEN__)
    // The page's script owns the IndexedDB mount (it must be read before main starts).
    EM_ASM({
        if (Module["flushDurableStorage"]) Module["flushDurableStorage"]();
    });
#endif
}

}  // namespace engine
