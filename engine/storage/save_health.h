#pragma once
// SaveHealth: whether the game's progress is reaching the disk, for telling the player when
// it is not. Every save of progress reports its outcome; the interface asks, once per frame,
// whether there is news to show.
//
// A notice is due at the first failure of a run, and again at a failure that follows a
// success (a disk that filled up, was freed, and filled up again); failures in a row give
// one notice. Report may be called from any thread (a writer thread too); TakeNotice and
// Reset from the main thread.

#include <optional>

#include "engine/storage/atomic_file.h"

namespace engine {

class SaveHealth {
public:
    /// The outcome of one save of progress.
    static void Report(const WriteResult& result);
    /// The kind of failure to tell the player about, once; nullopt when nothing is new.
    static std::optional<WriteError> TakeNotice();
    /// True while the last reported save failed.
    static bool Failing();
    /// Forgets everything (a new run; tests).
    static void Reset();
};

}  // namespace engine
