/*
 * Runs file replacements on one background thread and reports their outcomes on the main thread.
 * start() pushes a job, the worker writes it and queues a result, and deliver() passes results to
 * their FileWrite objects, called from the frame hook or from a blocking wait. One mutex guards
 * both queues, the counter and the stop flag; the FileWrite's own outcome fields are touched only
 * in delivery, so they need no lock.
 */
#include "engine/io/FileWrite.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace fern {

// Sets the private outcome before the callback runs, so the callback sees the final state. Moving
// the callback out first means it runs at most once and its captures are released afterwards.
struct FileWriteAccess {
    static void finish(FileWrite& write, bool ok, std::string error) {
        write.done_ = true;
        write.ok_ = ok;
        write.error_ = std::move(error);
        if (!ok) Log::error("file write failed: " + write.error_);
        if (write.onDone_) {
            FileWrite::Callback callback = std::move(write.onDone_);
            callback(write);
        }
    }
};

namespace {

// Shares ownership, so the write survives a caller that drops the returned pointer.
struct Job {
    std::shared_ptr<FileWrite> write;
    std::vector<std::uint8_t> bytes;
};

struct Result {
    std::shared_ptr<FileWrite> write;
    bool ok;
    std::string error;
};

class Worker {
public:
    Worker() {
        thread_ = std::thread([this] { run(); });
        hookId_ = FrameHooks::add([this] { deliver(); }, "file writes");
    }

    // Pending jobs are still written at exit: a save the game started must not be lost because it quit.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep.
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void push(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            ++unfinished_;
        }
        wake_.notify_all();
    }

    // Main thread: hands finished writes over. Callbacks run outside the lock, so they may start new writes.
    void deliver() {
        std::deque<Result> results;
        {
            std::lock_guard lock(mutex_);
            results.swap(results_);
        }
        for (Result& r : results)
            FileWriteAccess::finish(*r.write, r.ok, std::move(r.error));
    }

    // Delivers before looking at the clock, so a write that has already finished counts even with
    // a timeout of 0. Any result wakes the wait, not just the wanted one: waiting for the third of
    // three writes may take three rounds, all against the same deadline.
    bool waitUntil(const FileWrite& write, std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            deliver();
            if (write.isDone()) return true;
            std::unique_lock lock(mutex_);
            if (!finished_.wait_until(lock, deadline, [this] { return !results_.empty(); })) return false;
        }
    }

    void waitAll() {
        for (;;) {
            deliver();
            std::unique_lock lock(mutex_);
            // The worker adds a result and lowers the counter under one lock, so no write can slip
            // between these two tests. Writes started by callbacks in deliver() are counted by now
            // and keep the loop going.
            if (unfinished_ == 0 && results_.empty()) return;
            finished_.wait(lock, [this] { return !results_.empty(); });
        }
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Woken with no jobs means stopping, so the queue is drained before the thread ends.
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            // The disk work runs unlocked, so push() and deliver() do not wait for it.
            lock.unlock();
            std::string error;
            bool ok = writeFileAtomic(job.write->path(), job.bytes, &error);
            job.bytes = {};
            lock.lock();
            results_.push_back(Result{std::move(job.write), ok, std::move(error)});
            --unfinished_;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> jobs_;
    std::deque<Result> results_;
    int unfinished_ = 0;  // started and not yet written
    bool stopping_ = false;
    std::thread thread_;
    int hookId_ = 0;
};

Worker& worker() {
    // Built on first use, so a program that starts no write and waits for none gets no thread or
    // hook.
    static Worker w;
    return w;
}

}  // namespace

FileWrite::FileWrite(std::filesystem::path path, Callback onDone)
    : path_(std::move(path)), onDone_(std::move(onDone)) {}

std::shared_ptr<FileWrite> FileWrite::start(std::filesystem::path path, std::vector<std::uint8_t> bytes,
                                            Callback onDone) {
    auto write = std::make_shared<FileWrite>(std::move(path), std::move(onDone));
    worker().push(Job{write, std::move(bytes)});
    return write;
}

std::shared_ptr<FileWrite> FileWrite::start(std::filesystem::path path, std::string_view text,
                                            Callback onDone) {
    // Copies the text, so the caller's buffer need not outlive this call.
    return start(std::move(path), std::vector<std::uint8_t>(text.begin(), text.end()), std::move(onDone));
}

bool FileWrite::waitUntilDone(const FileWrite& write, double timeoutSeconds) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(timeoutSeconds));
    return worker().waitUntil(write, deadline);
}

void FileWrite::waitAll() {
    worker().waitAll();
}

}  // namespace fern
