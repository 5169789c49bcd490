#pragma once
// BackgroundTask: a self-contained computation (it must touch nothing the main thread
// changes meanwhile) run on a worker thread, so a frame does not wait for it; the main
// thread looks each frame whether it is done and takes the result. The browser build has no
// threads: there the work is done at once, when the task is made.
//
// Dropping a task that is still running waits for it (its thread is joined), so what the
// work captured by value lives as long as the work does.

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace engine {

template <typename T>
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<T()> work) {
#if defined(__EMSCRIPTEN__)
        result_ = work();
#else
        future_ = std::async(std::launch::async, std::move(work));
#endif
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// The work has finished and its result has not been taken yet. Never waits.
    bool Ready() const {
        if (result_) return true;
        return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    /// The result, waiting for the work when it is still running; once only.
    T Take() {
        if (result_) {
            T out = std::move(*result_);
            result_.reset();
            return out;
        }
        return future_.get();
    }

private:
    std::future<T> future_;
    std::optional<T> result_;
};

}  // namespace engine
