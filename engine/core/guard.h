#pragma once
// Callbacks into game code run guarded. An exception that escapes a component callback
// (Awake, Start, Update, FixedUpdate, OnEnable, OnDisable, OnDestroy, the trigger and
// collision callbacks), a routine, a delayed call or an event handler is logged as an error
// naming the component and its object, and the engine goes on with the next callback: one
// faulty component must not end the whole game.
//
// While a guarded callback runs, Running() names its component, so a Handler set during it
// (as subscribers do in Awake) knows whom to name when it throws later.
// Main thread only.

#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;

namespace guard {

/// "GameManager on 'GameManager'", or "a component" for null.
std::string Describe(const Component* c);

/// Logs the exception being handled (call only from inside a catch block) as having
/// escaped `callback` of `who` (a Describe() text).
void ReportEscaped(std::string_view who, std::string_view callback) noexcept;

/// The component whose guarded callback is running, or null.
const Component* Running();

/// Makes `c` the running component for its lifetime, and restores the previous one.
class RunningScope {
public:
    explicit RunningScope(const Component* c);
    ~RunningScope();
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    const Component* previous_;
};

/// Runs `f` as `callback` of `c`; an exception escaping it is reported and swallowed.
template <class F>
void Run(const Component* c, std::string_view callback, F&& f) noexcept {
    RunningScope scope(c);
    try {
        std::forward<F>(f)();
    } catch (...) {
        ReportEscaped(Describe(c), callback);
    }
}

}  // namespace guard
}  // namespace engine
