/*
 * Exercises Event and Handler: the order of calls, changes to the handler list while a raise is
 * running, argument passing, and the logging of misuse. Handlers record or compute something
 * visible when called, and the tests compare that with what was expected. Registration is tied to
 * the Handler object, so its lifetime matters as well as explicit Add and Remove calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"

using engine::Event;
using engine::Handler;

namespace {

// Each row: what the first handler does while the event is raised, and the calls recorded
// over two raises (handlers a, b, c registered in that order).
TEST(Event, ChangesDuringARaise) {
    struct Row {
        const char* what;
        int action;  // 0 none, 1 a removes itself, 2 a removes c, 3 a adds d
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"nothing", 0, {"a", "b", "c", "a", "b", "c"}},
        {"a removes itself", 1, {"a", "b", "c", "b", "c"}},
        {"a removes a later handler", 2, {"a", "b", "a", "b"}},
        {"a adds a handler", 3, {"a", "b", "c", "a", "b", "c", "d"}},
    };
    for (const Row& row : rows) {
        Event<int> ev;
        std::vector<std::string> got;
        // Declared after the event, so they are destroyed before it.
        Handler<int> a, b, c, d;
        bool added = false;
        a.Set([&](int) {
            got.push_back("a");
            if (row.action == 1 && a.IsRegistered()) ev.Remove(a);
            // Handler a runs in both raises, so without the check the second would remove c again
            // and log an error.
            if (row.action == 2 && c.IsRegistered()) ev.Remove(c);
            // Handler d joins during the first raise but is first called in the second; the flag
            // keeps it from being added twice.
            if (row.action == 3 && !added) {
                added = true;
                ev.Add(d);
            }
        });
        b.Set([&](int) { got.push_back("b"); });
        c.Set([&](int) { got.push_back("c"); });
        d.Set([&](int) { got.push_back("d"); });
        ev.Add(a);
        ev.Add(b);
        ev.Add(c);
        ev.Raise(1);
        ev.Raise(2);
        EXPECT_EQ(got, row.expected) << row.what;
        // A handler destroyed while still registered logs a warning, so the remaining ones are
        // removed first.
        for (Handler<int>* h : {&a, &b, &c, &d})
            if (h->IsRegistered()) ev.Remove(*h);
    }
}

TEST(Event, RaisingWithoutHandlersDoesNothingAndArgumentsArrive) {
    Event<float, std::string> ev;
    ev.Raise(1.0f, "nobody");
    float seen = 0;
    Handler<float, std::string> h([&](float v, std::string s) { seen = v + static_cast<float>(s.size()); });
    ev.Add(h);
    ev.Raise(2.0f, "abc");
    // 2.0 plus the three characters of "abc".
    EXPECT_EQ(seen, 5.0f);
    ev.Remove(h);
    EXPECT_EQ(ev.Count(), 0u);
}

TEST(Event, MisuseIsLoggedAndAForgottenHandlerRemovesItself) {
    engine::LogCapture log;
    // The errors below are provoked on purpose; echo is turned back on at the end for later tests.
    engine::Log::SetEchoToStderr(false);
    Event<> ev;
    Handler<> h([] {});
    ev.Add(h);
    ev.Add(h);
    EXPECT_EQ(ev.Count(), 1u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Event: handler added twice"));
    Handler<> stranger([] {});
    ev.Remove(stranger);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Event: removing a handler that is not registered"));
    {
        Handler<> scoped([] {});
        ev.Add(scoped);
    }
    // Leaving the scope took the count from 2 back to 1, with one warning.
    EXPECT_EQ(ev.Count(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    ev.Remove(h);
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
