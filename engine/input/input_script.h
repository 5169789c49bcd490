#pragma once
// Scripted input (--script FILE): a JSON list of steps played into the InputSystem at the
// frames their times name.
//
//   [
//     {"at": 0.5, "action": "touch-down", "x": 0.5, "y": 0.25},
//     {"at": 0.6, "action": "touch-move", "x": 0.6, "y": 0.25},
//     {"at": 0.7, "action": "touch-up",   "x": 0.6, "y": 0.25},
//     {"at": 1.0, "action": "key-down", "key": "Escape"},
//     {"at": 1.1, "action": "key-up",   "key": "Escape"},
//     {"at": 2.0, "action": "click", "target": "PauseCanvas/Panel/ResumeButton"}
//   ]
//
// "at": seconds of real frame time since the start (Time::realtimeSinceStartup), >= 0 and
// in non-decreasing order. A step is played in the first frame whose time has reached it.
// "x", "y": fractions 0..1 of the screen, from the bottom-left corner (y up), like every
// screen position of the engine. "finger" (optional, default 0) picks the touch.
// "key": a key name of keys.h ("Escape", "Tab", "LeftArrow", "A" ...).
// "press" / "release" put a finger down / up on the centre of the interface element with
// that object path; "click" and "tap" put it down in the step's frame and up in the next.
// The interface toolkit resolves paths (SetTargetResolver); a path that cannot be resolved
// is an error line at that step, the step is skipped, and failed() reports it at exit.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

struct ScriptStep {
    enum class Action { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Press, Release, Click, Tap };
    double at = 0;
    Action action = Action::TouchDown;
    int finger = 0;
    Vec2 point{0, 0};   // touch steps: fractions of the screen
    Key key = Key::None;
    std::string target; // press/release/click/tap
    int line = 0;       // where the step starts in the file (1-based)
};

std::string_view ScriptActionName(ScriptStep::Action action);

struct ScriptParseResult {
    bool ok = false;
    std::vector<ScriptStep> steps;
    int line = 0;       // of the error (0 when the file could not be read)
    int column = 0;
    std::string error;  // the reason, without the position
};

/// Largest script file read (a million steps fit in it).
inline constexpr std::size_t kMaxScriptBytes = 64u << 20;

ScriptParseResult ParseInputScript(std::string_view text);
/// Only a regular file of at most kMaxScriptBytes; otherwise the reason, with line 0.
ScriptParseResult LoadInputScript(const std::filesystem::path& path);

class ScriptPlayer {
public:
    /// Maps an object path to the centre of that element on screen (pixels, bottom-left
    /// origin), or nullopt when there is no such element or it is not on screen. Set by
    /// the interface toolkit; an empty resolver resolves nothing.
    using TargetResolver = std::function<std::optional<Vec2>(std::string_view path)>;
    static void SetTargetResolver(TargetResolver resolver);
    static const TargetResolver& targetResolver();

    explicit ScriptPlayer(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    /// Starts feeding `input` from its next frame on. The player must outlive the system
    /// or be destroyed first (it removes its source).
    void Install(InputSystem& input);

    bool finished() const { return next_ >= steps_.size() && pendingUps_.empty(); }
    /// True when some step could not be played.
    bool failed() const { return errors_ > 0; }
    std::size_t played() const { return next_; }

private:
    void Pump(InputSystem& input);
    void Play(const ScriptStep& step, std::size_t index, InputSystem& input);

    static inline TargetResolver resolver_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    struct PendingUp {
        int finger;
        Vec2 position;
    };
    std::vector<PendingUp> pendingUps_;
    int errors_ = 0;
    InputSystem* input_ = nullptr;
    int sourceId_ = 0;
};

}  // namespace engine
