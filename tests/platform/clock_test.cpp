#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace platform;

TEST(Clock, ScaledClockRunsTheProgramsTimeFaster) {
    ScaledClock fast(1000.0);
    SetClock(&fast);
    Millis start = GetClock().Now();
    GetClock().Sleep(Millis(3000));  // the terminal's 3 s wait, 3 ms of real time
    EXPECT_GE((GetClock().Now() - start).count(), 3000);
    EXPECT_EQ(fast.ToReal(Millis(2000)), std::chrono::milliseconds(2));
    // poll() time-outs are the real remainder, rounded up so a wait never ends early.
    int t = PollTimeoutMs(GetClock().Now() + Millis(1500));
    EXPECT_GE(t, 1);
    EXPECT_LE(t, 2);
    EXPECT_EQ(PollTimeoutMs(GetClock().Now() - Millis(5)), 0);
    SetClock(nullptr);
    EXPECT_EQ(GetClock().ToReal(Millis(7)), Millis(7));
}
