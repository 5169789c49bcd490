#include "engine/storage/durable_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace engine {

void FlushDurableStorage() {
#if defined(__EMSCRIPTEN__)
    // The page's script owns the IndexedDB mount (it must be read before main starts).
    EM_ASM({
        if (Module["flushDurableStorage"]) Module["flushDurableStorage"]();
    });
#endif
}

}  // namespace engine
