// Touches, tap counts, key edges and axes, one frame at a time.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

using engine::Input;
using engine::InputEvent;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Frames of 0.1 s; events pushed before a frame arrive in that frame.
struct InputWorld {
    engine::Engine engine;
    engine::InputSystem& input = engine.AddSystem<engine::InputSystem>();
    InputWorld() { engine.CreateEmptyScene("Test"); }
    void Frame(std::vector<InputEvent> events = {}) {
        for (const auto& e : events) input.Push(e);
        engine.Frame(0.1f);
    }
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // A tap: down in one frame, up in the next. Returns the tap count seen while down.
    int Tap(Vec2 p) {
        Frame({InputEvent::TouchDown(0, p)});
        const int count = Input::GetTouch(0).tapCount;
        Frame({InputEvent::TouchUp(0, p)});
        return count;
    }
};

}  // namespace

TEST(Input, TouchLifecycleAndTheEndedFrame) {
    InputWorld w;
    EXPECT_EQ(Input::touchCount(), 0);
    w.Frame({InputEvent::TouchDown(0, {100, 100})});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    w.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    w.Frame({InputEvent::TouchMove(0, {110, 95}), InputEvent::TouchMove(0, {130, 90})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
    w.Frame({InputEvent::TouchDown(1, {500, 300})});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "the oldest touch comes first";
    w.Frame({InputEvent::TouchUp(0, {130, 90})});
    ASSERT_EQ(Input::touchCount(), 2) << "a lifted finger is listed in the frame it ends";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    w.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // A press and release inside one frame still shows, as an ended touch and as events.
    w.Frame({InputEvent::TouchDown(2, {5, 5}), InputEvent::TouchUp(2, {5, 5})});
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::events().size(), 2u);
}

TEST(Input, TapCountsQuickTapsAtOnePlace) {
    struct Case {
        const char* what;
        std::vector<Vec2> places;  // one tap each
        int gapFrames;             // idle frames between a release and the next press
        int lastCount;             // tap count of the last tap
    };
    const Case cases[] = {
        {"one tap", {{200, 200}}, 0, 1},
        {"double tap", {{200, 200}, {205, 198}}, 1, 2},
        {"triple tap", {{200, 200}, {200, 200}, {200, 200}}, 1, 3},
        {"four taps", {{200, 200}, {200, 200}, {200, 200}, {200, 200}}, 1, 4},
        {"too slow", {{200, 200}, {200, 200}}, 4, 1},         // 0.5 s apart
        {"too far", {{200, 200}, {300, 200}}, 1, 1},          // 100 px apart
        {"just in time", {{200, 200}, {200, 200}}, 2, 2},     // 0.3 s apart
    };
    for (const Case& c : cases) {
        InputWorld w;
        int count = 0;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            if (i > 0) w.Wait(c.gapFrames);
            count = w.Tap(c.places[i]);
        }
        EXPECT_EQ(count, c.lastCount) << c.what;
    }
}

TEST(Input, LongPressBreaksTheTapSequence) {
    InputWorld w;
    w.Frame({InputEvent::TouchDown(0, {50, 50})});
    w.Wait(6);  // held 0.7 s: not a tap
    w.Frame({InputEvent::TouchUp(0, {50, 50})});
    EXPECT_EQ(w.Tap({50, 50}), 1);
    EXPECT_EQ(w.Tap({50, 50}), 2);
}

TEST(Input, KeyEdgesLastOneFrame) {
    InputWorld w;
    w.Frame({InputEvent::KeyDown(Key::Escape)});
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Tab));
    w.Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    w.Frame({InputEvent::KeyDown(Key::Escape)});  // a repeated down changes nothing
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    w.Frame({InputEvent::KeyUp(Key::Escape)});
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    w.Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    // Down and up inside one frame: both edges in that frame, not held after.
    w.Frame({InputEvent::KeyDown(Key::Tab), InputEvent::KeyUp(Key::Tab)});
    EXPECT_TRUE(Input::GetKeyDown(Key::Tab));
    EXPECT_TRUE(Input::GetKeyUp(Key::Tab));
    EXPECT_FALSE(Input::GetKey(Key::Tab));
}

TEST(Input, HorizontalAxisEasesToFullAndBackToZero) {
    InputWorld w;  // sensitivity and gravity 3 per second, frames of 0.1 s
    std::vector<float> seen;
    w.Frame({InputEvent::KeyDown(Key::RightArrow)});
    for (int i = 0; i < 4; ++i) {
        seen.push_back(Input::GetAxis("Horizontal"));
        w.Frame();
    }
    EXPECT_NEAR(seen[0], 0.3f, 1e-4);
    EXPECT_NEAR(seen[1], 0.6f, 1e-4);
    EXPECT_NEAR(seen[2], 0.9f, 1e-4);
    EXPECT_FLOAT_EQ(seen[3], 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);

    w.Frame({InputEvent::KeyUp(Key::RightArrow)});
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-4);
    w.Wait(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // A and D work too; reversing starts from 0 rather than sliding through it.
    w.Frame({InputEvent::KeyDown(Key::D)});
    w.Wait(4);
    w.Frame({InputEvent::KeyUp(Key::D), InputEvent::KeyDown(Key::A)});
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-4);
    w.Wait(4);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST(Input, UnknownAxisReadsZeroWithOneErrorLine) {
    InputWorld w;
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0.0f);
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("no axis named 'Horizonal'"));
}
