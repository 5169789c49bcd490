#pragma once
// BuildSteps: a coroutine that builds something in steps and yields its progress (0..1)
// between them. Running it to the end builds everything at once.

#include <coroutine>
#include <exception>

namespace engine {

class BuildSteps {
public:
    struct promise_type {
        float progress = 0;
        BuildSteps get_return_object() {
            return BuildSteps(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(float p) noexcept {
            progress = p;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };

    BuildSteps() = default;
    explicit BuildSteps(std::coroutine_handle<promise_type> h) : handle_(h) {}
    BuildSteps(BuildSteps&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    BuildSteps& operator=(BuildSteps&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    ~BuildSteps() {
        if (handle_) handle_.destroy();
    }

    /// Runs one step. Returns false once the build is complete.
    bool Step() {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    void RunToEnd() {
        while (Step()) {
        }
    }
    float progress() const { return handle_ ? handle_.promise().progress : 1.0f; }
    bool done() const { return !handle_ || handle_.done(); }

private:
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
