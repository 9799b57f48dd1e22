// The reductions of the reports: one table of the edge cases that a report gets wrong first
// (missing days, calm, ties, snow, rounding of halves and of float storage, values beyond 16 and
// 32 bits, neighbour channels outside the table), and the settings the reductions take.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/monthtable.h"
#include "store/statistics.h"
#include "tests/store/datastoretest.h"

namespace {

using store::kMissing;
using store::MonthSlot;
using store::StatsSettings;

// Every channel used, one decimal; channel 9 unused.
StatsSettings Settings(double calmLimit = 0.2) {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    for (auto& ch : rec.channels) {
        ch.convKind = 2;
        ch.format = 2;
    }
    rec.channels[9].convKind = 3;
    auto state = std::make_shared<settings::SiteState>();
    state->record = rec;
    StatsSettings s;
    s.site = state;
    s.calmLimit = calmLimit;
    s.solarFactor = 3.6;
    return s;
}

// A slot with (hour, channel, value) set on day 0; the rest missing.
MonthSlot Day(std::initializer_list<std::tuple<int, int, double>> values) {
    MonthSlot m;
    for (const auto& [h, c, v] : values) m.SetValue(0, h, c, v);
    return m;
}

double Direction(const MonthSlot& m, int speedChannel, const StatsSettings& s) {
    int dir = 0;
    store::CalcDayMaxWithDirection(m, 0, speedChannel, dir, s);
    return dir;
}

struct Case {
    const char* what;
    std::function<double()> got;
    double expected;
};

TEST(ReportStatistics, EdgeCases) {
    const StatsSettings s = Settings();
    const MonthSlot empty;
    store::DirectionCounts tie{};
    tie[0] = 5;                 // NNE, neighbours 2 + 1
    tie[15] = 2, tie[1] = 1;
    tie[8] = 5;                 // SSW, neighbours 0 + 4
    tie[9] = 4;
    store::DirectionCounts even = tie;
    even[9] = 3;                // both neighbour sums 3
    const std::int16_t calmDays[] = {17, 17, -32767, 17};
    // Direction in channel 1 (degrees), speed in channel 2.
    const MonthSlot calmTop = Day({{3, 1, 90.0}, {3, 2, 0.1}});
    const MonthSlot tiedTops = Day({{2, 1, 90.0}, {2, 2, 5.0}, {7, 1, 180.0}, {7, 2, 5.0}, {9, 1, 270.0}, {9, 2, 4.0}});
    const MonthSlot from17 = Day({{0, 1, 17.0}, {0, 2, 3.0}});
    MonthSlot allCalm;
    for (int h = 0; h < 24; ++h) allCalm.SetValue(0, h, 1, 45.0), allCalm.SetValue(0, h, 2, 0.2);
    MonthSlot noSpeedBeside;  // direction in the last channel: its speed would be channel 28
    for (int h = 0; h < 24; ++h) noSpeedBeside.SetValue(0, h, 27, 90.0);
    const MonthSlot snow = Day({{0, 5, 1.4}, {1, 5, 1.6}});
    const MonthSlot snowSmall = Day({{0, 5, 1.4}});
    const MonthSlot pressure = Day({{0, 4, 1013.35}});
    const MonthSlot big = Day({{0, 4, 40000.0}, {1, 4, 50000.0}});
    const MonthSlot unused = Day({{0, 9, 3.0}});

    const std::vector<Case> cases = {
        {"24 missing hours: sum", [&] { return store::CalcDaySum(empty, 0, 4, s); }, kMissing},
        {"24 missing hours: sunshine", [&] { return store::CalcDaySunshineHours(empty, 0, 6, s); }, kMissing},
        {"24 missing hours: mean", [&] { return store::CalcDayMean(empty, 0, 4, s); }, kMissing},
        {"24 missing hours: max", [&] { return store::CalcDayMax(empty, 0, 4, s); }, kMissing},
        {"24 missing hours: min", [&] { return store::CalcDayMin(empty, 0, 4, s); }, kMissing},
        {"24 missing hours: snow", [&] { return store::CalcDaySnowDepth(empty, 0, 5, s); }, kMissing},
        {"24 missing hours: top speed", [&] { int d; return store::CalcDayMaxWithDirection(empty, 0, 2, d, s); }, kMissing},
        {"24 missing hours: its direction", [&] { return Direction(empty, 2, s); }, -32767},
        {"24 missing hours: prevailing", [&] { return store::CalcDayPrevailingDirection(empty, 0, 1, s); }, -32767},
        {"an unused channel is missing", [&] { return store::CalcDaySum(unused, 0, 9, s); }, kMissing},
        {"top speed 0.1, calm limit 0.2: calm", [&] { return Direction(calmTop, 2, s); }, 17},
        {"top speed 0.1 itself (as stored)", [&] { int d; return store::CalcDayMaxWithDirection(calmTop, 0, 2, d, s); }, static_cast<float>(0.1)},
        {"tied top speeds: the later hour (S)", [&] { return Direction(tiedTops, 2, s); }, 8},
        {"top speed from 17 degrees: NNE", [&] { return Direction(from17, 2, s); }, 1},
        {"speed in channel 0: no direction channel", [&] { return Direction(Day({{0, 0, 3.0}}), 0, s); }, -32767},
        {"5 NNE / 5 SSW, neighbours 3 and 4: SSW", [&] { return store::PickModeDirection(tie); }, 9},
        {"equal neighbour sums: the later bin", [&] { return store::PickModeDirection(even); }, 9},
        {"one top bin", [&] { store::DirectionCounts c{}; c[3] = 2; c[4] = 1; return store::PickModeDirection(c); }, 4},
        {"all hours calm: 17", [&] { return store::CalcDayPrevailingDirection(allCalm, 0, 1, s); }, 17},
        {"no speed beside channel 27: calm", [&] { return store::CalcDayPrevailingDirection(noSpeedBeside, 0, 27, s); }, 17},
        {"calm days of a period: 17", [&] { return store::CalcPeriodPrevailingDirection(calmDays, 4); }, 17},
        {"only missing days: missing", [&] { return store::CalcPeriodPrevailingDirection(calmDays + 2, 1); }, -32767},
        {"snow 1.6 -> 2 kept, 1.4 dropped", [&] { return store::CalcDaySnowDepth(snow, 0, 5, s); }, 2},
        {"snow 1.4 alone: missing", [&] { return store::CalcDaySnowDepth(snowSmall, 0, 5, s); }, kMissing},
        {"snow channel max below 2: missing", [&] { return store::CalcDayMax(snowSmall, 0, 5, s); }, kMissing},
        {"-2.5 to an integer", [] { return store::RoundToInteger(-2.5); }, -3},
        {"2.5 to an integer", [] { return store::RoundToInteger(2.5); }, 3},
        {"-2.5 as humidity", [] { return store::RoundHumidityValue(-2.5); }, -2},
        {"-0.05 to one decimal", [] { return store::RoundTo1Decimal(-0.05); }, -0.1},
        {"90 minutes", [] { return store::MinutesToHours(90); }, 1.5},
        {"95 minutes", [] { return store::MinutesToHours(95); }, 1.6},
        {"stored 1013.35 to one decimal", [&] { return store::RoundForElement(pressure.Value(0, 0, 4), 4, s); }, 1013.3},
        {"stored 1013.35: the day mean", [&] { return store::CalcDayMean(pressure, 0, 4, s); }, 1013.3},
        {"missing passes the rounding", [] { return store::RoundTo3Decimals(kMissing); }, kMissing},
        {"five decimals beyond 32 bits", [] { return store::RoundTo5Decimals(30000.123456); }, 30000.12346},
        {"a whole percent beyond 16 bits", [] { return store::RoundHumidityValue(40000.4); }, 40000},
        {"minima all above 32767", [&] { return store::CalcDayMin(big, 0, 4, s); }, 40000},
        {"maxima beyond 32767", [&] { return store::CalcDayMax(big, 0, 4, s); }, 50000},
        {"humidity element step and format", [&] { return store::RoundForElement(55.5, 3, s); }, 56},
        {"sunshine element step", [&] { return store::RoundForElement(95, 6, s); }, 1.6},
        {"radiation times the solar factor", [&] { return store::RoundForElement(1.234, 7, s); }, 4.4},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got(), c.expected, 1e-9) << c.what;
}

TEST(ReportStatistics, DayValuesOverTheHours) {
    const StatsSettings s = Settings();
    // Hours 1..4 of channel 4: 1.04, 2.06, 3.0, 4.0 (rounded to 1.0, 2.1, 3.0, 4.0); the rest missing.
    const MonthSlot m = Day({{0, 4, 1.04}, {1, 4, 2.06}, {2, 4, 3.0}, {3, 4, 4.0}});
    EXPECT_NEAR(store::CalcDaySum(m, 0, 4, s), 10.1, 1e-9);
    EXPECT_NEAR(store::CalcDayMean(m, 0, 4, s), 10.1 / 4, 1e-9);  // not rounded again
    EXPECT_NEAR(store::CalcDayMax(m, 0, 4, s), 4.0, 1e-9);
    EXPECT_NEAR(store::CalcDayMin(m, 0, 4, s), 1.0, 1e-9);
    // Sunshine is summed in tenths of hours without the format's rounding.
    const MonthSlot sun = Day({{0, 6, 95.0}, {1, 6, 60.0}});
    EXPECT_NEAR(store::CalcDaySunshineHours(sun, 0, 6, s), 2.6, 1e-9);
    // Another day and a day outside the month read as missing.
    EXPECT_EQ(store::CalcDaySum(m, 1, 4, s), kMissing);
    EXPECT_EQ(store::CalcDaySum(m, 31, 4, s), kMissing);
    EXPECT_EQ(store::CalcDaySum(m, 0, 28, s), kMissing);
    // The prevailing direction of a day: 3 hours E, 2 hours N, one calm hour.
    MonthSlot w;
    for (int h = 0; h < 3; ++h) w.SetValue(0, h, 1, 90.0), w.SetValue(0, h, 2, 3.0);
    for (int h = 3; h < 5; ++h) w.SetValue(0, h, 1, 0.0), w.SetValue(0, h, 2, 3.0);
    w.SetValue(0, 5, 1, 180.0), w.SetValue(0, 5, 2, 0.1);
    EXPECT_EQ(store::CalcDayPrevailingDirection(w, 0, 1, s), 4);
}

class StatsSettingsTest : public datastoretest::DataStoreFixture {};

TEST_F(StatsSettingsTest, TakenFromTheSettingsInForceAndReadFromTheSlotAsked) {
    settings::SystemSettings sys;
    sys.calmLimit = 0.5;
    settings::SetSystemSettings(sys);
    settings::SiteRecord rec = RawSite();
    rec.channels[4].format = 3;
    PublishSite(rec);
    const StatsSettings s = StatsSettings::Current();
    EXPECT_EQ(s.calmLimit, 0.5);
    EXPECT_EQ(s.site->record.channels[4].format, 3);

    // The next month's slot is reduced without being selected.
    store::MonthSlot next;
    next.SetValue(0, 0, 4, 1.234);
    next.SetValue(0, 0, 2, 0.4);
    store::InstallMonthSlot(1, next);
    store::SelectCurrentMonthSlot();
    EXPECT_NEAR(store::CalcDaySum(store::GetMonthSlot(1), 0, 4, s), 1.23, 1e-9);
    EXPECT_EQ(store::CalcDaySum(store::GetMonthSlot(0), 0, 4, s), kMissing);
    int dir = 0;
    store::CalcDayMaxWithDirection(store::GetMonthSlot(1), 0, 2, dir, s);
    EXPECT_EQ(dir, 17);  // 0.4 is calm under a limit of 0.5
    EXPECT_EQ(store::SelectedMonthSlot(), 0);
}

}  // namespace
