// The monthly merge on real files: a new month, lines merged by key with the file's line winning
// an equal key, two months in turn, the abandoned month left byte for byte, midnight as 24:00
// of the day before, lines without a valid time kept out, every failing step of the replace
// reported as 4 with the month file untouched, and the loader reading back what was written.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "collect/monthmerge.h"
#include "comm/terminal.h"
#include "common/datetime.h"
#include "platform/files.h"
#include "settings/siterecord.h"
#include "store/datafile.h"
#include "store/dataline.h"
#include "store/monthtable.h"
#include "store/receivedlines.h"
#include "tests/comm/commtest.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

common::DateTimeRecord At(int year, int month, int day, int hour) {
    common::DateTimeRecord t;
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::int16_t>(month);
    t.day = static_cast<std::int16_t>(day);
    t.hour = static_cast<std::int16_t>(hour);
    return t;
}

// A terminal line of an hour; mark goes into the air temperature, so the test can tell a line
// that came from the file from one that was received.
std::string Line(const common::DateTimeRecord& t, double mark) {
    double v[28];
    sim::SimulatedValues(t, true, v);
    v[2] = mark;
    return sim::FormatTerminalLine(28, t, v);
}

class MonthMergeTest : public commtest::CommFixture {
protected:
    void SetUp() override {
        CommFixture::SetUp();
        site_ = settings::DefaultSiteRecord();
        folder_ = dir_.path() + "/data/";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
    }
    void TearDown() override {
        collect::SetMonthFileStepHook({});
        CommFixture::TearDown();
    }

    // The lines as the merge writes them.
    std::string Rebuilt(const std::string& line) {
        std::string normalized = line;
        common::NormalizeMidnightTime(normalized);
        std::string text = store::ParseRecord(normalized, 28, true, site_).text;
        text.back() = '\r';
        return text + "\n";
    }

    void Receive(const std::vector<std::string>& lines) {
        store::RewindLineBuffer();
        for (const std::string& l : lines) store::WriteBufferedLine(l);
        store::WriteBufferedLine("END");
    }
    int Store(const std::vector<std::string>& lines) {
        Receive(lines);
        return collect::StoreReceivedDataInto(folder_, site_);
    }
    std::string File(const std::string& name) { return testsupport::ReadFileBytes(folder_ + name); }
    bool Exists(const std::string& name) {
        struct stat st {};
        return ::stat((folder_ + name).c_str(), &st) == 0;
    }

    // Hours from..to of one day, marked.
    std::vector<std::string> Hours(int day, int from, int to, double mark, int month = 1) {
        std::vector<std::string> out;
        for (int h = from; h <= to; ++h) out.push_back(Line(At(2026, month, day, h), mark));
        return out;
    }

    settings::SiteRecord site_;
    std::string folder_;
};

TEST_F(MonthMergeTest, NewMonthFileIsTheRebuiltLinesAndEnd) {
    const std::vector<std::string> lines = Hours(5, 1, 3, 1.5);
    EXPECT_EQ(Store(lines), 0);
    EXPECT_EQ(File("2601.DAT"), Rebuilt(lines[0]) + Rebuilt(lines[1]) + Rebuilt(lines[2]) + "END\r\n");
    EXPECT_FALSE(Exists(collect::kMergeTempName));
    EXPECT_EQ(ErrorLog(), "");

    // The month loader reads it back, hour by hour.
    ASSERT_EQ(store::LoadMonthDataFile(folder_ + "2601.DAT", 1), 0);
    EXPECT_EQ(store::MonthLineCount(), 3);
    EXPECT_DOUBLE_EQ(store::GetHourlyValue(4, 1, 2), 1.5);
}

TEST_F(MonthMergeTest, ExistingLinesWinEqualKeysAndNewerLinesFollow) {
    ASSERT_EQ(Store(Hours(1, 9, 11, 1.0)), 0);
    const std::vector<std::string> received = Hours(1, 10, 12, 2.0);
    ASSERT_EQ(Store(received), 0);
    const std::vector<std::string> file = Hours(1, 9, 11, 1.0);
    EXPECT_EQ(File("2601.DAT"),
              Rebuilt(file[0]) + Rebuilt(file[1]) + Rebuilt(file[2]) + Rebuilt(received[2]) + "END\r\n");
}

TEST_F(MonthMergeTest, ReceivedLinesFillGapsBetweenExistingOnes) {
    ASSERT_EQ(Store({Line(At(2026, 1, 1, 8), 1.0), Line(At(2026, 1, 1, 12), 1.0)}), 0);
    const std::vector<std::string> received = Hours(1, 9, 13, 2.0);
    ASSERT_EQ(Store(received), 0);
    EXPECT_EQ(File("2601.DAT"), Rebuilt(Line(At(2026, 1, 1, 8), 1.0)) + Rebuilt(received[0]) + Rebuilt(received[1]) +
                                    Rebuilt(received[2]) + Rebuilt(Line(At(2026, 1, 1, 12), 1.0)) +
                                    Rebuilt(received[4]) + "END\r\n");
}

TEST_F(MonthMergeTest, LinesAcrossAMonthEndGoToTwoFilesAndMidnightToTheDayBefore) {
    // 22:00 and 23:00 of 31 January, midnight (24:00 of the 31st), then 01:00 of 1 February.
    const std::vector<std::string> lines = {Line(At(2026, 1, 31, 22), 1.0), Line(At(2026, 1, 31, 23), 1.0),
                                            Line(At(2026, 2, 1, 0), 1.0), Line(At(2026, 2, 1, 1), 1.0)};
    ASSERT_EQ(Store(lines), 0);
    const std::string january = File("2601.DAT");
    EXPECT_EQ(january, Rebuilt(lines[0]) + Rebuilt(lines[1]) + Rebuilt(lines[2]) + "END\r\n");
    EXPECT_EQ(january.substr(january.find("2026/01/31 24:00:00"), 19), "2026/01/31 24:00:00");
    EXPECT_EQ(File("2602.DAT"), Rebuilt(lines[3]) + "END\r\n");
}

TEST_F(MonthMergeTest, FileLinesAfterTheLastReceivedOneAbandonTheMonthUntouched) {
    ASSERT_EQ(Store(Hours(1, 9, 23, 1.0)), 0);
    const std::string before = File("2601.DAT");
    EXPECT_EQ(Store(Hours(1, 10, 12, 2.0)), 4);
    EXPECT_EQ(File("2601.DAT"), before);
    EXPECT_FALSE(Exists(collect::kMergeTempName));
    EXPECT_TRUE(Logged(collect::kMergeNotAtEndLog));
}

TEST_F(MonthMergeTest, AFailedMonthStopsTheMergeAndKeepsTheMonthsBeforeIt) {
    ASSERT_EQ(Store(Hours(1, 9, 23, 1.0, 2)), 0);  // February holds the whole of the 1st
    const std::string february = File("2602.DAT");
    std::vector<std::string> lines = Hours(31, 20, 23, 2.0);
    for (const std::string& l : Hours(1, 10, 12, 2.0, 2)) lines.push_back(l);
    lines.push_back(Line(At(2026, 3, 1, 5), 2.0));
    EXPECT_EQ(Store(lines), 4);
    EXPECT_TRUE(Exists("2601.DAT"));
    EXPECT_EQ(File("2602.DAT"), february);
    EXPECT_FALSE(Exists("2603.DAT"));
}

TEST_F(MonthMergeTest, NothingReceivedIsAFailure) {
    EXPECT_EQ(Store({}), 4);
    EXPECT_FALSE(Exists("2601.DAT"));
}

TEST_F(MonthMergeTest, LinesWithoutAValidTimeNeverReachAMonthFile) {
    const std::string good = Line(At(2026, 1, 2, 3), 1.0);
    std::string badMonth = good;
    badMonth.replace(5, 2, "13");
    std::string badHour = good;
    badHour[11] = 'x';
    std::string badDay = good;
    badDay.replace(8, 2, "32");
    EXPECT_EQ(Store({badMonth, good, badHour, badDay}), 0);
    EXPECT_EQ(File("2601.DAT"), Rebuilt(good) + "END\r\n");
    EXPECT_FALSE(Exists("2613.DAT"));
    EXPECT_TRUE(Logged(collect::kMergeBadTimeLog));

    // Only such lines: nothing is written and the collection failed.
    EXPECT_EQ(Store({badMonth}), 4);
}

TEST_F(MonthMergeTest, ALineTheMonthTableCannotHoldIsLeftOutAndTheMonthLoads) {
    // Hour 00 past midnight's two seconds is no hourly record (the terminal stamps 01..24): the
    // month loader would stop at it and refuse the whole month.
    const std::vector<std::string> good = Hours(2, 1, 3, 1.0);
    std::string halfPast = Line(At(2026, 1, 2, 0), 2.0);
    halfPast.replace(14, 2, "30");
    std::string twoSeconds = Line(At(2026, 1, 2, 0), 2.0);
    twoSeconds.replace(17, 2, "02");
    ASSERT_EQ(Store({Line(At(2026, 1, 1, 23), 1.0), halfPast, twoSeconds, good[0], good[1], good[2]}), 0);
    EXPECT_EQ(File("2601.DAT"), Rebuilt(Line(At(2026, 1, 1, 23), 1.0)) + Rebuilt(good[0]) + Rebuilt(good[1]) +
                                    Rebuilt(good[2]) + "END\r\n");
    EXPECT_TRUE(Logged(std::string(collect::kMergeBadTimeLog) + " 2026/01/02 00:30:00"));
    EXPECT_TRUE(Logged(std::string(collect::kMergeBadTimeLog) + " 2026/01/02 00:00:02"));
    ASSERT_EQ(store::LoadMonthDataFile(folder_ + "2601.DAT", 1), 0);
    EXPECT_EQ(store::MonthLineCount(), 4);
    EXPECT_DOUBLE_EQ(store::GetHourlyValue(1, 0, 2), 1.0);
}

TEST_F(MonthMergeTest, AShorterLineInTheFileKeepsEveryValue) {
    // The month began on a 12-channel terminal; the terminal now sends 28 channels, and the site
    // reads its inputs 1..3 into channels 12..14 (and 13..15 into channels 0..2).
    for (int i = 0; i < 3; ++i) {
        site_.channels[static_cast<std::size_t>(i)].input = static_cast<std::int16_t>(13 + i);
        site_.channels[static_cast<std::size_t>(12 + i)].input = static_cast<std::int16_t>(1 + i);
    }
    double v[28];
    sim::SimulatedValues(At(2026, 1, 1, 1), true, v);
    const std::string twelve = sim::FormatTerminalLine(12, At(2026, 1, 1, 1), v);
    testsupport::WriteFileBytes(folder_ + "2601.DAT", twelve + "\r\nEND\r\n");
    const std::vector<std::string> received = Hours(1, 2, 3, 2.0);
    ASSERT_EQ(Store(received), 0);
    const std::vector<std::string> merged = platform::SplitTextLines(File("2601.DAT"));
    ASSERT_EQ(merged.size(), 4u);
    // Every field of the old line is in its column (the missing ones blank, as the file held them).
    const store::ChannelValues before = store::SplitRecordFields(twelve);
    const store::ChannelValues after = store::SplitRecordFields(merged[0]);
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(after[static_cast<std::size_t>(c)], before[static_cast<std::size_t>(c)], 0.051);
    }
    // The month is as wide as its widest line, so the loader reads every channel of every hour.
    EXPECT_EQ(merged[0].size(), merged[1].size());
}

TEST_F(MonthMergeTest, AnEmptyMonthFileIsWrittenFromTheReceivedLines) {
    testsupport::WriteFileBytes(folder_ + "2601.DAT", "END\r\n");
    const std::vector<std::string> lines = Hours(3, 1, 1, 1.0);
    EXPECT_EQ(Store(lines), 0);
    EXPECT_EQ(File("2601.DAT"), Rebuilt(lines[0]) + "END\r\n");
    EXPECT_TRUE(Logged(collect::kMergeNoInputLog));
}

TEST_F(MonthMergeTest, AMonthFileThatCannotBeReadIsNeverReplaced) {
    ASSERT_EQ(::mkdir((folder_ + "2601.DAT").c_str(), 0755), 0);
    EXPECT_EQ(Store(Hours(3, 1, 2, 1.0)), 4);
    EXPECT_TRUE(Logged(collect::kMergeReadLog));
    EXPECT_FALSE(Exists(collect::kMergeTempName));
}

TEST_F(MonthMergeTest, EveryFailingStepOfTheReplaceLeavesTheMonthFileAsItWas) {
    struct Case {
        platform::FileStep step;
        const char* log;
    } cases[] = {
        {platform::FileStep::CreateTemp, collect::kMergeTempCreateLog},
        {platform::FileStep::Write, collect::kMergeWriteLog},
        {platform::FileStep::Sync, collect::kMergeCloseLog},
        {platform::FileStep::Close, collect::kMergeCloseLog},
        {platform::FileStep::Rename, collect::kMergeRenameLog},
    };
    ASSERT_EQ(Store(Hours(1, 1, 3, 1.0)), 0);
    const std::string before = File("2601.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::FileStepName(c.step));
        collect::SetMonthFileStepHook([&c](platform::FileStep step, const std::string&) { return step == c.step ? EIO : 0; });
        EXPECT_EQ(Store(Hours(1, 4, 5, 2.0)), 4);
        EXPECT_EQ(File("2601.DAT"), before);
        EXPECT_FALSE(Exists(collect::kMergeTempName));
        EXPECT_TRUE(Logged(c.log));
    }
    // A failed folder flush comes after the rename: the month is merged.
    collect::SetMonthFileStepHook(
        [](platform::FileStep step, const std::string&) { return step == platform::FileStep::SyncFolder ? EIO : 0; });
    EXPECT_EQ(Store(Hours(1, 4, 5, 2.0)), 0);
    EXPECT_NE(File("2601.DAT"), before);
}

TEST_F(MonthMergeTest, ATemporaryLeftInThePlaceIsReplacedNotWrittenThrough) {
    const std::string other = dir_.File("other.txt");
    testsupport::WriteFileBytes(other, "keep");
    ASSERT_EQ(::symlink(other.c_str(), (folder_ + collect::kMergeTempName).c_str()), 0);
    const std::vector<std::string> lines = Hours(2, 1, 1, 1.0);
    EXPECT_EQ(Store(lines), 0);
    EXPECT_EQ(File("2601.DAT"), Rebuilt(lines[0]) + "END\r\n");
    EXPECT_EQ(testsupport::ReadFileBytes(other), "keep");
}

TEST_F(MonthMergeTest, MergeKeyOrdersTimesWithinTheMonth) {
    EXPECT_EQ(collect::MergeKey("2026/01/02 03:04:05,"), ((2 * 256 + 3) * 256 + 4) * 256 + 5);
    EXPECT_EQ(collect::MergeKey("26/01/02 03:04:05,"), collect::MergeKey("2026/01/02 03:04:05,"));
    EXPECT_LT(collect::MergeKey("2026/01/01 24:00:00,"), collect::MergeKey("2026/01/02 01:00:00,"));
    EXPECT_EQ(collect::MonthFileName("2026/01/02 03:04:05,"), "2601.DAT");
    EXPECT_EQ(collect::MonthFileName("09/12/02 03:04:05,"), "0912.DAT");
}

TEST_F(MonthMergeTest, ValidRecordTimes) {
    struct Case {
        const char* line;
        bool valid;
    } cases[] = {
        {"2026/01/31 23:59:59,", true}, {"2026/01/31 24:00:00,", true}, {"2026/01/31 24:00:01,", true},
        {"2026/01/31 24:00:02,", false}, {"2026/01/31 24:30:00,", false}, {"2026/02/29 01:00:00,", false},
        {"2028/02/29 01:00:00,", true}, {"2026/00/10 01:00:00,", false}, {"2026/01/00 01:00:00,", false},
        {"2026/01/10 01:60:00,", false}, {"2026/01/10 1:00:00,", false},  {"26/01/10 01:00:00,", true},
        {"2026/01/10 00:30:00,", false}, {"2026/01/10 00:00:02,", false}, {"26/01/10 00:59:59,", false},
        {"26/01/10 01:00", false},       {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(collect::HasValidRecordTime(c.line), c.valid) << c.line;
}

}  // namespace
