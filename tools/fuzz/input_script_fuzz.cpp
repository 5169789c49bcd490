// Fuzzes the --script reader with arbitrary text: no crash (no exception escapes), no hang;
// a refused script names a line inside the text, an accepted one has steps in time order
// with their lines inside the text.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const engine::ScriptParseResult r = engine::ParseInputScript(text);
    if (!r.ok) {
        if (r.error.empty() || r.line < 1 || r.line > lines) std::abort();
        return 0;
    }
    double last = 0;
    for (const engine::ScriptStep& step : r.steps) {
        if (step.at < last || step.line < 1 || step.line > lines || step.finger < 0) std::abort();
        last = step.at;
    }
    return 0;
}
