/*
 * Runs routines and delayed calls by name for components. Start takes over the coroutine frame and
 * resumes it up to its first wait; from then on Tick checks the wait stored in the promise and
 * calls Resume once it is over. Stopped and cancelled entries stay in their lists, marked, until
 * Compact erases them at the end of the outermost Tick, so indices stay valid while user code
 * runs.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {

// The clock is read when the awaitable is made: WaitForSeconds(0.5f) made at time 2 is due at 2.5.
RoutineWait MakeWait(RoutineWait::Kind kind, double seconds) {
    RoutineWait w;
    w.kind = kind;
    w.frame = Time::frameCount;
    if (kind == RoutineWait::Kind::ScaledTime) w.until = static_cast<double>(Time::time) + seconds;
    if (kind == RoutineWait::Kind::RealTime) w.until = Time::realtimeSinceStartup + seconds;
    return w;
}

bool RoutineFinished(RoutineHandle h) {
    // Ids start at 1, so a default handle counts as finished, as does an id already erased.
    return !Engine::Exists() || !Engine::Current().scheduler().IsRunning(h);
}

bool OperationDone(const std::shared_ptr<AsyncOperation>& op) { return !op || op->isDone(); }

}  // namespace detail

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerKey = &owner;
    entry->handle = h;
    // Entries are heap-allocated, so this reference holds even if the body starts routines and
    // routines_ grows.
    RoutineEntry& ref = *entry;
    routines_.push_back(std::move(entry));
    const RoutineHandle handle{ref.id};
    Resume(ref);  // run up to the first wait, like any routine start
    return handle;
}

void Scheduler::Resume(RoutineEntry& entry) {
    // While this is set, Stop only marks the entry, because a coroutine frame must not be
    // destroyed while its body runs.
    entry.running = true;
    {
        guard::RunningScope scope(entry.owner.Get());
        entry.handle.resume();
    }
    entry.running = false;
    // An escaped exception leaves the coroutine at its final suspend point, so done() is true
    // below and the frame is freed after the report.
    if (std::exception_ptr escaped = std::exchange(entry.handle.promise().escaped, nullptr)) {
        try {
            std::rethrow_exception(escaped);
        } catch (...) {
            guard::ReportEscaped(guard::Describe(entry.owner.Get()), "a routine");
        }
    }
    if (entry.handle.done() || entry.stopped) {
        entry.handle.destroy();
        entry.handle = nullptr;
        entry.stopped = true;
    }
}

void Scheduler::Stop(RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r->id != handle.id || r->stopped) continue;
        r->stopped = true;
        // A routine that stops itself is destroyed once it suspends (see Resume).
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = nullptr;
        }
    }
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& r : routines_)
        if (r->ownerKey == &owner && !r->stopped) Stop({r->id});
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->stopped; });
}

int Scheduler::RoutineCount() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->stopped; }));
}

void Scheduler::Invoke(Component& owner, std::string_view name, float delay, float repeat) {
    const InvokeTable* table = owner.Invokables();
    if (!table || !table->Find(name)) {
        Log::Error(owner.TypeName() + " has no invokable '" + std::string(name) + "'");
        return;
    }
    invokes_.push_back({Ref<Component>(&owner), &owner, std::string(name),
                        static_cast<double>(Time::time) + std::max(0.0f, delay), repeat});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    // Only marks the entry, since a delayed call may cancel calls, its own included, while Tick
    // works on the list.
    for (auto& i : invokes_)
        if (i.ownerKey == &owner && (name.empty() || i.name == name)) i.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& i) {
        return !i.cancelled && i.ownerKey == &owner && (name.empty() || i.name == name) && i.owner;
    });
}

bool Scheduler::WaitOver(const RoutineWait& w) const {
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        // A wait begun in frame 7 ends in the pass of frame 8 at the earliest.
        case RoutineWait::Kind::NextFrame: return Time::frameCount > w.frame;
        // Float frame times add up with rounding; a wait due within 10 us counts as over.
        case RoutineWait::Kind::ScaledTime: return static_cast<double>(Time::time) >= w.until - 1e-5;
        case RoutineWait::Kind::RealTime: return Time::realtimeSinceStartup >= w.until - 1e-5;
        case RoutineWait::Kind::Predicate: return !w.predicate || w.predicate();
    }
    return true;
}

void Scheduler::Tick() {
    ++ticking_;
    const double now = Time::time;
    // Delayed calls, in order of due time (stable for equal times). Calls made from here
    // on that are already due run in this pass too.
    for (bool ranOne = true; ranOne;) {
        ranOne = false;
        // The list is searched afresh after each call, as the call may add or cancel entries. The
        // strict < keeps the first added on a tie: dues 1, 0.5, 0.5 run as second, third, first.
        std::size_t best = invokes_.size();
        for (std::size_t i = 0; i < invokes_.size(); ++i) {
            InvokeEntry& e = invokes_[i];
            if (e.cancelled || !e.owner || e.due > now + 1e-5) continue;
            if (e.owner->IsDestroyed()) {  // dying owners get no more calls
                e.cancelled = true;
                continue;
            }
            if (best == invokes_.size() || e.due < invokes_[best].due) best = i;
        }
        if (best == invokes_.size()) break;
        InvokeEntry& e = invokes_[best];
        Component* owner = e.owner.Get();
        // Copied because the call may add entries and reallocate invokes_, after which e dangles.
        const std::string name = e.name;
        // Updated before the call, so a cancel from inside it holds and a one-shot can queue
        // itself again. Repeats step from the due time, not from now: due 1, repeat 0.25 and now
        // 1.5 give three calls in this pass. A repeat of 0 or less runs once.
        if (e.repeat > 0)
            e.due += e.repeat;
        else
            e.cancelled = true;
        // A due call runs while its owner lives, enabled or not (deactivation stops
        // routines, not delayed calls).
        if (owner)
            if (const InvokeTable::Entry* entry = owner->Invokables()->Find(name))
                guard::Run(owner, "the delayed call " + name, [&] { entry->call(*owner); });
        ranOne = true;
    }

    // Routines started during this pass wait for the next one.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.stopped || !r.handle) continue;
        if (!r.owner || r.owner->IsDestroyed()) {  // owner destroyed or dying
            Stop({r.id});
            continue;
        }
        if (!WaitOver(r.handle.promise().wait)) continue;
        Resume(r);
    }
    --ticking_;
    Compact();
}

void Scheduler::Compact() {
    if (ticking_ > 0) return;
    // A stopped routine that is still running keeps its entry, because Resume writes to it after
    // the body suspends.
    std::erase_if(routines_, [](const auto& r) { return r->stopped && !r->running; });
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.cancelled || !i.owner; });
}

}  // namespace engine
