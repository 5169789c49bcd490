#pragma once
// Routines: C++20 coroutines owned by a component, resumed once per frame after Update.
//
//   engine::Routine Blink() {
//       while (true) {
//           image->SetEnabled(!image->enabled());
//           co_await engine::WaitForSecondsRealtime(0.5f);
//       }
//   }
//   handle = StartRoutine(Blink());
//
// StartRoutine runs the body at once up to its first co_await. Awaitables:
//   NextFrame()                 resume in the next frame's routine pass
//   WaitForSeconds(s)           s seconds of scaled game time (time scale 0 freezes it)
//   WaitForSecondsRealtime(s)   s seconds of real time (runs while paused)
//   WaitUntil(pred)             the first routine pass in which pred() is true
//   an AsyncOperation           until the operation is done
//   a RoutineHandle             until that routine has finished
// A routine stops when it returns, when StopRoutine/StopAllRoutines names it, or when its
// owner is deactivated or destroyed; its frame is destroyed then and never resumes.
// An exception escaping a routine ends that routine; the scheduler logs it as an error
// naming the routine's component and object.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledTime, RealTime, Predicate };
    Kind kind = Kind::None;
    double until = 0;  // Time::time or realtime, for the timed kinds
    std::function<bool()> predicate;
    std::uint64_t frame = 0;  // the frame in which the wait started (NextFrame)
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr escaped;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { escaped = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    /// Hands the frame over (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

/// Identifies a started routine. A default handle names no routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Implemented by the scheduler: stamps the current time/frame into a wait.
RoutineWait MakeWait(RoutineWait::Kind kind, double seconds);
bool RoutineFinished(RoutineHandle h);
bool OperationDone(const std::shared_ptr<AsyncOperation>& op);
}  // namespace detail

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {detail::MakeWait(RoutineWait::Kind::NextFrame, 0)}; }
inline WaitAwaiter WaitForSeconds(float seconds) {
    return {detail::MakeWait(RoutineWait::Kind::ScaledTime, seconds)};
}
inline WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {detail::MakeWait(RoutineWait::Kind::RealTime, seconds)};
}
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    RoutineWait w = detail::MakeWait(RoutineWait::Kind::Predicate, 0);
    w.predicate = std::move(predicate);
    return {std::move(w)};
}
inline WaitAwaiter operator co_await(RoutineHandle other) {
    return WaitUntil([other] { return detail::RoutineFinished(other); });
}
inline WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
    return WaitUntil([op] { return detail::OperationDone(op); });
}

}  // namespace engine
