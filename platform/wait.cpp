// The one wait of the program (ui.h): a nested event loop on the user-interface thread, a
// condition variable elsewhere. QtCore is all it needs, so the logic waits without widgets.
#include "platform/ui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace platform {
namespace {

// A condition that nobody announces is tested again after this much real time.
constexpr std::chrono::milliseconds kDefaultRecheck{10};
std::atomic<long long> g_recheckMs{kDefaultRecheck.count()};
std::chrono::milliseconds Recheck() { return std::chrono::milliseconds(g_recheckMs.load()); }

// Waits of other threads sleep on this; WakeWaiters bumps the generation.
std::mutex g_waitMutex;
std::condition_variable g_waitCv;
unsigned long long g_wakeGeneration = 0;

// An event-loop wait that is running: WakeWaiters queues a call of its check to its context, which
// lives on the waiting thread (a call still queued when the wait ends is dropped with it).
struct LoopWaiter {
    QObject context;
    std::function<void()> check;
};
std::mutex g_loopsMutex;
std::vector<LoopWaiter*> g_loops;

bool WaitBlocking(const std::function<bool()>& done, Millis deadline) {
    Clock& clock = GetClock();
    for (;;) {
        // The generation is taken before the test, so a wake that comes between the test and the
        // sleep ends the sleep at once.
        unsigned long long seen;
        {
            std::lock_guard<std::mutex> lock(g_waitMutex);
            seen = g_wakeGeneration;
        }
        if (done()) return true;
        const Millis now = clock.Now();
        if (now >= deadline) return done();
        const auto slice = std::min<std::chrono::nanoseconds>(clock.ToReal(deadline - now), Recheck());
        std::unique_lock<std::mutex> lock(g_waitMutex);
        g_waitCv.wait_for(lock, slice, [seen] { return g_wakeGeneration != seen; });
    }
}

// The wait on the user-interface thread: a nested event loop that leaves user input queued.
// Returns false when the loop could not run (the application is quitting), so the caller
// waits without events instead.
bool WaitOnEventLoop(const std::function<bool()>& done, Millis deadline, UserInput input, bool& result) {
    Clock& clock = GetClock();
    QEventLoop loop;
    bool ended = false;
    LoopWaiter waiter;
    waiter.check = [&] {
        if (ended) return;
        if (done() || clock.Now() >= deadline) {
            ended = true;
            loop.quit();
        }
    };
    QTimer recheck;
    recheck.setTimerType(Qt::PreciseTimer);
    QObject::connect(&recheck, &QTimer::timeout, &loop, waiter.check);
    recheck.start(Recheck());
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, waiter.check);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(clock.ToReal(deadline - clock.Now()));
    end.start(std::max(left, std::chrono::milliseconds(0)));
    {
        std::lock_guard<std::mutex> lock(g_loopsMutex);
        g_loops.push_back(&waiter);
    }
    loop.exec(input == UserInput::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    {
        std::lock_guard<std::mutex> lock(g_loopsMutex);
        g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), &waiter), g_loops.end());
    }
    result = done();
    return ended;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, Millis timeout, UserInput input) {
    if (done()) return true;
    const Millis deadline = GetClock().Now() + timeout;
    if (Bridge().OnUiThread() && QCoreApplication::instance()) {
        bool result = false;
        if (WaitOnEventLoop(done, deadline, input, result)) return result;
    }
    return WaitBlocking(done, deadline);
}

bool WaitFor(const Completion& done, Millis timeout, UserInput input) {
    return WaitFor([&done] { return done.IsSet(); }, timeout, input);
}

std::chrono::milliseconds WaitRecheck() { return Recheck(); }

void SetWaitRecheck(std::chrono::milliseconds every) {
    g_recheckMs = every.count() > 0 ? every.count() : kDefaultRecheck.count();
}

void Pause(Millis duration) {
    if (duration.count() <= 0) return;
    if (Bridge().OnUiThread() && QCoreApplication::instance()) {
        WaitFor([] { return false; }, duration);
        return;
    }
    GetClock().Sleep(duration);
}

void WakeWaiters() {
    {
        std::lock_guard<std::mutex> lock(g_waitMutex);
        ++g_wakeGeneration;
    }
    g_waitCv.notify_all();
    std::lock_guard<std::mutex> lock(g_loopsMutex);
    for (LoopWaiter* w : g_loops) QMetaObject::invokeMethod(&w->context, [w] { w->check(); }, Qt::QueuedConnection);
}

}  // namespace platform
