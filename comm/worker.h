#pragma once
// A worker thread with one owner: started by it, and joined by it within a bounded wait.
// A worker that does not end in time is never killed; it is left to finish on its own (it
// keeps what it uses alive through what it captured) and the overrun goes to the error log.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/clock.h"

namespace comm {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts fn; false when a previous worker is still running (a finished one is joined first).
    bool Start(std::function<void()> fn);
    bool Running() const;
    // Waits up to limit (program time) for the worker to end and joins it. On the
    // user-interface thread the wait keeps serving events, so a worker's queued requests are
    // answered. True when no worker is left running.
    bool Join(platform::Millis limit);

private:
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> done_;
};

// Waits until done() or until limit passed (program time); serves events on the
// user-interface thread meanwhile. Returns done()'s last value.
bool WaitUntil(const std::function<bool()>& done, platform::Millis limit);

}  // namespace comm
