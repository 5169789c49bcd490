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

TEST(InputScript, ParseErrorsNameTheLineAndTheReason) {
    struct Case {
        const char* what;
        const char* text;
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
    };
    for (const Case& c : cases) {
        const auto r = ParseInputScript(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.reasonFragment), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.find("line"), std::string::npos) << "the reason comes without the position: " << r.error;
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
        frames.push_back({Input::GetKeyDown(Key::Tab), Input::GetKeyUp(Key::Tab), Input::touchCount(),
                          Input::touchCount() ? Input::GetTouch(0).position : Vec2(-1, -1)});
    }
    EXPECT_TRUE(frames[0].tabDown);  // at 0: the first frame
    EXPECT_FALSE(frames[1].tabUp);
    EXPECT_TRUE(frames[2].tabUp);    // at 0.3: frame 3
    EXPECT_EQ(frames[1].touches, 0);
    EXPECT_EQ(frames[2].touches, 1);
    EXPECT_EQ(frames[2].position, Vec2(250, 300));
    EXPECT_EQ(frames[3].position, Vec2(250, 300));  // at 0.45: frame 5
    EXPECT_EQ(frames[4].position, Vec2(500, 450));  // the move and the up both fall in frame 5
    EXPECT_EQ(frames[5].touches, 0);
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.failed());
    engine::Screen::SetSize(1280, 720);
}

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
    ScriptPlayer::SetTargetResolver([](std::string_view path) -> std::optional<Vec2> {
        if (path == "Canvas/Play") return Vec2(320, 200);
        return std::nullopt;
    });
    engine::LogCapture log;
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
