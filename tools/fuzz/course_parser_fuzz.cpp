// Fuzzes the course-file parser through its public entry point with arbitrary text: no
// crash, no hang, no huge allocation; an accepted course keeps the parser's own limits, and
// a refused one says why.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/scenes/track_kit/course_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::trackkit::CourseResult result = game::trackkit::ParseCourse(text, "fuzz.json");
    if (!result.ok()) {
        if (result.errors.empty()) std::abort();  // refused without a reason
        for (const auto& e : result.errors)
            if (e.Message().empty()) std::abort();
        return 0;
    }
    const auto& course = *result.course;
    if (course.tracks.empty() || course.tracks.size() > static_cast<std::size_t>(game::trackkit::kMaxTracks)) std::abort();
    return 0;
}
