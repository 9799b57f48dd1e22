// The monthly report on generated month files, read back from its text file: the ten-day and
// month rows, February's short third period, ties, the snowfall, the extra pages.

#include "reports/monthly.h"
#include "tests/reports/reporttest.h"

namespace {

using reports::PrepareMonthlyReport;
using reporttest::ReportTest;

class MonthlyReportTest : public ReportTest {
protected:
    std::vector<std::string> Run(const std::string& month) {
        EXPECT_EQ(PrepareMonthlyReport(Choose(1, 1, true)), -1);
        return Lines(reports::MonthlyReportFile(month));
    }
    // The cells of day d's row "   %2d ".
    std::vector<std::string> Day(const std::vector<std::string>& lines, int d) {
        char label[16];
        std::snprintf(label, sizeof label, "   %2d", d);
        for (const std::string& l : lines)
            if (l.compare(0, 6, std::string(label) + " ") == 0 && l.size() > 6 && l[6] == ',') return Cells(l);
        return {};
    }
};

TEST_F(MonthlyReportTest, TheDayAndPeriodRows) {
    // February 2009: 28 days. Wind from the south on days 21..28, from the east before; the top
    // wind 9.0 on days 4 and 6 (from the north-east on day 4, from the north on day 6).
    // Snow on days 2..4 (10, 12, 11) and again on day 6 (15) after a day without.
    auto fn = [](int d, int h, int c) -> std::optional<double> {
        switch (c) {
            case 0: return d == 4 && h == 12 ? 45 : d == 6 && h == 12 ? 0 : d >= 21 ? 180 : 90;
            case 1: return (d == 4 || d == 6) && h == 12 ? 9.0 : 3.0;
            case 5:
                if (d >= 2 && d <= 4) return d == 2 ? 10 : d == 3 ? 12 : 11;
                if (d == 6) return 15;
                return std::nullopt;
            default: return reporttest::PlainWeather(d, h, c);
        }
    };
    const std::string feb = WriteMonth(2009, 2, fn);
    Load(feb);
    const std::vector<std::string> lines = Run(feb);
    EXPECT_FALSE(Day(lines, 28).empty());
    EXPECT_TRUE(Day(lines, 29).empty());

    // Day rows: the label, the weather cell, 18 cells of 6 or 7.
    const std::size_t widths[] = {6, 5, 6, 6, 7, 7, 7, 6, 6, 7, 7, 6, 6, 7, 7, 6, 7, 6, 6, 7};
    for (const std::string& l : lines) {
        const std::vector<std::string> cells = Cells(l);
        if (cells.size() == 1) continue;
        ASSERT_EQ(cells.size(), 20u) << l;
        for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].size(), widths[i]) << i << " in " << l;
    }
    // Snowfall: day 1 without a depth reads no previous month; 10 -> 0, 12 -> 2, 11 -> 0; day 5
    // without a depth ends the cover, so day 6's 15 gives 0.
    const char* const falls[] = {"      ", "     0", "     2", "     0", "      ", "     0"};
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(Day(lines, d)[12], falls[d - 1]) << d;

    const std::vector<std::string> first = Cells(Row(lines, " 上 旬"));
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[1], "   * ");
    EXPECT_EQ(first[2], "  60.0");   // precipitation: the sum of 10 days of 6 mm
    EXPECT_EQ(first[3], "    * ");   // its 1-hour maximum
    EXPECT_EQ(first[9], "   45.0");   // sunshine: 10 x 4.5 h
    EXPECT_EQ(first[10], " 162.00");  // radiation: 10 x 9 x 0.5 x 3.6
    EXPECT_EQ(first[12], "     2");   // snowfall
    EXPECT_EQ(first[15], "    * ");
    EXPECT_EQ(first[17], "    * ");
    EXPECT_EQ(first[18], "     E");
    // The third period of February has 8 days, all from the south.
    EXPECT_EQ(Cells(Row(lines, " 下 旬"))[18], "     S");
    EXPECT_EQ(Cells(Row(lines, " 下 旬"))[2], "  48.0");
    // Equal top winds on days 4 and 6: the maximum row shows day 6's direction.
    const std::vector<std::string> max = Cells(Row(lines, "  MAX "));
    EXPECT_EQ(max[14], "    9.0");
    EXPECT_EQ(max[15], "     N");
    EXPECT_EQ(max[18], "     E");  // the month's prevailing direction: 20 days east
    const std::vector<std::string> total = Cells(Row(lines, " 合 計"));
    EXPECT_EQ(total[2], " 168.0");
    EXPECT_EQ(total[7], "    * ");
    EXPECT_EQ(Cells(Row(lines, "  MIN "))[12], "    * ");
}

TEST_F(MonthlyReportTest, ExtraPagesAndTheirRows) {
    site.settings.extendedReports = 1;
    Publish();
    const std::string dec = WriteMonth(2009, 12, reporttest::PlainWeather);
    Load(dec);
    ASSERT_EQ(PrepareMonthlyReport(Choose(1, 1, false)), 0);
    EXPECT_EQ(common::Report().pageCount, 5);
    // Channels 17 to 20 (extra positions 4..7) off: 4 pages.
    for (int c = 16; c < 20; ++c) site.channels[static_cast<std::size_t>(c)].convKind = 3;
    Publish();
    const std::vector<std::string> lines = Run(dec);
    EXPECT_EQ(common::Report().pageCount, 4);
    int extraRows = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        if (cells.size() != 13) continue;
        ++extraRows;
        for (std::size_t k = 1; k < cells.size(); ++k) EXPECT_EQ(cells[k].size(), 10u) << lines[i];
        // Every row is followed by an empty line.
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1], "");
    }
    EXPECT_EQ(extraRows, 3 * (31 + 7));
    // Channel 13 (format 2): the day minimum, maximum and mean of 13 + day / 100.
    for (const std::string& l : lines)
        if (l.compare(0, 6, "    5 ") == 0 && Cells(l).size() == 13) {
            EXPECT_EQ(Cells(l)[1], "      12.1");
            break;
        }
}

}  // namespace
