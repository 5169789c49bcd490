#pragma once
// Listeners<Args...>: the list behind a control's events (a button's click, a slider's
// value change). Scene code adds listeners and may remove one by the id it got, or all.
// Invoke runs them in the order added over a snapshot: a listener added during an invoke
// runs from the next one, a listener removed during an invoke (itself or a later one)
// does not run. Main thread only.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
public:
    using Function = std::function<void(Args...)>;

    /// Returns an id for RemoveListener (never 0).
    int AddListener(Function fn) {
        entries_.push_back(std::make_shared<Entry>(Entry{nextId_, std::move(fn), true}));
        return nextId_++;
    }
    /// False when no listener has that id.
    bool RemoveListener(int id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries_.end()) return false;
        (*it)->live = false;
        entries_.erase(it);
        return true;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    int Count() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) {
        const auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (e->live && e->fn) e->fn(args...);
    }

private:
    struct Entry {
        int id;
        Function fn;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
