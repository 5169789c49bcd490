/*
 * Checks how game time, real time, physics steps, routines and delayed calls advance when a world
 * is stepped by frames of a chosen length. Routines and calls write to a shared events list, often
 * with the frame number, so a test can tell in which frame a wait ended. The clock and its
 * settings are static fields of Time, and only one engine may live at a time, so tests that need
 * several worlds make them one after another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "tests/support/test_world.h"

using engine::Object;
using engine::Routine;
using engine::Time;
using engine::testing::TestWorld;

namespace {

class StepCounter : public engine::Component {
public:
    int fixedUpdates = 0;
    void FixedUpdate() override { ++fixedUpdates; }
};

TEST(Timing, TimeScaleSetsThePhysicsStepsPerFrame) {
    struct Row {
        float timeScale;
        int frames;
        int expectedSteps;  // fixed step 0.01 s, frames of 0.02 s
    };
    const Row rows[] = {
        {1.0f, 10, 20},  // two steps a frame
        {0.0f, 10, 0},   // paused: physics stops
        {2.0f, 10, 40},  // replay speed: twice the steps
        {0.5f, 10, 10},  // one step a frame
    };
    for (const Row& row : rows) {
        // A new world for each row, so the step count and both clocks start from zero.
        TestWorld world;
        Time::fixedDeltaTime = 0.01f;
        auto* counter = world.Create("C")->AddComponent<StepCounter>();
        Time::timeScale = row.timeScale;
        world.Step(row.frames, 0.02f);
        EXPECT_EQ(counter->fixedUpdates, row.expectedSteps) << "time scale " << row.timeScale;
        // Game time follows the scale and real time does not: at scale 2, ten frames of 0.02 s
        // give 0.4 s of game time and 0.2 s of real time.
        EXPECT_NEAR(Time::time, row.frames * 0.02f * row.timeScale, 1e-4f);
        EXPECT_NEAR(Time::realtimeSinceStartup, row.frames * 0.02, 1e-6);
    }
}

TEST(Timing, LongStallsAreClamped) {
    TestWorld world;
    Time::fixedDeltaTime = 0.01f;
    auto* counter = world.Create("C")->AddComponent<StepCounter>();
    world.Step(1, 5.0f);  // a five-second hitch
    // Five seconds at 0.01 s a step would be 500 steps. Only 10 run, so the frame is cut to 0.1 s
    // of game time.
    EXPECT_EQ(counter->fixedUpdates, 10) << "clamped to maximumDeltaTime";
    EXPECT_NEAR(Time::realtimeSinceStartup, 5.0, 1e-6) << "real time stays real";
}

// Resumptions recorded as (label, frame).
std::vector<std::string> events;

class Waiter : public engine::Component {
public:
    // Filled in by the test once StartRoutine returns. The routine has by then run to its first
    // wait, so StopsItself may read it only after that wait.
    engine::RoutineHandle handle;
    Routine Scaled(float s) {
        events.push_back("scaled:begin");
        co_await engine::WaitForSeconds(s);
        events.push_back("scaled:end@" + std::to_string(Time::frameCount));
    }
    Routine Real(float s) {
        co_await engine::WaitForSecondsRealtime(s);
        events.push_back("real:end@" + std::to_string(Time::frameCount));
    }
    // The label is taken by value so that the suspended coroutine owns its copy; a reference to
    // the caller's temporary would dangle after the first wait.
    Routine Forever(std::string label) {
        while (true) {
            events.push_back(label);
            co_await engine::NextFrame();
        }
    }
    Routine StopsItself() {
        events.push_back("self:1");
        co_await engine::NextFrame();
        events.push_back("self:2");
        // Stopping does not cut the body short here: it runs on to the next wait and is not
        // resumed from there.
        StopRoutine(handle);
        co_await engine::NextFrame();
        events.push_back("self:never");
    }
    void Ping() { events.push_back("ping@" + std::to_string(Time::frameCount)); }
    const engine::InvokeTable* Invokables() const override {
        // Only names listed here can be reached through Invoke.
        static const engine::InvokeTable table = engine::MakeInvokeTable<Waiter>({{"Ping", &Waiter::Ping}});
        return &table;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    TestWorld world;
    // Must stay declared after world: members are initialised in order of declaration, and this
    // one uses world.
    Waiter* w = world.Create("W")->AddComponent<Waiter>();
};

TEST_F(RoutineTest, ScaledWaitFreezesAtTimeScaleZeroRealWaitDoesNot) {
    w->StartRoutine(w->Scaled(0.1f));
    w->StartRoutine(w->Real(0.1f));
    EXPECT_EQ(events, (std::vector<std::string>{"scaled:begin"})) << "runs at once up to the first wait";
    Time::timeScale = 0;
    world.Step(10, 0.02f);  // 0.2 s real, no game time
    // The real wait of 0.1 s takes five frames of 0.02 s, so it ends in frame 5, while the scaled
    // wait has not advanced at all.
    EXPECT_EQ(events, (std::vector<std::string>{"scaled:begin", "real:end@5"}));
    Time::timeScale = 1;
    world.Step(5, 0.02f);
    // Game time starts moving after frame 10, and 0.1 s is five more frames: 10 + 5 = 15.
    EXPECT_EQ(events.back(), "scaled:end@15");
}

// One engine per row and none beside it: an engine is the only one while it lives.
TEST(Routines, StoppedByStopStopAllDeactivationAndDestruction) {
    struct Row {
        const char* how;
        // Each row stops the routine its own way; the loop then makes the same checks for all.
        std::function<void(TestWorld&, Waiter*, engine::RoutineHandle)> stop;
    };
    const Row rows[] = {
        {"StopRoutine", [](TestWorld&, Waiter* x, engine::RoutineHandle h) { x->StopRoutine(h); }},
        {"StopAllRoutines", [](TestWorld&, Waiter* x, engine::RoutineHandle) { x->StopAllRoutines(); }},
        {"deactivation", [](TestWorld&, Waiter* x, engine::RoutineHandle) { x->gameObject().SetActive(false); }},
        {"destruction", [](TestWorld& wd, Waiter* x, engine::RoutineHandle) {
             Object::Destroy(&x->gameObject());
             // Destroy only marks the object until the end of the frame, so this row needs a step
             // to finish the stop.
             wd.Step(1);
         }},
    };
    for (const Row& row : rows) {
        TestWorld world2;
        events.clear();
        auto* x = world2.Create("X")->AddComponent<Waiter>();
        auto h = x->StartRoutine(x->Forever("tick"));
        world2.Step(2);
        const std::size_t before = events.size();
        row.stop(world2, x, h);
        // Counted after the stop, so an entry written during the stopping frame is not held
        // against it.
        const std::size_t atStop = events.size();
        world2.Step(3);
        EXPECT_EQ(events.size(), atStop) << row.how;
        // One entry from StartRoutine and one from each of the two frames, which proves the
        // routine was running before it was stopped.
        EXPECT_EQ(before, 3u) << row.how;
        EXPECT_EQ(world2.engine().scheduler().RoutineCount(), 0) << row.how;
    }
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    w->handle = w->StartRoutine(w->StopsItself());
    // The first frame writes self:2; the other two would show a routine that was wrongly resumed.
    world.Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"self:1", "self:2"}));
    EXPECT_EQ(world.engine().scheduler().RoutineCount(), 0);
}

TEST_F(RoutineTest, AwaitingAnotherRoutine) {
    struct Outer : engine::Component {
        Routine Inner() {
            co_await engine::WaitForSeconds(0.05f);
            events.push_back("inner");
        }
        Routine Run() {
            // Inner starts at once and runs to its own wait. Run continues only when Inner has
            // ended, hence the order of the two entries.
            co_await StartRoutine(Inner());
            events.push_back("outer");
        }
    };
    auto* o = world.Create("O")->AddComponent<Outer>();
    o->StartRoutine(o->Run());
    world.Step(10, 0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, DelayedCallsCountScaledTimeAndCanBeCancelled) {
    w->Invoke("Ping", 0.1f);
    EXPECT_TRUE(w->IsInvoking("Ping"));
    Time::timeScale = 0;
    // 0.2 s of real time pass, twice the delay, yet the call stays pending because the delay
    // counts game time.
    world.Step(10, 0.02f);
    EXPECT_TRUE(events.empty()) << "paused";
    Time::timeScale = 1;
    world.Step(5, 0.02f);
    // Ten paused frames, then 0.1 s in five frames of 0.02 s: frame 15.
    EXPECT_EQ(events, (std::vector<std::string>{"ping@15"}));
    EXPECT_FALSE(w->IsInvoking("Ping"));

    w->Invoke("Ping", 0.05f);
    w->CancelInvoke("Ping");
    world.Step(5, 0.02f);
    // Still only the first ping, although 0.1 s have passed, twice the cancelled delay.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(RoutineTest, UnknownInvokeNameIsLoggedAndIgnored) {
    w->Invoke("Pong", 0.0f);
    world.Step(1);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Error, "Waiter has no invokable 'Pong'"));
}

TEST_F(RoutineTest, DelayedCallOfADestroyedOwnerIsDropped) {
    w->Invoke("Ping", 0.01f);
    // The call is still pending when its owner is marked. It must be dropped with the owner, or it
    // would run on a destroyed component.
    Object::Destroy(&w->gameObject());
    world.Step(5);
    EXPECT_TRUE(events.empty());
}

}  // namespace
