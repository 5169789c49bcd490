/*
 * Checks how TouchPacer deals out queued events: Add takes them in order of arrival, and each
 * TakeFrame returns the batch for one frame. A finger's down, its first move after that and its
 * lift go out in separate frames, while later moves may share one. Other fingers and keys pass a
 * held event, but a finger's own events never overtake each other. Describe turns each batch into
 * a short string, so a whole sequence of frames compares as text.
 */
#include "engine/input/touch_pacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::InputEvent;
using engine::TouchPacer;
using engine::Vec2;

namespace {

// One letter per event: d(own), m(ove), u(p), c(ancel), k(ey), followed by the finger.
std::string Describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        // No space before the first event, so an empty batch gives the empty string that closes
        // each expected list below.
        if (!out.empty()) out += ' ';
        switch (e.type) {
        case InputEvent::Type::TouchDown: out += 'd'; break;
        case InputEvent::Type::TouchMove: out += 'm'; break;
        case InputEvent::Type::TouchUp: out += 'u'; break;
        case InputEvent::Type::TouchCancel: out += 'c'; break;
        default: out += 'k'; break;
        }
        // Key events are written as a bare k, without a finger number.
        if (e.type != InputEvent::Type::KeyDown && e.type != InputEvent::Type::KeyUp) out += std::to_string(e.finger);
    }
    return out;
}

}  // namespace

TEST(TouchPacer, SpreadsAFingersStepsOverFramesAndHoldsNothingElseUp) {
    struct Case {
        const char* what;
        std::vector<InputEvent> arrived;
        std::vector<std::string> frames;  // what each call hands out
    };
    const Vec2 a{10, 10}, b{200, 10};
    const std::vector<Case> cases = {
        {"a quick swipe gathered by one slow frame",
         {InputEvent::TouchDown(0, a), InputEvent::TouchMove(0, {60, 10}), InputEvent::TouchMove(0, {120, 10}),
          InputEvent::TouchMove(0, b), InputEvent::TouchUp(0, b)},
         {"d0", "m0", "m0 m0", "u0", ""}},
        {"a tap: down and up in frames of their own", {InputEvent::TouchDown(0, a), InputEvent::TouchUp(0, a)},
         {"d0", "u0", ""}},
        {"moves of a finger already down pass together", {InputEvent::TouchMove(0, a), InputEvent::TouchMove(0, b)},
         {"m0 m0", ""}},
        {"a second finger and keys are not held up by the first",
         {InputEvent::TouchDown(0, a), InputEvent::TouchUp(0, a), InputEvent::TouchDown(1, b),
          InputEvent::KeyDown(engine::Key::Tab), InputEvent::TouchMove(1, a)},
         {"d0 d1 k", "u0 m1", ""}},
        {"a drag's first move goes out alone, later moves together",
         {InputEvent::TouchDown(0, a), InputEvent::TouchMove(0, {20, 10}), InputEvent::TouchMove(0, {30, 10}),
          InputEvent::TouchMove(0, {40, 10})},
         {"d0", "m0", "m0 m0", ""}},
        {"a finger's events keep their order behind a held one",
         {InputEvent::TouchUp(0, a), InputEvent::TouchDown(0, b), InputEvent::TouchMove(0, a), InputEvent::TouchMove(0, b)},
         {"u0", "d0", "m0", "m0", ""}},
    };
    for (const Case& c : cases) {
        // A new pacer for each case, so no held event or finger state carries over.
        TouchPacer pacer;
        for (const InputEvent& e : c.arrived) pacer.Add(e);
        std::vector<std::string> got;
        // Calls TakeFrame just as often as the case lists frames; events still held after that
        // show up in the empty() check.
        for (std::size_t i = 0; i < c.frames.size(); ++i) got.push_back(Describe(pacer.TakeFrame()));
        EXPECT_EQ(got, c.frames) << c.what;
        EXPECT_TRUE(pacer.empty()) << c.what;
    }
}

TEST(TouchPacer, EventsArrivingLaterQueueBehindTheHeldOnes) {
    TouchPacer pacer;
    pacer.Add(InputEvent::TouchDown(0, {0, 0}));
    pacer.Add(InputEvent::TouchUp(0, {0, 0}));
    EXPECT_EQ(Describe(pacer.TakeFrame()), "d0");
    pacer.Add(InputEvent::TouchDown(0, {5, 5}));  // the next tap, before the held lift went out
    // If the new down went out first, finger 0 would go down twice with no lift between, and the
    // two taps would run together.
    EXPECT_EQ(Describe(pacer.TakeFrame()), "u0");
    EXPECT_EQ(Describe(pacer.TakeFrame()), "d0");
}
