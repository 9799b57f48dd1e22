#pragma once
// Waits that only a wake can end: the program clock stands (its spans last for ever in real
// time) and the recheck of unannounced conditions comes once an hour. A wait whose condition
// nobody announces would hang; after ten seconds a watchdog ends it, and every later one, by
// moving the clock past every deadline, and Rescued() says so.

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/awaited.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace testsupport {

class StandingClock final : public platform::Clock {
public:
    platform::Millis Now() override { return platform::Millis(now_.load()); }
    std::chrono::system_clock::time_point WallNow() override { return std::chrono::system_clock::now(); }
    void Sleep(platform::Millis d) override { std::this_thread::sleep_for(d); }
    std::chrono::nanoseconds ToReal(platform::Millis d) override { return d * 1000000; }
    void Advance(platform::Millis d) { now_ += d.count(); }

private:
    std::atomic<long long> now_{0};
};

class WakeOnlyWaits {
public:
    WakeOnlyWaits() {
        platform::SetClock(&clock_);
        platform::SetWaitRecheck(std::chrono::hours(1));
        watchdog_ = std::thread([this] {
            for (int i = 0; i < 1000 && !over_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (over_.load()) return;
            rescued_ = true;
            while (!over_.load()) {
                clock_.Advance(std::chrono::hours(2));
                platform::WakeWaiters();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~WakeOnlyWaits() {
        End();
        platform::SetWaitRecheck(std::chrono::milliseconds(0));
        platform::SetClock(nullptr);
    }
    WakeOnlyWaits(const WakeOnlyWaits&) = delete;
    WakeOnlyWaits& operator=(const WakeOnlyWaits&) = delete;

    // Stops the watchdog; what it did stays readable.
    void End() {
        over_ = true;
        if (watchdog_.joinable()) watchdog_.join();
    }
    bool Rescued() const { return rescued_.load(); }

private:
    StandingClock clock_;
    std::atomic<bool> over_{false};
    std::atomic<bool> rescued_{false};
    std::thread watchdog_;
};

}  // namespace testsupport
