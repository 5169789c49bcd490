#pragma once
// BackgroundWriter: whole-file atomic writes (WriteFileAtomic) done on one worker thread, so
// the flushes to disk (milliseconds each on a phone's flash) do not stall a frame.
//
// Writes run one at a time in the order they were queued, so the last one queued for a file
// is the one that stays. Each file is whole at every moment (the atomic write's own promise).
// Each outcome goes to SaveHealth from the worker (it takes reports from any thread), so the
// player hears of a full or read-only disk as before; failures are logged on the main thread
// at the next Write or Wait.
//
// Whoever reads or changes the files waits first: the next save, a scene change and quitting
// call Wait() (Savable does for every read), which returns once everything queued is on disk.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class BackgroundWriter {
public:
    /// Queues the write of `bytes` as the whole of `path`; returns at once.
    static void Write(std::filesystem::path path, std::vector<std::uint8_t> bytes);
    /// Returns when every write queued so far has finished (and logs failures).
    static void Wait();
    /// Writes queued and not yet finished (tests).
    static std::size_t Pending();
};

}  // namespace engine
