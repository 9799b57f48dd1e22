#pragma once
// A worker thread with one owner: started by it, and joined by it within a bounded wait.
// A worker that does not end in time is never killed: the join is logged and the worker is left
// to finish on its own. It still counts as running until it does, so no second worker starts
// beside it, and what it uses (its ports) can be handed to it to release when it ends.

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace comm {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts fn; false (and fn is not run) while the previous worker is still running, also
    // after a join of it timed out. A finished one is joined first.
    bool Start(std::function<void()> fn);
    // From Start until fn has returned and what AfterEnd handed over has run.
    bool Running() const;
    // Waits up to limit (program time) for the worker to end and joins it; the wait is the
    // program's one wait, so on the user-interface thread the window keeps painting and a
    // worker's queued requests are answered. True when no worker is left running; false after
    // an overrun, which is written to the error log.
    bool Join(platform::Millis limit);
    // Runs then on the worker's thread right after fn returns, or at once (here) when no worker
    // is running. True when it was left to the worker.
    bool AfterEnd(std::function<void()> then);

private:
    struct Control {
        std::mutex m;
        bool done = false;
        std::vector<std::function<void()>> after;
    };
    static bool Done(const std::shared_ptr<Control>& c);

    std::thread thread_;
    std::shared_ptr<Control> control_;
};

}  // namespace comm
