#include "comm/worker.h"

#include "common/errorlog.h"
#include "platform/ui.h"

namespace comm {

namespace {
// What the destructor gives a worker still running when its owner goes (the end of the program).
constexpr platform::Millis kLastJoin{10000};
}  // namespace

WorkerThread::~WorkerThread() {
    Join(kLastJoin);
    // A worker that outlives its owner can only be left alone.
    if (thread_.joinable()) thread_.detach();
}

bool WorkerThread::Done(const std::shared_ptr<Control>& c) {
    std::lock_guard<std::mutex> lock(c->m);
    return c->done;
}

bool WorkerThread::Start(std::function<void()> fn) {
    if (Running()) return false;
    if (thread_.joinable()) thread_.join();
    auto control = std::make_shared<Control>();
    control_ = control;
    thread_ = std::thread([fn = std::move(fn), control] {
        fn();
        // What was handed to the worker (releasing its ports) is part of its end: it counts as
        // running until that is done too.
        for (;;) {
            std::vector<std::function<void()>> after;
            {
                std::lock_guard<std::mutex> lock(control->m);
                if (control->after.empty()) {
                    control->done = true;
                    break;
                }
                after.swap(control->after);
            }
            for (auto& then : after) then();
        }
        platform::WakeWaiters();
    });
    return true;
}

bool WorkerThread::Running() const { return control_ && !Done(control_); }

bool WorkerThread::Join(platform::Millis limit) {
    if (!control_) return true;
    auto control = control_;
    if (!platform::WaitFor([control] { return Done(control); }, limit)) {
        common::WriteErrorLog("スレッド終了待ちタイムアウト");
        return false;
    }
    if (thread_.joinable()) thread_.join();
    return true;
}

bool WorkerThread::AfterEnd(std::function<void()> then) {
    if (control_) {
        std::unique_lock<std::mutex> lock(control_->m);
        if (!control_->done) {
            control_->after.push_back(std::move(then));
            return true;
        }
    }
    then();
    return false;
}

}  // namespace comm
