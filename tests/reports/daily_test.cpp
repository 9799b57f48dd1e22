// The daily report on generated month files, read back from its text files: the page order,
// the extra pages, calm hours, the gust's time, the snowfall, the previous month, the range
// check, the condition files' channels, and that the loaded month stays as it was.

#include <sys/stat.h>

#include "common/displaystate.h"
#include "reports/daily.h"
#include "tests/reports/reporttest.h"

namespace {

using reports::DailyPageAt;
using reports::PrepareDailyReport;
using reporttest::ReportTest;

class DailyReportTest : public ReportTest {
protected:
    // The day's text file as lines, after a text-file run of that day.
    std::vector<std::string> RunDay(const std::string& month, int day) {
        EXPECT_EQ(PrepareDailyReport(Choose(day, day, true)), -1);
        return Lines(reports::DailyReportFile(month, day));
    }
    // The cells of an hour row "  hh:00".
    std::vector<std::string> Hour(const std::vector<std::string>& lines, int hour) {
        char label[16];
        std::snprintf(label, sizeof label, "  %02d:00", hour);
        return Cells(Row(lines, label));
    }
};

TEST_F(DailyReportTest, ThreeDaysWithTwoExtraPagesGiveNinePagesDayByDay) {
    site.settings.extendedReports = 1;
    Publish();
    Load(WriteMonth(2009, 12, reporttest::PlainWeather));
    ASSERT_EQ(PrepareDailyReport(Choose(5, 7, false)), 0);
    EXPECT_EQ(common::Report().pageCount, 9);
    EXPECT_EQ(common::Report().outputMode, common::kReportToPrinter);
    const reports::DailyReport& r = reports::CurrentDailyReport();
    const std::pair<int, int> order[] = {{5, 0}, {5, 1}, {5, 2}, {6, 0}, {6, 1}, {6, 2}, {7, 0}, {7, 1}, {7, 2}};
    for (int page = 1; page <= 9; ++page) {
        EXPECT_EQ(DailyPageAt(r, page).day, order[page - 1].first) << page;
        EXPECT_EQ(DailyPageAt(r, page).extra, order[page - 1].second) << page;
    }
    EXPECT_EQ(DailyPageAt(r, 10).day, 0);

    // The text file of a day holds its three pages, one after the other, without a form feed.
    ASSERT_EQ(PrepareDailyReport(Choose(5, 5, true)), -1);
    const std::string bytes = testsupport::ReadFileBytes(data + "/091205.dop");
    EXPECT_EQ(bytes.find('\f'), std::string::npos);
    int headers = 0;
    for (const std::string& l : Lines(data + "/091205.dop"))
        if (l.find(platform::Utf8ToCp932("気　象　日　報（２００９年１２月０５日）")) != std::string::npos) ++headers;
    EXPECT_EQ(headers, 3);
}

TEST_F(DailyReportTest, ExtraPagesOnlyForMoreThanTwelveChannelsAndForAGroupInUse) {
    site.settings.extendedReports = 1;
    Publish();
    auto small = [](int, int h, int c) -> std::optional<double> {
        return c == 5 ? std::optional<double>() : std::optional<double>((h + c) % 10);
    };
    Load(WriteMonth(2009, 12, small, 12));
    ASSERT_EQ(PrepareDailyReport(Choose(1, 3, false)), 0);
    EXPECT_EQ(common::Report().pageCount, 3);

    // Channels 21 to 28 (the second group of 8) switched off: one extra page a day.
    for (int c = 20; c < 28; ++c) site.channels[static_cast<std::size_t>(c)].convKind = 3;
    Publish();
    Load(WriteMonth(2009, 11, reporttest::PlainWeather));
    ASSERT_EQ(PrepareDailyReport(Choose(1, 3, false)), 0);
    EXPECT_EQ(common::Report().pageCount, 6);
    // Without the site's option none at all.
    site.settings.extendedReports = 0;
    Publish();
    ASSERT_EQ(PrepareDailyReport(Choose(1, 3, false)), 0);
    EXPECT_EQ(common::Report().pageCount, 3);
}

TEST_F(DailyReportTest, HourRowsAndSummaryRows) {
    // Calm at 0.2 (the limit) in hour 24 from the south, else east (hours 1..12) and south
    // (13..23): counted, the south would tie the east and win as the later bin.
    // The largest gust in hour 6 (index 5) at minute 37, from the north-east.
    // Snow depths 10, 12, 11 in hours 1..3 after a day without snow: snowfall 0, 2, 0.
    auto fn = [](int d, int h, int c) -> std::optional<double> {
        if (d != 2) return reporttest::PlainWeather(d, h, c);
        switch (c) {
            case 0: return h <= 12 ? 90 : 180;
            case 1: return h == 24 ? 0.2 : 3.0;
            case 5: return h == 1 ? 10 : h == 2 ? 12 : h == 3 ? 11 : std::optional<double>();
            case 9: return h == 6 ? 45 : 100;
            case 10: return h == 6 ? 9.5 : 5.0;
            case 11: return h == 6 ? 37 : 10;
            default: return reporttest::PlainWeather(d, h, c);
        }
    };
    const std::string month = WriteMonth(2009, 12, fn);
    Load(month);
    const std::vector<std::string> lines = RunDay(month, 2);

    const std::vector<std::string> h24 = Hour(lines, 24);
    ASSERT_EQ(h24.size(), 14u);
    EXPECT_EQ(h24[8], "    0.2");
    EXPECT_EQ(h24[9], "      C");
    EXPECT_EQ(Hour(lines, 1)[12], "  00:10");  // the first hour row's gust time is 00:mm
    const char* const depths[] = {"     10", "     12", "     11"};
    const char* const falls[] = {"      0", "      2", "      0"};
    for (int h = 1; h <= 3; ++h) {
        EXPECT_EQ(Hour(lines, h)[6], depths[h - 1]) << h;
        EXPECT_EQ(Hour(lines, h)[7], falls[h - 1]) << h;
    }
    EXPECT_EQ(Hour(lines, 4)[6], "       ");

    const std::vector<std::string> max = Cells(Row(lines, " ＭＡＸ"));
    ASSERT_EQ(max.size(), 14u);
    EXPECT_EQ(max[9], "      E");   // the prevailing direction, the calm hour not counted
    EXPECT_EQ(max[10], "    9.5");
    EXPECT_EQ(max[11], "     NE");  // the gust's direction and time come with it
    EXPECT_EQ(max[12], "  05:37");
    const std::vector<std::string> sum = Cells(Row(lines, " 合　計"));
    EXPECT_EQ(sum[1], "    6.0");  // 4 x 1.5 mm
    EXPECT_EQ(sum[3], "     * ");
    EXPECT_EQ(sum[7], "      2");  // snowfall
    const std::vector<std::string> min = Cells(Row(lines, " ＭＩＮ"));
    EXPECT_EQ(min[6], "     * ");
    EXPECT_EQ(min[8], "    0.2");
    const std::vector<std::string> mean = Cells(Row(lines, " 平　均"));
    EXPECT_EQ(mean[9], "     * ");
    EXPECT_EQ(mean[1], "    0.3");  // 6.0 mm over 24 hours: 0.25 rounds away from zero

    // Every value line: a label of 7 and 13 cells of 7.
    for (const std::string& l : lines) {
        const std::vector<std::string> cells = Cells(l);
        if (cells.size() == 1) continue;
        ASSERT_EQ(cells.size(), 14u) << l;
        EXPECT_EQ(cells[0].size(), 7u) << l;
        for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_EQ(cells[i].size(), 7u) << l;
    }
}

TEST_F(DailyReportTest, DayOneReadsThePreviousMonthOnceAndLeavesTheLoadedMonthAlone) {
    auto snowy = [](int, int h, int c) -> std::optional<double> {
        return c == 5 ? std::optional<double>(20 + h % 3) : reporttest::PlainWeather(1, h, c);
    };
    WriteMonth(2009, 11, snowy);  // November's last hour: 20 + 24 % 3 = 20
    const std::string dec = WriteMonth(2009, 12, [](int d, int h, int c) -> std::optional<double> {
        return c == 5 ? std::optional<double>(25) : reporttest::PlainWeather(d, h, c);
    });
    Load(dec);
    const std::string path = store::CurrentDataFilePath();
    const int lines = store::MonthLineCount();
    const double before = store::GetMonthSlot(0).Value(0, 0, 5);

    ASSERT_EQ(PrepareDailyReport(Choose(1, 1, true)), -1);
    const std::vector<std::string> day1 = Lines(data + "/091201.dop");
    EXPECT_EQ(Hour(day1, 1)[7], "      5");  // 25 after November's 20
    EXPECT_EQ(store::CurrentDataFilePath(), path);
    EXPECT_EQ(store::MonthLineCount(), lines);
    EXPECT_EQ(store::GetMonthSlot(0).Value(0, 0, 5), before);
    EXPECT_EQ(store::SelectedMonthSlot(), 0);

    // Without November the report goes on from 0, and says so once for the run.
    ::unlink((data + "/0911.DAT").c_str());
    ASSERT_EQ(PrepareDailyReport(Choose(1, 3, false)), 0);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"前月データファイル読み取り　エラー"});
    EXPECT_EQ(store::CurrentDataFilePath(), path);
}

TEST_F(DailyReportTest, RefusalsAndTheConditionFiles) {
    const std::string nov = WriteMonth(2009, 11, reporttest::PlainWeather);
    struct Case {
        int from, to;
        const char* message;
    };
    const Case cases[] = {{1, 31, "印刷範囲設定　エラー"}, {5, 4, "印刷範囲設定　エラー"}, {0, 1, "印刷範囲設定　エラー"}};
    // No month loaded: the gate's message, before the dialog.
    bool asked = false;
    EXPECT_EQ(PrepareDailyReport([&](reports::ReportChoice&) { return asked = true; }), -1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"月データファイルがローディングされていません。"});
    Load(nov);
    for (const Case& c : cases) {
        EXPECT_EQ(PrepareDailyReport(Choose(c.from, c.to, false)), -1) << c.from << ".." << c.to;
        EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(PrepareDailyReport(Choose(1, 30, false)), 0);
    EXPECT_EQ(PrepareDailyReport([](reports::ReportChoice&) { return false; }), -1);
    // The dialog opens with day 1 to 1, no text file and the options' flags.
    common::Report().preview = 1;
    common::Report().setUpFirst = 0;
    PrepareDailyReport([](reports::ReportChoice& c) {
        EXPECT_EQ(c.startDay, 1);
        EXPECT_EQ(c.endDay, 1);
        EXPECT_FALSE(c.textFile);
        EXPECT_TRUE(c.preview);
        EXPECT_FALSE(c.setUpFirst);
        return false;
    });

    // A short condition file; a channel outside the 28 blanks its column (and only it).
    WriteProgramFile("DYOUT.SST", "4 2 3");
    EXPECT_EQ(PrepareDailyReport(Choose(1, 1, true)), -1);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"日報作成　条件ファイル入力エラー"});
    WriteProgramFile("DYOUT.SST", "4 200 3 6 7 5 5 1 0 10 9 -7 8");
    EXPECT_EQ(PrepareDailyReport(Choose(2, 2, true)), -1);
    const std::vector<std::string> lines = Lines(data + "/091102.dop");
    const std::vector<std::string> h1 = Hour(lines, 1);
    EXPECT_EQ(h1[2], "       ");
    EXPECT_EQ(h1[12], "       ");
    EXPECT_EQ(h1[1], "    0.0");
    EXPECT_EQ(Cells(Row(lines, " 合　計"))[2], "       ");
    // The extra pages' file too: 99 names no channel.
    site.settings.extendedReports = 1;
    Publish();
    WriteProgramFile("DYOEX.SST", "99 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27");
    EXPECT_EQ(PrepareDailyReport(Choose(2, 2, true)), -1);
    const std::vector<std::string> extra = Lines(data + "/091102.dop");
    int extraRows = 0, blankFirst = 0;
    for (const std::string& l : extra) {
        const std::vector<std::string> cells = Cells(l);
        if (cells.size() != 9) continue;
        ++extraRows;
        if (cells[1] == std::string(11, ' ')) ++blankFirst;
        for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_EQ(cells[i].size(), 11u) << l;
    }
    EXPECT_EQ(extraRows, 2 * 28);  // 24 hours and 4 summary rows on each extra page
    EXPECT_EQ(blankFirst, 28);     // the first page's first column
}

TEST_F(DailyReportTest, TheWeatherBlockAndItsHourText) {
    struct Case {
        const char* file;  // "wea_tim.sst", nullptr for none
        const char* hour;
    };
    const std::string longWord = "天気マーク時間=" + std::string(5000, '8');
    const Case cases[] = {{nullptr, "９"}, {"天気マーク時間=１０\r\n", "１０"}, {"時間=10\r\n", "９"}, {longWord.c_str(), "8888888888"}};
    const std::string nov = WriteMonth(2009, 11, reporttest::PlainWeather);
    testsupport::WriteFileBytes(data + "/0911.WEA", std::string(store::kWeatherMarkHeader) + "\r\n00 -1,3,-1\r\n");
    Load(nov);
    for (const Case& c : cases) {
        ::unlink(dir_.File("wea_tim.sst").c_str());
        if (c.file) WriteProgramFile("wea_tim.sst", platform::Utf8ToCp932(c.file));
        EXPECT_EQ(reports::ReadWeatherHourText(), platform::Utf8ToCp932(c.hour));
        ASSERT_EQ(PrepareDailyReport(Choose(1, 2, true)), -1);
        // Day 2 has a mark: its page has the block; day 1 has none.
        const std::vector<std::string> day2 = Lines(data + "/091102.dop");
        ASSERT_GT(day2.size(), 9u);
        EXPECT_EQ(day2[6], platform::Utf8ToCp932(" 時　間 天  気 "));
        EXPECT_EQ(day2[8], " " + platform::Utf8ToCp932(c.hour) + platform::Utf8ToCp932("  時    "));
        EXPECT_EQ(Lines(data + "/091101.dop").size() + 6, day2.size());
    }
}

TEST_F(DailyReportTest, AReportFileThatCannotBeWrittenIsNamed) {
    Load(WriteMonth(2009, 11, reporttest::PlainWeather));
    ASSERT_EQ(::mkdir((data + "/091101.dop").c_str(), 0755), 0);
    EXPECT_EQ(PrepareDailyReport(Choose(1, 1, true)), -1);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"帳票ファイル書き込み　エラー\r\n" + data + "/091101.dop"});
}

}  // namespace
