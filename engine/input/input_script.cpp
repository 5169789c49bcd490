#include "engine/input/input_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

using Action = ScriptStep::Action;

struct ActionInfo {
    std::string_view name;
    Action action;
};
constexpr ActionInfo kActions[] = {
    {"touch-down", Action::TouchDown}, {"touch-move", Action::TouchMove}, {"touch-up", Action::TouchUp},
    {"key-down", Action::KeyDown},     {"key-up", Action::KeyUp},         {"press", Action::Press},
    {"release", Action::Release},      {"click", Action::Click},          {"tap", Action::Tap},
};

// 1-based line and column of a byte offset.
std::pair<int, int> LineColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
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
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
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
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts the characters read, the offending one included.
        const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string reason = e.what();
        if (const auto col = reason.find("column "); col != std::string::npos)
            if (const auto colon = reason.find(": ", col); colon != std::string::npos) reason = reason.substr(colon + 2);
        return Fail(line, column, reason);
    }
    if (!doc.is_array()) return Fail(1, 1, "the script must be a JSON list of steps");

    const auto offsets = TopLevelElementOffsets(text);
    ScriptParseResult result;
    double lastAt = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto [line, column] = LineColumn(text, i < offsets.size() ? offsets[i] : 0);
        const std::string where = "step " + std::to_string(i + 1) + ": ";
        auto fail = [&, line = line, column = column](const std::string& why) { return Fail(line, column, where + why); };
        const nlohmann::json& s = doc[i];
        if (!s.is_object()) return fail("a step must be an object");

        ScriptStep step;
        step.line = line;
        if (!s.contains("at") || !s["at"].is_number()) return fail("\"at\" (seconds) is missing or not a number");
        step.at = s["at"].get<double>();
        if (step.at < 0) return fail("\"at\" must not be negative");
        if (step.at < lastAt) return fail("\"at\" " + s["at"].dump() + " is earlier than the step before");
        lastAt = step.at;

        if (!s.contains("action") || !s["action"].is_string()) return fail("\"action\" is missing or not a string");
        const std::string name = s["action"].get<std::string>();
        const auto info = std::find_if(std::begin(kActions), std::end(kActions),
                                       [&](const ActionInfo& a) { return a.name == name; });
        if (info == std::end(kActions)) return fail("unknown action \"" + name + "\"");
        step.action = info->action;

        if (s.contains("finger")) {
            if (!s["finger"].is_number_integer() || s["finger"].get<int>() < 0)
                return fail("\"finger\" must be a whole number from 0");
            step.finger = s["finger"].get<int>();
        }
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
    result.ok = true;
    return result;
}

ScriptParseResult LoadInputScript(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(0, 0, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseInputScript(text.str());
}

// [SECTION] player

void ScriptPlayer::SetTargetResolver(TargetResolver resolver) { resolver_ = std::move(resolver); }
const ScriptPlayer::TargetResolver& ScriptPlayer::targetResolver() { return resolver_; }

ScriptPlayer::~ScriptPlayer() {
    if (input_ && InputSystem::Current() == input_) input_->RemoveSource(sourceId_);
}

void ScriptPlayer::Install(InputSystem& input) {
    input_ = &input;
    sourceId_ = input.AddSource([this](InputSystem& in) { Pump(in); });
}

void ScriptPlayer::Pump(InputSystem& input) {
    for (const PendingUp& up : pendingUps_) input.Push(InputEvent::TouchUp(up.finger, up.position));
    pendingUps_.clear();
    // Frame times are sums of floats: allow their last-digit noise.
    const double now = Time::realtimeSinceStartup + 1e-6;
    while (next_ < steps_.size() && steps_[next_].at <= now) {
        Play(steps_[next_], next_, input);
        ++next_;
    }
}

void ScriptPlayer::Play(const ScriptStep& step, std::size_t index, InputSystem& input) {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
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
    case Action::Release: input.Push(InputEvent::TouchUp(step.finger, *centre)); break;
    default:
        input.Push(InputEvent::TouchDown(step.finger, *centre));
        pendingUps_.push_back({step.finger, *centre});
        break;
    }
}

}  // namespace engine
