// An exception escaping game code is logged at the engine's edge, naming the component and
// its object, and the frame goes on: the other components still update, the faulty one is
// called again next frame, the other routines and handlers still run.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scheduler.h"
#include "tests/support/test_world.h"

using engine::LogLevel;
using engine::testing::TestWorld;

namespace {

// One event for the whole file, which outlives each test's world. Components add their handlers in
// Awake and take them out in OnDestroy, and the handler test relies on finding exactly two
// registered.
engine::Event<> Poked;

class Thrower : public engine::Component {
public:
    bool throwInUpdate = false;
    int updates = 0;
    engine::Handler<> onPoked;

    void Awake() override {
        onPoked.Set([] { throw std::runtime_error("poked the wrong way"); });
        Poked.Add(onPoked);
    }
    void OnDestroy() override {
        if (onPoked.IsRegistered()) Poked.Remove(onPoked);
    }
    void Update() override {
        ++updates;
        // The counter goes up before the throw, so updates counts the calls made, including those
        // that fail.
        if (throwInUpdate) throw std::out_of_range("index 18 of 18 tracks");
    }
    // A routine runs at once up to its first wait. Waiting a frame first makes the exception arise
    // when the scheduler resumes the routine, not inside StartRoutine.
    engine::Routine ThrowAfterAFrame() {
        co_await engine::NextFrame();
        throw std::logic_error("routine gave up");
    }
    // An int carries no message, which is why the log can only speak of an unknown type.
    void Explode() { throw 42; }  // not even a std::exception
    // Links the name given to Invoke to the member function. The static table is built on the
    // first call and shared by all instances.
    const engine::InvokeTable* Invokables() const override {
        static const engine::InvokeTable table = engine::MakeInvokeTable<Thrower>({{"Explode", &Thrower::Explode}});
        return &table;
    }
};

class Counter : public engine::Component {
public:
    int updates = 0;
    int pokes = 0;
    int ticks = 0;
    engine::Handler<> onPoked;
    void Awake() override {
        // The lambda holds a raw this, so the handler must be off the event before the component
        // dies.
        onPoked.Set([this] { ++pokes; });
        Poked.Add(onPoked);
    }
    void OnDestroy() override {
        if (onPoked.IsRegistered()) Poked.Remove(onPoked);
    }
    void Update() override { ++updates; }
    engine::Routine Tick() {
        while (true) {
            // Counted before the wait, so starting the routine already gives one tick.
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};

}  // namespace

TEST(Guard, AThrowInUpdateIsLoggedWithItsComponentAndTheFrameGoesOn) {
    TestWorld world;
    auto* bad = world.Create("Scoreboard")->AddComponent<Thrower>();
    // Created second, so it updates after the thrower in each frame and would miss updates if the
    // exception cut the pass short.
    auto* good = world.Create("Other")->AddComponent<Counter>();
    bad->throwInUpdate = true;
    world.Step(3);
    EXPECT_EQ(good->updates, 3) << "the components after it still update";
    EXPECT_EQ(bad->updates, 3) << "the faulty one is called again each frame";
    EXPECT_TRUE(world.log().Has(LogLevel::Error,
                                "Exception in Update of Thrower on 'Scoreboard': index 18 of 18 tracks"));
    // One error for each of the three frames: a repeated failure is logged again.
    EXPECT_EQ(world.log().Count(LogLevel::Error), 3);
}

TEST(Guard, AThrowInARoutineEndsThatRoutineOnly) {
    TestWorld world;
    auto* bad = world.Create("Loader")->AddComponent<Thrower>();
    auto* good = world.Create("Other")->AddComponent<Counter>();
    bad->StartRoutine(bad->ThrowAfterAFrame());
    good->StartRoutine(good->Tick());
    world.Step(4);
    EXPECT_TRUE(world.log().Has(LogLevel::Error, "Exception in a routine of Thrower on 'Loader': routine gave up"));
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1) << "once: the routine is over";
    // Only the Tick routine is left.
    EXPECT_EQ(world.engine().scheduler().RoutineCount(), 1);
    // One tick from StartRoutine plus one in each of the four frames.
    EXPECT_EQ(good->ticks, 5);
}

TEST(Guard, AThrowInAnEventHandlerNamesItsSubscriberAndTheOthersStillRun) {
    TestWorld world;
    world.Create("Chicken")->AddComponent<Thrower>();
    auto* good = world.Create("Other")->AddComponent<Counter>();
    // No frame is stepped here: the handlers run inside Raise, which must not let the exception
    // out to its caller.
    Poked.Raise();
    Poked.Raise();
    EXPECT_EQ(good->pokes, 2) << "the handler after the faulty one still runs";
    EXPECT_TRUE(world.log().Has(LogLevel::Error,
                                "Exception in an event handler of Thrower on 'Chicken': poked the wrong way"));
    // Throwing twice has not cost the faulty handler its registration.
    EXPECT_EQ(Poked.Count(), 2u);
}

TEST(Guard, ADelayedCallThrowingSomethingOtherThanAnExceptionIsLoggedToo) {
    TestWorld world;
    auto* bad = world.Create("Volcano")->AddComponent<Thrower>();
    bad->Invoke("Explode", 0.01f);
    world.Step(3);
    EXPECT_TRUE(world.log().Has(LogLevel::Error,
                                "Exception in the delayed call Explode of Thrower on 'Volcano': an exception of unknown type"));
}
