#pragma once
// Event<Args...>: a class-level multicast list of handlers.
//
// A subscriber keeps a Handler in a field named after the event (`onHit`), adds it at
// creation and removes it at destruction. Raise() runs the handlers synchronously, in
// registration order. Rules while a raise is running:
//  - a handler removed during a raise (itself or a later one) does not run; the list is
//    compacted once the outermost raise returns;
//  - a handler added during a raise first runs on the next raise;
//  - raising with no handler does nothing.
// Adding a handler twice or removing one that is not registered is a programming error:
// it is logged and ignored. A Handler destroyed while still registered removes itself and
// logs a warning, so a forgotten Remove never leaves a dangling call. An exception escaping
// a handler is logged as an error naming the component that set the handler (the one whose
// callback was running then) and the raise goes on with the next handler.
// Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

template <class... Args>
class Event;

template <class... Args>
class Handler {
public:
    using Function = std::function<void(Args...)>;

    Handler() = default;
    explicit Handler(Function fn) : fn_(std::move(fn)), owner_(Subscriber()) {}
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;
    ~Handler() {
        if (event_) {
            Log::Warning("Handler destroyed while still registered with an event; removing it");
            event_->Remove(*this);
        }
    }

    void Set(Function fn) {
        fn_ = std::move(fn);
        owner_ = Subscriber();
    }
    bool IsRegistered() const { return event_ != nullptr; }
    void operator()(Args... args) const {
        if (fn_) fn_(args...);
    }

private:
    friend class Event<Args...>;
    static std::string Subscriber() {
        const Component* running = guard::Running();
        return running ? guard::Describe(running) : std::string("a subscriber outside any component");
    }

    Function fn_;
    std::string owner_;  // who set the handler, for the log
    Event<Args...>* event_ = nullptr;
};

template <class... Args>
class Event {
public:
    using HandlerType = Handler<Args...>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        for (HandlerType* h : handlers_)
            if (h) h->event_ = nullptr;
    }

    void Add(HandlerType& handler) {
        if (handler.event_) {
            Log::Error("Event: handler added twice");
            return;
        }
        handler.event_ = this;
        handlers_.push_back(&handler);
    }
    Event& operator+=(HandlerType& handler) {
        Add(handler);
        return *this;
    }

    void Remove(HandlerType& handler) {
        auto it = std::find(handlers_.begin(), handlers_.end(), &handler);
        if (it == handlers_.end() || handler.event_ != this) {
            Log::Error("Event: removing a handler that is not registered");
            return;
        }
        handler.event_ = nullptr;
        if (raising_ > 0) {
            *it = nullptr;  // tombstone; compacted after the outermost raise
            dirty_ = true;
        } else {
            handlers_.erase(it);  // keeps the order of the rest
        }
    }
    Event& operator-=(HandlerType& handler) {
        Remove(handler);
        return *this;
    }

    void Raise(Args... args) {
        const std::size_t count = handlers_.size();  // handlers added from here on wait
        ++raising_;
        for (std::size_t i = 0; i < count; ++i) {
            HandlerType* h = handlers_[i];
            if (!h) continue;
            try {
                (*h)(args...);
            } catch (...) {
                guard::ReportEscaped(h->owner_, "an event handler");
            }
        }
        if (--raising_ == 0 && dirty_) {
            std::erase(handlers_, nullptr);
            dirty_ = false;
        }
    }
    void operator()(Args... args) { Raise(args...); }

    /// Live handlers.
    std::size_t Count() const {
        return static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                                      [](HandlerType* h) { return h != nullptr; }));
    }
    bool Empty() const { return Count() == 0; }

private:
    std::vector<HandlerType*> handlers_;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
