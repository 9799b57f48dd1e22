#pragma once
// Helpers of the automatic-collection tests: a clock whose wall time is set by the test and then
// runs scaled with the program's time, and a recorder of the beeps.

#include <chrono>
#include <string>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

#include "common/datetime.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "tests/support/isolation.h"

namespace autocollecttest {

class SetWallClock final : public platform::Clock {
public:
    explicit SetWallClock(double factor = 50.0) : scaled_(factor) { Set({2026, 12, 19, 10, 30, 0}); }

    // The local time from now on (it advances with the program's time).
    void Set(const common::DateTimeRecord& local) {
        std::tm tm{};
        tm.tm_year = local.year - 1900;
        tm.tm_mon = local.month - 1;
        tm.tm_mday = local.day;
        tm.tm_hour = local.hour;
        tm.tm_min = local.minute;
        tm.tm_sec = local.second;
        tm.tm_isdst = -1;
        std::lock_guard<std::mutex> lock(m_);
        wallBase_ = std::chrono::system_clock::from_time_t(std::mktime(&tm));
        nowBase_ = scaled_.Now();
    }
    platform::Millis Now() override { return scaled_.Now(); }
    std::chrono::system_clock::time_point WallNow() override {
        std::lock_guard<std::mutex> lock(m_);
        return wallBase_ + (scaled_.Now() - nowBase_);
    }
    void Sleep(platform::Millis d) override { scaled_.Sleep(d); }
    std::chrono::nanoseconds ToReal(platform::Millis d) override { return scaled_.ToReal(d); }

private:
    platform::ScaledClock scaled_;
    std::mutex m_;
    std::chrono::system_clock::time_point wallBase_;
    platform::Millis nowBase_{0};
};

class RecordingSound final : public platform::SoundSeam {
public:
    void Beep(int frequencyHz, int durationMs) override {
        std::lock_guard<std::mutex> lock(m_);
        beeps_.emplace_back(frequencyHz, durationMs);
    }
    std::vector<std::pair<int, int>> Beeps() const {
        std::lock_guard<std::mutex> lock(m_);
        return beeps_;
    }

private:
    mutable std::mutex m_;
    std::vector<std::pair<int, int>> beeps_;
};

// Every area reset, the program directory in the test's folder, the set clock and the beep
// recorder installed.
class AutoCollectFixture : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        platform::SetClock(&clock_);
        platform::InstallSound(&sound_);
        clock_.Set({2026, 12, 19, 10, 30, 0});
    }
    std::string File(const char* name) const { return testsupport::ReadFileBytes(dir_.File(name)); }

    SetWallClock clock_;
    RecordingSound sound_;
};

}  // namespace autocollecttest
