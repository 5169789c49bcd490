/*
 * Reduces a series of save results to a failing flag and at most one pending notice, shared by all
 * threads behind one mutex.
 */
#include "engine/storage/save_health.h"

#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    bool failing = false;
    std::optional<WriteError> notice;
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

void SaveHealth::Report(const WriteResult& result) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (result.ok) {
        // A notice not yet taken survives this success, so a brief failure is still reported.
        s.failing = false;
        return;
    }
    // Only the step from working to failing creates a notice; a failure without a kind becomes
    // Other.
    if (!s.failing) s.notice = result.kind == WriteError::None ? WriteError::Other : result.kind;
    s.failing = true;
}

std::optional<WriteError> SaveHealth::TakeNotice() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    std::optional<WriteError> notice;
    notice.swap(s.notice);
    return notice;
}

bool SaveHealth::Failing() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.failing;
}

void SaveHealth::Reset() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.failing = false;
    s.notice.reset();
}

}  // namespace engine
