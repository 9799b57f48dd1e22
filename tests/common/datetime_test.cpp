#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/datetime.h"

using common::DateTimeRecord;

TEST(DateTime, LeapRuleIsYearModFourOnly) {
    struct Case { int year, month, days; } cases[] = {
        {0, 2, 29}, {4, 2, 29}, {2000, 2, 29}, {2024, 2, 29}, {2100, 2, 29},
        {2023, 2, 28}, {99, 2, 28}, {2024, 1, 31}, {2024, 4, 30}, {2024, 12, 31}};
    for (const auto& c : cases) {
        DateTimeRecord r{static_cast<short>(c.year), static_cast<short>(c.month), 1, 0, 0, 0};
        EXPECT_EQ(common::GetDaysInMonth(r), c.days) << c.year << "/" << c.month;
    }
}

TEST(DateTime, DayAndMonthStepsWrapTwoDigitYears) {
    DateTimeRecord r{99, 12, 31, 0, 0, 0};
    common::IncDay(r);
    EXPECT_EQ(r, (DateTimeRecord{0, 1, 1, 0, 0, 0}));
    common::DecDay(r);
    EXPECT_EQ(r, (DateTimeRecord{99, 12, 31, 0, 0, 0}));

    DateTimeRecord leap{2024, 3, 1, 5, 6, 7};
    common::DecDay(leap);
    EXPECT_EQ(leap, (DateTimeRecord{2024, 2, 29, 5, 6, 7}));
    common::IncDay(leap);
    EXPECT_EQ(leap, (DateTimeRecord{2024, 3, 1, 5, 6, 7}));

    DateTimeRecord m{2026, 1, 15, 0, 0, 0};
    common::DecMonth(m);
    EXPECT_EQ(m, (DateTimeRecord{2025, 12, 15, 0, 0, 0}));
    common::IncMonth(m);
    EXPECT_EQ(m, (DateTimeRecord{2026, 1, 15, 0, 0, 0}));

    short y = 0, mo = 1, d = 1;
    common::DecDayYmd(y, mo, d);
    EXPECT_EQ(y, 99);
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(d, 31);
    common::IncDayYmd(y, mo, d);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(mo, 1);
    EXPECT_EQ(d, 1);
}

TEST(DateTime, MidnightBecomesHourTwentyFourOfThePreviousDay) {
    struct Case { std::string in, out; } cases[] = {
        {"2026/03/01 00:00:00,1.0", "2026/02/28 24:00:00,1.0"},
        {"2024/03/01 00:00:01", "2024/02/29 24:00:01"},
        {"26/01/01 00:00:00", "25/12/31 24:00:00"},
        {"2026/03/05 00:00:02", "2026/03/05 00:00:02"},
        // Only seconds 00 and 01: the tens digit counts too.
        {"2026/03/05 00:00:10", "2026/03/05 00:00:10"},
        {"2026/03/05 00:00:11", "2026/03/05 00:00:11"},
        {"2026/03/05 00:00:20", "2026/03/05 00:00:20"},
        {"2026/03/05 00:00:31", "2026/03/05 00:00:31"},
        {"2026/03/05 00:00:59", "2026/03/05 00:00:59"},
        {"26/03/05 00:00:10", "26/03/05 00:00:10"},
        {"26/03/05 00:00:41", "26/03/05 00:00:41"},
        {"26/03/05 00:00:01", "26/03/04 24:00:01"},
        {"2026/03/05 00:01:00", "2026/03/05 00:01:00"},
        {"2026/03/05 00:00:00", "2026/03/04 24:00:00"},
        {"00/01/01 00:00:00", "99/12/31 24:00:00"},
        {"2000/01/01 00:00:00", "1999/12/31 24:00:00"},
        {"2026/03/10 00:00:00", "2026/03/09 24:00:00"},
        {"2026/03/05 12:00:00", "2026/03/05 12:00:00"},
        // Too short for its form: left alone, never read past the end.
        {"2026/03/01 00:00", "2026/03/01 00:00"},
        {"26/03/01 00:00:0", "26/03/01 00:00:0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        common::NormalizeMidnightTime(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(DateTime, ParsersCheckTheLength) {
    DateTimeRecord r;
    ASSERT_TRUE(common::ParseDateTimeText("26/03/05 13:07:59", r));
    EXPECT_EQ(r, (DateTimeRecord{26, 3, 5, 13, 7, 59}));
    DateTimeRecord untouched{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(common::ParseDateTimeText("26/03/05 13:07:5", untouched));
    EXPECT_EQ(untouched, (DateTimeRecord{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(common::ParseTwoDigits("07"), 7);
    EXPECT_EQ(common::ParseTwoDigits("7"), -1);
}

TEST(DateTime, TodayAndTimeTextsHaveTheirFormats) {
    std::string d = common::GetTodayString();
    std::string t = common::GetTimeString();
    ASSERT_EQ(d.size(), 10u);
    EXPECT_EQ(d[4], '/');
    EXPECT_EQ(d[7], '/');
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    DateTimeRecord now;
    EXPECT_GE(common::GetNowRecord(now), 2000);
}

TEST(DateTime, CurrentTimeReadersSeeOneWholeSecond) {
    // The writer flips between two records whose fields all differ; a torn read would mix them.
    const DateTimeRecord a{2026, 1, 1, 1, 1, 1}, b{2027, 2, 2, 2, 2, 2};
    common::SetCurrentTime(a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            DateTimeRecord r = common::CurrentTime();
            if (!(r == a) && !(r == b)) ++torn;
        }
    });
    for (int i = 0; i < 200000; ++i) common::SetCurrentTime(i % 2 ? a : b);
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
