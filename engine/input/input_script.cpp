/*
 * Reads a JSON list of timed steps, checks it, and replays it as input events. LoadInputScript
 * fetches the text and hands it to ParseInputScript, which stops at the first fault and reports
 * its line and column. A ScriptPlayer takes the parsed steps; once installed, it is called as a
 * source in each poll and pushes the steps that have come due. Steps that name a target get their
 * position from a static resolver shared by all players, asked at the moment of playing.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/storage/bounded_read.h"

namespace engine {
namespace {

using Action = ScriptStep::Action;

// More fingers than any phone reports; keeps a hostile number from becoming an id.
constexpr int kMaxFinger = 9;

// One table serves both directions: the parser looks up actions by name and ScriptActionName looks
// up names by action. A new action needs a row here, a case in ParseInputScript and handling in
// Play.
struct ActionInfo {
    std::string_view name;
    Action action;
};
constexpr ActionInfo kActions[] = {
    {"touch-down", Action::TouchDown}, {"touch-move", Action::TouchMove}, {"touch-up", Action::TouchUp},
    {"key-down", Action::KeyDown},     {"key-up", Action::KeyUp},         {"press", Action::Press},
    {"release", Action::Release},      {"click", Action::Click},          {"tap", Action::Tap},
};

// 1-based line and column of byte offsets. Walks the text once for a whole list of
// ascending offsets, so a script of many steps loads in linear time.
class LineCounter {
public:
    // Keeps only a view, so the text must outlive the counter.
    explicit LineCounter(std::string_view text) : text_(text) {}
    /// `offset` must not be smaller than the one asked before.
    std::pair<int, int> At(std::size_t offset) {
        offset = std::min(offset, text_.size());
        for (; pos_ < offset; ++pos_) {
            if (text_[pos_] == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
        }
        return {line_, column_};
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1, column_ = 1;
};

std::pair<int, int> LineColumn(std::string_view text, std::size_t offset) { return LineCounter(text).At(offset); }

// A parse that builds nothing and keeps the first error with its byte position: the
// parser reports every fault through parse_error, also those the DOM parser throws as
// other exception kinds (a number outside double range is an out_of_range without a
// position).
class ErrorLocator final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::size_t position = 0;
    std::string message;

    // Returning true tells the parser to go on; the values themselves are ignored.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::json::exception& ex) override {
        position = byte;
        message = ex.what();
        // Stops the parse, so the first error is the one that stays recorded.
        return false;
    }
};

// nlohmann's messages carry "[json.exception.parse_error.101] parse error at line 3,
// column 2: " before the reason; the caller prints the position its own way.
std::string ReasonOf(std::string message) {
    if (const auto col = message.find("column "); col != std::string::npos) {
        if (const auto colon = message.find(": ", col); colon != std::string::npos) return message.substr(colon + 2);
    }
    // Messages without a position still lose their bracketed exception tag.
    if (message.rfind("[json.exception.", 0) == 0) {
        if (const auto close = message.find("] "); close != std::string::npos) message = message.substr(close + 2);
    }
    return message;
}

// Byte offsets of the elements of the top-level array, for step line numbers (the parsed
// value no longer knows where it came from). Only called on text that parsed.
std::vector<std::size_t> TopLevelElementOffsets(std::string_view text) {
    std::vector<std::size_t> out;
    int depth = 0;
    bool inString = false, expectElement = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string. Brackets and commas
            // inside strings must not count as structure.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Runs before the depth changes, so an element's own opening bracket is recorded while
        // depth is still 1. For [1, {"a":2}] the result is offsets 1 and 4. The test for ']' keeps
        // an empty list from yielding an element.
        if (depth == 1 && expectElement && c != ']') {
            out.push_back(i);
            expectElement = false;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth == 1) expectElement = true;
        } else if (c == ']' || c == '}') --depth;
        else if (c == ',' && depth == 1) expectElement = true;
    }
    return out;
}

// The result carries no steps, even if earlier ones were valid: a script loads whole or not at
// all.
ScriptParseResult Fail(int line, int column, std::string reason) {
    ScriptParseResult r;
    r.line = line;
    r.column = column;
    r.error = std::move(reason);
    return r;
}

}  // namespace

std::string_view ScriptActionName(Action action) {
    for (const auto& a : kActions)
        if (a.action == action) return a.name;
    return "?";
}

ScriptParseResult ParseInputScript(std::string_view text) {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // The first parse only says that the text is invalid, so it is parsed again to find the
        // place and the reason.
        ErrorLocator locator;
        nlohmann::json::sax_parse(text.begin(), text.end(), &locator);
        // The byte count includes the offending character.
        const auto [line, column] = LineColumn(text, locator.position > 0 ? locator.position - 1 : 0);
        return Fail(line, column, locator.message.empty() ? "not valid JSON" : ReasonOf(locator.message));
    }
    if (!doc.is_array()) return Fail(1, 1, "the script must be a JSON list of steps");

    const auto offsets = TopLevelElementOffsets(text);
    // Shared by all steps, which works because the element offsets ascend.
    LineCounter lines(text);
    ScriptParseResult result;
    result.steps.reserve(doc.size());
    double lastAt = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto [line, column] = lines.At(i < offsets.size() ? offsets[i] : text.size());
        const std::string where = "step " + std::to_string(i + 1) + ": ";
        // line and column are copied by init capture, because lambdas before C++20 cannot capture
        // structured bindings by name.
        auto fail = [&, line = line, column = column](const std::string& why) { return Fail(line, column, where + why); };
        const nlohmann::json& s = doc[i];
        if (!s.is_object()) return fail("a step must be an object");

        ScriptStep step;
        step.line = line;
        if (!s.contains("at") || !s["at"].is_number()) return fail("\"at\" (seconds) is missing or not a number");
        step.at = s["at"].get<double>();
        if (step.at < 0) return fail("\"at\" must not be negative");
        // Equal times pass, and such steps play in file order. Pump relies on this ordering,
        // because it stops at the first step that is not yet due.
        if (step.at < lastAt) return fail("\"at\" " + s["at"].dump() + " is earlier than the step before");
        lastAt = step.at;

        if (!s.contains("action") || !s["action"].is_string()) return fail("\"action\" is missing or not a string");
        const std::string name = s["action"].get<std::string>();
        const auto info = std::find_if(std::begin(kActions), std::end(kActions),
                                       [&](const ActionInfo& a) { return a.name == name; });
        if (info == std::end(kActions)) return fail("unknown action \"" + name + "\"");
        step.action = info->action;

        if (s.contains("finger")) {
            const nlohmann::json& finger = s["finger"];
            // The parser stores every whole number from 0 up as unsigned.
            if (!finger.is_number_unsigned() || finger.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxFinger))
                return fail("\"finger\" must be a whole number from 0 to " + std::to_string(kMaxFinger));
            // The range was checked on the 64-bit value, so 4294967296 is refused instead of
            // narrowing to 0. Values such as -1 and 1.0 fail too, as neither is stored as
            // unsigned.
            step.finger = static_cast<int>(finger.get<std::uint64_t>());
        }
        // Only the members that the action needs are checked; extra ones are ignored.
        switch (step.action) {
        case Action::TouchDown:
        case Action::TouchMove:
        case Action::TouchUp:
            for (const char* axis : {"x", "y"}) {
                if (!s.contains(axis) || !s[axis].is_number())
                    return fail(std::string("\"") + axis + "\" (a fraction of the screen) is missing or not a number");
                const double v = s[axis].get<double>();
                if (v < 0 || v > 1) return fail(std::string("\"") + axis + "\" must lie in 0..1");
            }
            // Kept as a fraction; Play scales it with the screen size at that moment.
            step.point = {s["x"].get<float>(), s["y"].get<float>()};
            break;
        case Action::KeyDown:
        case Action::KeyUp: {
            if (!s.contains("key") || !s["key"].is_string()) return fail("\"key\" is missing or not a string");
            const auto key = KeyFromName(s["key"].get<std::string>());
            if (!key) return fail("unknown key \"" + s["key"].get<std::string>() + "\"");
            step.key = *key;
            break;
        }
        // The path is only checked for being non-empty, since it is resolved when the step plays.
        case Action::Press:
        case Action::Release:
        case Action::Click:
        case Action::Tap:
            if (!s.contains("target") || !s["target"].is_string() || s["target"].get<std::string>().empty())
                return fail("\"target\" (an object path) is missing or empty");
            step.target = s["target"].get<std::string>();
            break;
        }
        result.steps.push_back(std::move(step));
    }
    // Reached only when every step passed. An empty list is valid and gives no steps.
    result.ok = true;
    return result;
}

ScriptParseResult LoadInputScript(const std::filesystem::path& path) {
    // A regular file of a sane size: a device or a FIFO named by mistake would otherwise be
    // read for ever (or wait for a writer) before the first frame.
    const BoundedRead read = ReadRegularFile(path, kMaxScriptBytes);
    if (!read) return Fail(0, 0, read.error);
    return ParseInputScript(*read.text);
}

// [SECTION] player

void ScriptPlayer::SetTargetResolver(TargetResolver resolver) { resolver_ = std::move(resolver); }
const ScriptPlayer::TargetResolver& ScriptPlayer::targetResolver() { return resolver_; }

ScriptPlayer::~ScriptPlayer() {
    // The source captures this player, so it must go before the player does. Comparing with
    // Current() first avoids using input_ after its system was destroyed.
    if (input_ && InputSystem::Current() == input_) input_->RemoveSource(sourceId_);
}

void ScriptPlayer::Install(InputSystem& input) {
    input_ = &input;
    sourceId_ = input.AddSource([this](InputSystem& in) { Pump(in); });
}

void ScriptPlayer::Pump(InputSystem& input) {
    // Last frame's clicks are lifted before new steps play. Otherwise a new down of the same
    // finger would find the old touch live and count as a move. The list is cleared before the
    // loop because Play adds this frame's clicks to it.
    for (const PendingUp& up : pendingUps_) input.Push(InputEvent::TouchUp(up.finger, up.position));
    pendingUps_.clear();
    // Frame times are sums of floats: allow their last-digit noise.
    const double now = Time::realtimeSinceStartup + 1e-6;
    // Steps at 0.50, 0.52 and 0.60 with a frame time of 0.53 play the first two and leave the
    // third. A long frame plays everything due at once, in order.
    while (next_ < steps_.size() && steps_[next_].at <= now) {
        Play(steps_[next_], next_, input);
        // Advances after a failed step as well, so it is not retried and played() counts it.
        ++next_;
    }
}

void ScriptPlayer::Play(const ScriptStep& step, std::size_t index, InputSystem& input) {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // Component by component: (0.5, 0.25) on a 1280 x 720 screen is pixel (640, 180).
    const Vec2 pixels = step.point * screen;
    switch (step.action) {
    case Action::TouchDown: input.Push(InputEvent::TouchDown(step.finger, pixels)); return;
    case Action::TouchMove: input.Push(InputEvent::TouchMove(step.finger, pixels)); return;
    case Action::TouchUp: input.Push(InputEvent::TouchUp(step.finger, pixels)); return;
    case Action::KeyDown: input.Push(InputEvent::KeyDown(step.key)); return;
    case Action::KeyUp: input.Push(InputEvent::KeyUp(step.key)); return;
    default: break;
    }
    std::optional<Vec2> centre;
    if (resolver_) centre = resolver_(step.target);
    if (!centre) {
        ++errors_;
        Log::Error("Input script: step " + std::to_string(index + 1) + " (line " + std::to_string(step.line) + ", \"" +
                   std::string(ScriptActionName(step.action)) + "\"): cannot find the interface element '" +
                   step.target + "' on screen" + (resolver_ ? "" : " (no interface toolkit resolves targets)"));
        return;
    }
    switch (step.action) {
    case Action::Press: input.Push(InputEvent::TouchDown(step.finger, *centre)); break;
    // The target is resolved again here, so the finger lifts where the element is now, not where
    // the press landed.
    case Action::Release: input.Push(InputEvent::TouchUp(step.finger, *centre)); break;
    default:
        input.Push(InputEvent::TouchDown(step.finger, *centre));
        // The up reuses this position even if the element moves before the next frame. Until it is
        // pushed, finished() stays false.
        pendingUps_.push_back({step.finger, *centre});
        break;
    }
}

}  // namespace engine
