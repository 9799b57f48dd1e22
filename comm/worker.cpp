#include "comm/worker.h"

#include <QCoreApplication>
#include <QThread>

#include "common/errorlog.h"
#include "platform/ui_qt.h"

namespace comm {

namespace {
bool OnQtUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}  // namespace

bool WaitUntil(const std::function<bool()>& done, platform::Millis limit) {
    if (OnQtUiThread()) return platform::WaitWithEvents(done, limit);
    platform::Clock& clock = platform::GetClock();
    platform::Millis deadline = clock.Now() + limit;
    while (!done()) {
        if (clock.Now() >= deadline) return done();
        clock.Sleep(platform::Millis(10));
    }
    return true;
}

WorkerThread::~WorkerThread() { Join(platform::Millis(10000)); }

bool WorkerThread::Start(std::function<void()> fn) {
    if (Running()) return false;
    if (thread_.joinable()) thread_.join();
    done_ = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([fn = std::move(fn), done = done_] {
        fn();
        done->store(true);
    });
    return true;
}

bool WorkerThread::Running() const { return thread_.joinable() && done_ && !done_->load(); }

bool WorkerThread::Join(platform::Millis limit) {
    if (!thread_.joinable()) return true;
    auto done = done_;
    if (!WaitUntil([done] { return done->load(); }, limit)) {
        common::WriteErrorLog("スレッド終了待ちタイムアウト");
        thread_.detach();
        return false;
    }
    thread_.join();
    return true;
}

}  // namespace comm
