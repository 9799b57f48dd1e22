#pragma once
// The one clock and sleeper that every protocol wait goes through. The program uses the real
// clock; tests install a scaled clock so that the terminal's 1 s and 3 s waits run in
// milliseconds while the code still reasons in its own seconds.

#include <chrono>

namespace platform {

using Millis = std::chrono::milliseconds;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in the program's own milliseconds.
    virtual Millis Now() = 0;
    // Wall-clock time (seconds since the epoch), for time stamps.
    virtual std::chrono::system_clock::time_point WallNow() = 0;
    virtual void Sleep(Millis d) = 0;
    // The real duration a wait of d takes (used where a wait is handed to poll()).
    virtual std::chrono::nanoseconds ToReal(Millis d) = 0;
};

class RealClock final : public Clock {
public:
    Millis Now() override;
    std::chrono::system_clock::time_point WallNow() override;
    void Sleep(Millis d) override;
    std::chrono::nanoseconds ToReal(Millis d) override { return d; }
};

// Runs the program's time `factor` times faster than real time (factor >= 1).
class ScaledClock final : public Clock {
public:
    explicit ScaledClock(double factor);
    Millis Now() override;
    std::chrono::system_clock::time_point WallNow() override;
    void Sleep(Millis d) override;
    std::chrono::nanoseconds ToReal(Millis d) override;

private:
    double factor_;
    std::chrono::steady_clock::time_point start_;
};

// The clock in use; never null. SetClock(nullptr) goes back to the real clock.
Clock& GetClock();
void SetClock(Clock* clock);

// Remaining real time until a deadline in the program's time, clamped to 0, in whole
// milliseconds for poll() (rounded up so a wait never ends early).
int PollTimeoutMs(Millis deadline);

}  // namespace platform
