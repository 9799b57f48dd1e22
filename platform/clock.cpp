#include "platform/clock.h"

#include <atomic>
#include <thread>

namespace platform {

Millis RealClock::Now() {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}
std::chrono::system_clock::time_point RealClock::WallNow() { return std::chrono::system_clock::now(); }
void RealClock::Sleep(Millis d) {
    if (d.count() > 0) std::this_thread::sleep_for(d);
}

ScaledClock::ScaledClock(double factor)
    : factor_(factor < 1.0 ? 1.0 : factor), start_(std::chrono::steady_clock::now()) {}

Millis ScaledClock::Now() {
    auto real = std::chrono::steady_clock::now() - start_;
    return Millis(static_cast<long long>(
        std::chrono::duration<double, std::milli>(real).count() * factor_));
}
std::chrono::system_clock::time_point ScaledClock::WallNow() { return std::chrono::system_clock::now(); }
void ScaledClock::Sleep(Millis d) {
    if (d.count() > 0) std::this_thread::sleep_for(ToReal(d));
}
std::chrono::nanoseconds ScaledClock::ToReal(Millis d) {
    return std::chrono::nanoseconds(static_cast<long long>(d.count() * 1e6 / factor_));
}

namespace {
RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};
}  // namespace

Clock& GetClock() { return *g_clock.load(std::memory_order_acquire); }
void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_realClock, std::memory_order_release); }

int PollTimeoutMs(Millis deadline) {
    Clock& c = GetClock();
    Millis left = deadline - c.Now();
    if (left.count() <= 0) return 0;
    auto real = c.ToReal(left);
    long long ms = (real.count() + 999999) / 1000000;
    if (ms > 0x7fffffff) ms = 0x7fffffff;
    return static_cast<int>(ms);
}

}  // namespace platform
