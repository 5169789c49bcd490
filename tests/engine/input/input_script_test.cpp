// Scripted input: parsing (with the line of each error) and playing steps at their frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/screen.h"

using engine::Input;
using engine::Key;
using engine::ParseInputScript;
using engine::ScriptPlayer;
using engine::Vec2;

// Feeds JSON text to ParseInputScript and checks either the refusal, with its line and reason, or
// the parsed steps. Good steps go to a ScriptPlayer installed on an engine's InputSystem; each
// engine.Frame then plays the steps that have fallen due, and the tests read the outcome through
// the static Input calls. Screen size, target resolver and log echo are set through static calls
// and outlive a test, so a test that changes them sets them again before it ends.
TEST(InputScript, ParseErrorsNameTheLineAndTheReason) {
    struct Case {
        const char* what;
        const char* text;
        // Counted from 1. For text that is cut short it is the line where the input ran out: two
        // newlines give 3.
        int line;
        const char* reasonFragment;
    };
    const Case cases[] = {
        {"missing comma", "[\n  {\"at\": 0, \"action\": \"key-down\", \"key\": \"Tab\"}\n  {\"at\": 1}\n]", 3, "syntax error"},
        {"cut short", "[\n  {\"at\": 0,\n", 3, "syntax error"},
        {"not a list", "{\"at\": 0}", 1, "must be a JSON list"},
        {"unknown action", "[\n {\"at\": 0, \"action\": \"key-down\", \"key\": \"Tab\"},\n\n {\"at\": 1, \"action\": \"wiggle\"}\n]", 4,
         "step 2: unknown action \"wiggle\""},
        {"unknown key", "[{\"at\": 0, \"action\": \"key-up\", \"key\": \"Esc\"}]", 1, "unknown key \"Esc\""},
        {"x outside", "[\n{\"at\": 0, \"action\": \"touch-down\", \"x\": 1.5, \"y\": 0.5}]", 2, "\"x\" must lie in 0..1"},
        {"no target", "[{\"at\": 0, \"action\": \"click\"}]", 1, "\"target\""},
        {"time goes back", "[{\"at\": 2, \"action\": \"key-down\", \"key\": \"A\"},\n {\"at\": 1, \"action\": \"key-up\", \"key\": \"A\"}]",
         2, "earlier than the step before"},
        {"no time", "[{\"action\": \"key-up\", \"key\": \"A\"}]", 1, "\"at\""},
        // Numbers outside double range are refused by the reader itself (they used to
        // escape as an exception and abort the program).
        {"time beyond double", "[\n{\"at\": 1e999, \"action\": \"press\", \"target\": \"HitButton\"}]", 2, "number overflow"},
        {"x beyond double", "[{\"at\": 0, \"action\": \"key-up\", \"key\": \"A\"},\n\n"
                            "{\"at\": 1, \"action\": \"touch-down\", \"x\": -1e400, \"y\": 0}]", 3, "number overflow"},
        {"finger beyond double", "[{\"at\": 0, \"action\": \"touch-up\", \"finger\": 1E+309, \"x\": 0, \"y\": 0}]", 1,
         "number overflow"},
        {"finger beyond int", "[{\"at\": 0, \"action\": \"touch-up\", \"finger\": 4294967296, \"x\": 0, \"y\": 0}]", 1,
         "\"finger\" must be a whole number"},
        {"finger beyond 64 bits", "[{\"at\": 0, \"action\": \"touch-up\", \"finger\": 99999999999999999999999, \"x\": 0, \"y\": 0}]",
         1, "\"finger\" must be a whole number"},
        {"negative finger", "[{\"at\": 0, \"action\": \"touch-up\", \"finger\": -1, \"x\": 0, \"y\": 0}]", 1, "\"finger\""},
        {"bad escape", "[\n\n{\"at\": 0, \"action\": \"key-up\", \"key\": \"\\uD800\"}]", 3, "surrogate"},
        {"empty file", "", 1, "unexpected end of input"},
        {"deep nesting", nullptr, 1, "step 1: a step must be an object"},
    };
    // Used for the case whose text is null. The outermost bracket is the script's list, so step 1
    // is itself a list and is refused as not an object; the parser has to get through 100000
    // levels to say so.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const Case& c : cases) {
        // A string_view must not be built from a null pointer, hence the choice before the
        // conversion.
        const auto r = ParseInputScript(c.text ? std::string_view(c.text) : std::string_view(deep));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.reasonFragment), std::string::npos) << c.what << ": " << r.error;
        // Matches the bare letters anywhere in the reason, so a message containing "newline" would
        // fail here too.
        EXPECT_EQ(r.error.find("line"), std::string::npos) << "the reason comes without the position: " << r.error;
    }
}

// Each step knows its own line, also far into a long script (the lines are counted in one
// pass; a step's position used to be recounted from the top, which made loading quadratic).
TEST(InputScript, EveryStepOfALongScriptKnowsItsLine) {
    constexpr int kSteps = 50000;
    std::string text = "[\n";
    for (int i = 0; i < kSteps; ++i) {
        if (i % 7 == 0) text += "\n";  // blank lines between some steps
        text += "  {\"at\": " + std::to_string(i) + ", \"action\": \"key-down\", \"key\": \"A\"}";
        text += i + 1 < kSteps ? ",\n" : "\n";
    }
    text += "]\n";
    const auto r = ParseInputScript(text);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.steps.size(), static_cast<std::size_t>(kSteps));
    int line = 2;
    for (int i = 0; i < kSteps; ++i) {
        if (i % 7 == 0) ++line;
        // Stops at the first mismatch; one miscount would otherwise repeat for the steps after it.
        ASSERT_EQ(r.steps[static_cast<std::size_t>(i)].line, line) << "step " << i + 1;
        ++line;
    }
}

TEST(InputScript, StepsArriveAtTheFramesTheyName) {
    const auto parsed = ParseInputScript(R"([
        {"at": 0.0, "action": "key-down", "key": "Tab"},
        {"at": 0.3, "action": "key-up", "key": "Tab"},
        {"at": 0.3, "action": "touch-down", "x": 0.25, "y": 0.5},
        {"at": 0.45, "action": "touch-move", "x": 0.5, "y": 0.5, "finger": 0},
        {"at": 0.5, "action": "touch-up", "x": 0.5, "y": 0.75}
    ])");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.steps[3].line, 5);

    // Script coordinates are fractions of this size: x 0.25 of 1000 and y 0.5 of 600 give the
    // touch at (250, 300).
    engine::Screen::SetSize(1000, 600);
    engine::Engine engine;
    auto& input = engine.AddSystem<engine::InputSystem>();
    engine.CreateEmptyScene("Test");
    ScriptPlayer player(parsed.steps);
    player.Install(input);

    // Frames of 0.1 s: frame n ends at n * 0.1 s of real time.
    struct Seen {
        bool tabDown, tabUp;
        int touches;
        Vec2 position;
    };
    std::vector<Seen> frames;
    for (int i = 0; i < 6; ++i) {
        engine.Frame(0.1f);
        // Sampled after each frame because key edges last only one. (-1, -1) marks a frame without
        // touches, where there is no touch 0 to ask for.
        frames.push_back({Input::GetKeyDown(Key::Tab), Input::GetKeyUp(Key::Tab), Input::touchCount(),
                          Input::touchCount() ? Input::GetTouch(0).position : Vec2(-1, -1)});
    }
    EXPECT_TRUE(frames[0].tabDown);  // at 0: the first frame
    EXPECT_FALSE(frames[1].tabUp);
    EXPECT_TRUE(frames[2].tabUp);    // at 0.3: frame 3
    EXPECT_EQ(frames[1].touches, 0);
    EXPECT_EQ(frames[2].touches, 1);
    EXPECT_EQ(frames[2].position, Vec2(250, 300));
    // Frame 4 ends at 0.4 s, before the move is due, so the finger is still where it went down.
    EXPECT_EQ(frames[3].position, Vec2(250, 300));  // at 0.45: frame 5
    // The up carries its own position and comes last, so y is 0.75 * 600 = 450 and not the 300 of
    // the move.
    EXPECT_EQ(frames[4].position, Vec2(500, 450));  // the move and the up both fall in frame 5
    EXPECT_EQ(frames[5].touches, 0);
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.failed());
    engine::Screen::SetSize(1280, 720);
}

// Both clicks are due in the same frame. The first names an element the resolver does not know,
// and its failure must be logged and remembered without keeping the second from playing.
TEST(InputScript, TargetsNeedTheResolverAndClickSpansTwoFrames) {
    const auto parsed = ParseInputScript(R"([
        {"at": 0.1, "action": "click", "target": "Canvas/Missing"},
        {"at": 0.1, "action": "click", "target": "Canvas/Play"}
    ])");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    engine::Engine engine;
    auto& input = engine.AddSystem<engine::InputSystem>();
    engine.CreateEmptyScene("Test");
    ScriptPlayer player(parsed.steps);
    player.Install(input);
    // Returns a position in pixels, which reaches the touch unchanged, or nullopt for a path it
    // cannot find.
    ScriptPlayer::SetTargetResolver([](std::string_view path) -> std::optional<Vec2> {
        if (path == "Canvas/Play") return Vec2(320, 200);
        return std::nullopt;
    });
    engine::LogCapture log;
    // The error is expected here, so it is kept off stderr; the capture still receives it.
    engine::Log::SetEchoToStderr(false);
    engine.Frame(0.1f);
    engine::Log::SetEchoToStderr(true);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(320, 200));
    engine.Frame(0.1f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(player.failed());
    EXPECT_TRUE(log.Contains("step 1 (line 2, \"click\"): cannot find the interface element 'Canvas/Missing'"));
    ScriptPlayer::SetTargetResolver(nullptr);
}
