#pragma once
// Scheduler: the routines and delayed calls by name of every component.
//
// Both run after Update, delayed calls first. Delayed calls and WaitForSeconds count
// scaled game time (Time::time); WaitForSecondsRealtime counts real time. Each entry holds
// a Ref to its owner and is dropped when the owner dies; routines are also dropped when
// the owner's object is deactivated.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Component;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    int RoutineCount() const;

    void Invoke(Component& owner, std::string_view name, float delay, float repeat);
    void CancelInvoke(const Component& owner, std::string_view name);  // empty name: all
    bool IsInvoking(const Component& owner, std::string_view name) const;

    /// Runs due delayed calls, then resumes routines whose wait is over.
    void Tick();

private:
    struct RoutineEntry {
        std::uint64_t id;
        Ref<Component> owner;
        const Component* ownerKey;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string name;
        double due;
        float repeat;  // < 0: once
        bool cancelled = false;
    };

    void Resume(RoutineEntry& entry);
    bool WaitOver(const RoutineWait& w) const;
    void Compact();

    std::vector<std::unique_ptr<RoutineEntry>> routines_;  // stable while resuming
    std::vector<InvokeEntry> invokes_;
    std::uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace engine
