// The hourly month table: slot indexing and presence flags, old-form hourly lines, the data
// checks, month arithmetic, the month loader behind the reports' gate and the next-month reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "store/conversions.h"
#include "store/dataline.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "tests/store/datastoretest.h"

namespace {

using store::kHourAbsent;
using store::kHourPresent;
using store::kMissing;

class MonthTableTest : public datastoretest::DataStoreFixture {
protected:
    void SetUp() override {
        DataStoreFixture::SetUp();
        PublishSite(RawSite());
    }

    // The values of the line of day d, hour h in a month file.
    static store::ChannelValues HourValues(int day, int hour) {
        store::ChannelValues v;
        for (int c = 0; c < 28; ++c) v[static_cast<std::size_t>(c)] = c + hour + (c >= 12 ? day * 100 : 0);
        v[7] = 1.25;  // the only column of "%4.2f"
        return v;
    }
    // A line as the monthly merge writes it: the rebuilt 28 columns, the last comma a line end.
    static std::string MergedLine(int yy, int mm, int day, int hour, const store::ChannelValues& v) {
        std::string line = store::BuildRecordText(Stamp(2000 + yy, mm, day, hour, 0, 0), v, 28, RawSite());
        line.pop_back();
        return line;
    }
    // A month file of days 1..days, hours 1..24, without the hours in gaps.
    std::string MonthFile(const std::string& name, int yy, int mm, int days, std::vector<std::pair<int, int>> gaps = {}) {
        std::vector<std::string> lines;
        for (int d = 1; d <= days; ++d)
            for (int h = 1; h <= 24; ++h)
                if (std::find(gaps.begin(), gaps.end(), std::pair{d, h}) == gaps.end())
                    lines.push_back(MergedLine(yy, mm, d, h, HourValues(d, h)));
        lines.push_back("END");
        return WriteLines(name, lines);
    }
    static int StoreLine(const std::string& line, store::MonthSlot& slot, int channels = 28) {
        int count = 0;
        const int r = store::StoreHourlyLine(line, channels, RawSite(), slot, count);
        EXPECT_EQ(count, r == 0 ? 1 : 0);
        return r;
    }
};

TEST_F(MonthTableTest, HourlyLinesGoToDayMinusOneAndHourMinusOne) {
    struct Case {
        const char* line;
        int result, day, hour;
    } cases[] = {
        {"2009/03/05 24:00:00, 7", 0, 4, 23},
        {"2009/03/01 01:00:00, 7", 0, 0, 0},
        {"2009/03/31 13:00:00, 7", 0, 30, 12},
        {"09/03/05 24:00:00, 7", 0, 4, 23},
        {"2009/03/05 00:00:00, 7", -1, 0, 0},
        {"2009/03/05 25:00:00, 7", -1, 0, 0},
        {"2009/03/00 10:00:00, 7", -1, 0, 0},
        {"2009/03/32 10:00:00, 7", -1, 0, 0},
        {"2009/03/05 10:0", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        store::MonthSlot slot;
        ASSERT_EQ(StoreLine(c.line, slot), c.result);
        if (c.result != 0) {
            EXPECT_EQ(std::count(slot.presence.begin(), slot.presence.end(), kHourPresent), 0);
            continue;
        }
        EXPECT_EQ(slot.Flag(c.day, c.hour), kHourPresent);
        EXPECT_EQ(std::count(slot.presence.begin(), slot.presence.end(), kHourPresent), 1);
        EXPECT_EQ(slot.Value(c.day, c.hour, 0), 7);
        EXPECT_EQ(slot.Value(c.day, c.hour, 1), kMissing);
    }
}

TEST_F(MonthTableTest, NoHourIsPresentUntilALineIsStored) {
    for (int slot : {0, 1}) {
        slot == 0 ? store::SelectCurrentMonthSlot() : store::SelectNextMonthSlot();
        EXPECT_EQ(store::GetHourFlag(0, 0), kHourAbsent);
        EXPECT_EQ(store::GetHourFlag(30, 23), kHourAbsent);
        EXPECT_EQ(store::GetHourlyValue(3, 4, 5), kMissing);
    }
    // Outside the month: absent and missing, nothing written.
    store::SetHourlyValue(31, 0, 0, 1.0);
    store::SetHourlyValue(0, 24, 0, 1.0);
    EXPECT_EQ(store::GetHourFlag(-1, 0), kHourAbsent);
    EXPECT_EQ(store::GetHourlyValue(31, 0, 0), kMissing);
    EXPECT_EQ(store::GetHourlyValue(0, 0, 28), kMissing);
}

TEST_F(MonthTableTest, OldFormLinesTakeTwoPlacesForFieldsFourAndSeven) {
    struct Case {
        const char* name;
        const char* fields;
        std::vector<double> want;  // channels 0..11
    } cases[] = {
        {"a '.' early in the field keeps it in its place", "16,1.0,2.0,3.0,12.5,6,123,4,8.5,11",
         {0, 1, 2, 3, 12.5, kMissing, 6, kMissing, 123, 90, 8.5, 11}},
        {"without one it moves up a place", " 2,1.0,2.0,3.0,125,6,1.25,16,8.5,11",
         {45, 1, 2, 3, kMissing, 125, 6, 1.25, kMissing, 0, 8.5, 11}},
        {"a code outside 1..16 has no direction", "17,1,2,3,4,5,6,0",
         {kMissing, 1, 2, 3, kMissing, 4, 5, kMissing, 6, kMissing, kMissing, kMissing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::MonthSlot slot;
        ASSERT_EQ(StoreLine(std::string("09/03/05 10:00:00,") + c.fields, slot, 10), 0);
        for (int ch = 0; ch < 12; ++ch) EXPECT_EQ(slot.Value(4, 9, ch), c.want[static_cast<std::size_t>(ch)]) << ch;
    }
}

TEST_F(MonthTableTest, TwelveFieldsSetTwelveChannelsAndTheRestKeepsItsValues) {
    store::MonthSlot slot;
    slot.SetValue(0, 0, 12, 55);
    ASSERT_EQ(StoreLine("2009/03/01 01:00:00,1,2,3,4,5,6,7,8,9,10,11,12", slot, 12), 0);
    for (int ch = 0; ch < 12; ++ch) EXPECT_EQ(slot.Value(0, 0, ch), ch + 1);
    EXPECT_EQ(slot.Value(0, 0, 12), 55);
    EXPECT_EQ(slot.Value(0, 0, 27), kMissing);
    // A line that ends early leaves the later channels of its count missing.
    ASSERT_EQ(StoreLine("2009/03/01 02:00:00,1,2\r\n", slot, 28), 0);
    EXPECT_EQ(slot.Value(0, 1, 1), 2);
    EXPECT_EQ(slot.Value(0, 1, 2), kMissing);
    EXPECT_EQ(slot.Value(0, 1, 27), kMissing);
}

TEST_F(MonthTableTest, HourDataCheckLooksAtItsChannels) {
    struct Case {
        int channel, first, want;
    } cases[] = {{11, 0, 0}, {12, 0, -32767}, {12, 12, 0}, {19, 12, 0}, {20, 12, -32767}, {27, 24, 0}, {3, 28, -32767}};
    for (const Case& c : cases) {
        store::ResetMonthTable();
        store::SetHourlyValue(2, 3, c.channel, 1.0);
        EXPECT_EQ(store::CheckHourData(2, 3, c.first, RawSite()), c.want) << c.channel << " from " << c.first;
        EXPECT_EQ(store::CheckHourData(2, 4, c.first, RawSite()), -32767);
    }
    settings::SiteRecord unused = RawSite();
    unused.channels[4].convKind = store::kConvUnused;
    store::ResetMonthTable();
    store::SetHourlyValue(0, 0, 4, 1.0);
    EXPECT_EQ(store::CheckHourData(0, 0, 0, unused), -32767);
}

TEST_F(MonthTableTest, MonthArithmeticAcrossYearEnds) {
    struct Case {
        std::int16_t year, month, wantYear, wantMonth;
    } cases[] = {{9, 1, 9, 2}, {9, 12, 10, 1}, {99, 12, 0, 1}, {99, 11, 99, 12}};
    for (Case c : cases) {
        std::int16_t y = c.year, m = c.month;
        store::IncMonthYm(y, m);
        EXPECT_EQ(y, c.wantYear);
        EXPECT_EQ(m, c.wantMonth);
    }
    EXPECT_EQ(store::NextMonthFileName("/data/0912.DAT"), "/data/1001.DAT");
    EXPECT_EQ(store::NextMonthFileName("/data/9912.DAT"), "/data/0001.DAT");
    EXPECT_EQ(store::NextMonthFileName("0903.dat"), "0904.DAT");
    EXPECT_EQ(store::NextMonthFileName("x.DAT"), "");
}

TEST_F(MonthTableTest, AMergedMonthFileLoadsIntoSlotZeroAndOpensTheReports) {
    EXPECT_EQ(common::CheckMonthDataLoaded(), -1);
    EXPECT_EQ(ui_.Messages(), (std::vector<std::string>{"月データファイルがローディングされていません。"}));
    ui_.ClearMessages();

    const std::string path = MonthFile("0903.DAT", 9, 3, 3, {{2, 5}, {3, 24}});
    store::SelectNextMonthSlot();
    ASSERT_EQ(store::LoadMonthDataFile(path, 1), 0);
    EXPECT_EQ(store::CurrentDataFilePath(), path);
    EXPECT_EQ(store::MonthLineCount(), 70);
    EXPECT_EQ(store::RecordCount(), 70);
    EXPECT_EQ(store::SelectedMonthSlot(), 0);
    for (int d = 1; d <= 31; ++d)
        for (int h = 1; h <= 24; ++h) {
            const bool present = d <= 3 && !(d == 2 && h == 5) && !(d == 3 && h == 24);
            ASSERT_EQ(store::GetHourFlag(d - 1, h - 1), present ? kHourPresent : kHourAbsent) << d << " " << h;
            if (present) {
                ASSERT_EQ(store::GetHourlyValue(d - 1, h - 1, 20), 20 + h + d * 100) << d << " " << h;
            }
        }
    EXPECT_EQ(store::GetHourlyValue(0, 0, 7), 1.25);
    // Every hourly line is a record of the table as well.
    common::DateTimeRecord t;
    store::GetRecordTime(t, 69);
    EXPECT_EQ(t, (common::DateTimeRecord{2009, 3, 3, 23, 0, 0}));
    EXPECT_EQ(store::GetRecordValue(69, 13), 13 + 23 + 300);

    store::SelectNextMonthSlot();
    EXPECT_EQ(common::CheckMonthDataLoaded(), 0);
    EXPECT_EQ(store::SelectedMonthSlot(), 0);
    // The record loader refuses month files (their seconds never change).
    EXPECT_EQ(store::LoadDataFile(path, 1), -1);
    EXPECT_EQ(common::CheckMonthDataLoaded(), -1);
    ui_.ClearMessages();
}

TEST_F(MonthTableTest, AMonthFileThatFailsLeavesTheReportsClosed) {
    const std::string good = MonthFile("0903.DAT", 9, 3, 1);
    std::vector<std::string> lines{MergedLine(9, 4, 1, 1, HourValues(1, 1)), "2009/04/01 00:00:00, 1",
                                   MergedLine(9, 4, 1, 3, HourValues(1, 3))};
    const std::string refused = WriteLines("0904.DAT", lines);
    const std::string empty = WriteLines("0905.DAT", {"END"});
    for (const std::string& path : {refused, empty, dir_.File("0906.DAT")}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(store::LoadMonthDataFile(good, 1), 0);
        EXPECT_EQ(store::LoadMonthDataFile(path, 1), -1);
        EXPECT_EQ(store::MonthLineCount(), 0);
        EXPECT_EQ(store::CurrentDataFilePath(), "");
        EXPECT_EQ(common::CheckMonthDataLoaded(), -1);
        ui_.ClearMessages();
    }
    // The lines before the refused one stay where they were read.
    ASSERT_EQ(store::LoadMonthDataFile(refused, 1), -1);
    EXPECT_EQ(store::GetHourFlag(0, 0), kHourPresent);
    EXPECT_EQ(store::GetHourFlag(0, 2), kHourAbsent);
    EXPECT_EQ(store::RecordCount(), 1);
}

TEST_F(MonthTableTest, MonthFilesAreFoundWithoutRegardToCase) {
    const std::string lower = MonthFile("0903.dat", 9, 3, 1);
    ASSERT_EQ(store::LoadMonthDataFile(dir_.File("0903.DAT"), 1), 0);
    EXPECT_EQ(store::CurrentDataFilePath(), lower);
}

TEST_F(MonthTableTest, SmallSnowDepthsOfTheLoadedMonthBecomeZeroUnlessKept) {
    const int snow = settings::SnowChannel();
    auto fileWith = [&](double depth) {
        store::ChannelValues v = HourValues(1, 1);
        v[static_cast<std::size_t>(snow)] = depth;
        return WriteLines("0903.DAT", {MergedLine(9, 3, 1, 1, v), "END"});
    };
    struct Case {
        double depth;
        std::int16_t keep;
        double want;
    } cases[] = {{1.0, 0, 0.0}, {2.0, 0, 2.0}, {1.0, -1, 1.0}};
    for (const Case& c : cases) {
        settings::SiteRecord site = RawSite();
        site.settings.keepSmallSnow = c.keep;
        PublishSite(site);
        ASSERT_EQ(store::LoadMonthDataFile(fileWith(c.depth), 1), 0);
        EXPECT_EQ(store::GetHourlyValue(0, 0, snow), c.want) << c.depth << " keep " << c.keep;
        // Hours without a line stay missing.
        EXPECT_EQ(store::GetHourlyValue(0, 1, snow), kMissing);
    }
}

TEST_F(MonthTableTest, TheNextMonthGoesToSlotOne) {
    const std::string current = MonthFile("0912.DAT", 9, 12, 2);
    MonthFile("1001.dat", 10, 1, 1, {{1, 7}});
    ASSERT_EQ(store::LoadMonthDataFile(current, 1), 0);
    ASSERT_EQ(store::ReadNextMonthFile(current), 0);
    EXPECT_EQ(store::SelectedMonthSlot(), 1);
    EXPECT_EQ(store::MonthLineCount(), 48 + 23);
    EXPECT_EQ(store::GetHourFlag(0, 6), kHourAbsent);
    EXPECT_EQ(store::GetHourFlag(0, 7), kHourPresent);
    EXPECT_EQ(store::GetHourlyValue(0, 7, 20), 20 + 8 + 100);
    EXPECT_EQ(store::GetHourFlag(1, 0), kHourAbsent);
    store::SelectCurrentMonthSlot();
    EXPECT_EQ(store::GetHourFlag(1, 0), kHourPresent);

    // A missing next month: -1 without a message, slot 1 blank and selected.
    const std::string december = MonthFile("9912.DAT", 99, 12, 1);
    EXPECT_EQ(store::ReadNextMonthFile(december), -1);
    EXPECT_EQ(store::SelectedMonthSlot(), 1);
    EXPECT_EQ(store::GetHourFlag(0, 7), kHourAbsent);
    EXPECT_EQ(store::GetHourlyValue(0, 7, 20), kMissing);

    // A refused line: the message, the lines before it stored.
    WriteLines("0001.DAT", {MergedLine(0, 1, 1, 1, HourValues(1, 1)), "2000/01/01 00:00:00, 1",
                            MergedLine(0, 1, 1, 3, HourValues(1, 3))});
    EXPECT_EQ(store::ReadNextMonthFile(december), -1);
    EXPECT_EQ(ui_.Messages(), (std::vector<std::string>{"翌月データファイル読み取り　エラー"}));
    ui_.ClearMessages();
    EXPECT_EQ(store::GetHourFlag(0, 0), kHourPresent);
    EXPECT_EQ(store::GetHourFlag(0, 2), kHourAbsent);
}

}  // namespace
