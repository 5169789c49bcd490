/*
 * Writes files on one background thread in the order they were handed over, so the last write to a
 * path wins. BackgroundWriter passes jobs to a single Worker, whose mutex guards the queue, the
 * flags and the list of failures. Failures are collected there and logged on the calling thread by
 * the next Write or Wait.
 */
#include "engine/storage/background_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/save_health.h"

namespace engine {
namespace {

struct Job {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

class Worker {
public:
    ~Worker() {
        {
            // Set under the lock, so the thread cannot miss the change between testing its
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();  // the queue is drained first: no save is lost at exit
    }

    void Push(Job job) {
#if defined(__EMSCRIPTEN__)
        // The browser build has no threads: the write is done at once. It goes to memory
        // (the page's file system), and its copy to IndexedDB runs asynchronously anyway.
        const WriteResult written = WriteFileAtomic(job.path, job.bytes);
        SaveHealth::Report(written);
        if (!written) {
            std::lock_guard lock(mutex_);
            failures_.push_back("cannot save " + job.path.string() + ": " + written.error);
        }
        return;
#endif
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            // The thread starts with the first job; testing under the lock keeps two callers from
            // both starting it.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough, because Run takes a job out before writing it; busy_
        // covers that gap.
        done_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    std::size_t Pending() {
        std::lock_guard lock(mutex_);
        return queue_.size() + (busy_ ? 1 : 0);
    }

    std::vector<std::string> TakeFailures() {
        std::lock_guard lock(mutex_);
        return std::exchange(failures_, {});
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to write
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // The disk work runs unlocked, so Push and Pending need not wait for it.
            lock.unlock();
            const WriteResult written = WriteFileAtomic(job.path, job.bytes);
            SaveHealth::Report(written);
            lock.lock();
            // Recorded before busy_ is cleared, so a caller returning from Wait finds the failure
            // in the list.
            if (!written) failures_.push_back("cannot save " + job.path.string() + ": " + written.error);
            busy_ = false;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::vector<std::string> failures_;
    bool busy_ = false, stopping_ = false;
    std::thread thread_;
};

// Created on first use and destroyed at normal program exit, where the destructor finishes the
// queue.
Worker& TheWorker() {
    static Worker worker;
    return worker;
}

void LogFailures() {
    for (const std::string& line : TheWorker().TakeFailures()) Log::Error("Saving: " + line);
}

}  // namespace

void BackgroundWriter::Write(std::filesystem::path path, std::vector<std::uint8_t> bytes) {
    // Reports failures of earlier jobs; the outcome of this one is not known yet.
    LogFailures();
    TheWorker().Push({std::move(path), std::move(bytes)});
}

void BackgroundWriter::Wait() {
    TheWorker().Wait();
    LogFailures();
}

std::size_t BackgroundWriter::Pending() { return TheWorker().Pending(); }

}  // namespace engine
