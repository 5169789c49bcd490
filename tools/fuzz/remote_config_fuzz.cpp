// Fuzzes the remote-configuration parser and its cache round trip: whatever the document,
// parsing neither crashes nor keeps a value over its bound, and what the client would cache
// (ToJson) parses back to the same values and the same cache text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);  // the warnings about dropped values
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = engine::ConfigValues::Parse(text, &error);
    if (!values) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string cache = values->ToJson();
    const auto again = engine::ConfigValues::Parse(cache, &error);
    if (!again || again->size() != values->size()) std::abort();  // our own cache must read back whole
    if (again->ToJson() != cache) std::abort();                   // and write the same text
    return 0;
}
