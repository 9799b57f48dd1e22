// The annual report over generated month files, read back from its text file: which months
// it reads, blank months, the year rows with their carried dates, the snowfall, the prevailing
// direction, the extra pages, and that the loaded month stays as it was.

#include <unistd.h>

#include "reports/annual.h"
#include "tests/reports/reporttest.h"

namespace {

using reports::PrepareAnnualReport;
using reporttest::ReportTest;

class AnnualReportTest : public ReportTest {
protected:
    std::vector<std::string> Run() {
        EXPECT_EQ(PrepareAnnualReport(Choose(1, 1, true)), -1);
        return Lines(data + "/09.yop");
    }
    // Month m's row of the first (table 0) or the second table.
    std::vector<std::string> Month(const std::vector<std::string>& lines, int m, int table = 0) {
        char label[16];
        std::snprintf(label, sizeof label, "   %2d  ", m);
        int seen = 0;
        for (const std::string& l : lines)
            if (l.compare(0, 7, label) == 0 && l.size() > 7 && l[7] == ',' && seen++ == table) return Cells(l);
        return {};
    }
};

TEST_F(AnnualReportTest, MarchToMayOnly) {
    // The largest daily precipitation: 40 mm on 7 April, then the same 40 on 9 May (the later
    // wins the year); the largest 1-hour precipitation 20 on 7 August does not exist (no August).
    auto fn = [](int month) {
        return [month](int d, int h, int c) -> std::optional<double> {
            if (c == 4) {
                if (month == 4 && d == 7 && h == 1) return 40;
                if (month == 5 && d == 9 && h == 1) return 40;
                return 0.0;
            }
            if (c == 2) return month * 1.0;  // temperature 3, 4, 5
            return reporttest::PlainWeather(d, h, c);
        };
    };
    WriteMonth(2009, 3, fn(3));
    WriteMonth(2009, 4, fn(4));
    const std::string may = WriteMonth(2009, 5, fn(5));
    Load(may);
    const std::string path = store::CurrentDataFilePath();
    const std::vector<std::string> lines = Run();
    EXPECT_EQ(store::CurrentDataFilePath(), path);  // the loaded month stays
    EXPECT_EQ(store::MonthLineCount(), 31 * 24);

    for (int m : {1, 2, 6, 12}) {
        const std::vector<std::string> row = Month(lines, m);
        ASSERT_EQ(row.size(), 17u) << m;
        for (std::size_t i = 1; i < row.size(); ++i) EXPECT_EQ(row[i].find_first_not_of(' '), std::string::npos) << m;
    }
    EXPECT_EQ(Month(lines, 4)[2], "   40.0");
    EXPECT_EQ(Month(lines, 4)[3], "  04/07");
    const std::vector<std::string> mean = Cells(Row(lines, " 平  均"));
    EXPECT_EQ(mean[8], "     4.0");  // the year's mean of the monthly mean temperature: (3 + 4 + 5) / 3
    const std::vector<std::string> max = Cells(Row(lines, "  MAX  "));
    EXPECT_EQ(max[2], "   40.0");
    EXPECT_EQ(max[3], "  05/09");  // equal maxima: the later month's date
    EXPECT_EQ(max[6], "     5.0");
    const std::vector<std::string> sum = Cells(Row(lines, " 合  計"));
    EXPECT_EQ(sum[3], "     * ");
    EXPECT_EQ(sum[1], "   80.0");

    // The text file: a label of 7, the first table's cells of 7 to 8, the second's of 7 to 9.
    const std::size_t a[] = {7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 7, 8, 7, 8, 8, 8, 8};
    const std::size_t b[] = {7, 9, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9, 9};
    for (const std::string& l : lines) {
        const std::vector<std::string> cells = Cells(l);
        if (cells.size() == 1) continue;
        ASSERT_TRUE(cells.size() == 17 || cells.size() == 13) << l;
        for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].size(), cells.size() == 17 ? a[i] : b[i]) << l;
    }
}

TEST_F(AnnualReportTest, SnowfallAcrossTheYearAndItsStart) {
    // December 2008 ends with 20 cm; January 1 holds 25: 5 cm of snowfall on 1/01. February has
    // none. The prevailing direction of every month is calm.
    auto snowy = [](int depth) {
        return [depth](int d, int h, int c) -> std::optional<double> {
            if (c == 5) return depth > 0 && d <= 3 ? std::optional<double>(depth + d - 1) : std::nullopt;
            if (c == 1) return 0.1;
            return reporttest::PlainWeather(d, h, c);
        };
    };
    WriteMonth(2008, 12, [](int d, int h, int c) -> std::optional<double> {
        return c == 5 ? std::optional<double>(d == 31 ? 20 : 18) : reporttest::PlainWeather(d, h, c);
    });
    const std::string jan = WriteMonth(2009, 1, snowy(25));
    WriteMonth(2009, 2, snowy(0));
    Load(jan);
    std::vector<std::string> lines = Run();
    const std::vector<std::string> janB = Month(lines, 1, 1);
    ASSERT_EQ(janB.size(), 13u);
    EXPECT_EQ(janB[3], "       27");  // the largest depth
    EXPECT_EQ(janB[4], "        7");  // 5 + 1 + 1
    EXPECT_EQ(janB[5], "        5");
    EXPECT_EQ(janB[6], "  01/01");
    EXPECT_EQ(janB[11], "        C");  // calm all month
    const std::vector<std::string> febB = Month(lines, 2, 1);
    for (int i : {4, 5, 6}) EXPECT_EQ(febB[static_cast<std::size_t>(i)].find_first_not_of(' '), std::string::npos) << i;
    EXPECT_EQ(Cells(Row(lines, "  MAX  ", 1))[11], "         ");

    // Without December: January starts from 0 and the report says so.
    ::unlink((data + "/0812.DAT").c_str());
    lines = Run();
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"前月データファイル読み取り　エラー"});
    EXPECT_EQ(Month(lines, 1, 1)[4], "        2");  // 25 -> 26 -> 27 after a start from 0
    EXPECT_EQ(Month(lines, 1, 1)[6], "  01/03");
    // A January without a depth on day 1 never looks for December.
    WriteMonth(2009, 1, snowy(0));
    Load(jan);
    Run();
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(AnnualReportTest, ExtraPagesAndConditionColumns) {
    site.settings.extendedReports = 1;
    site.channels[12].format = 7;  // CH13 as a direction
    Publish();
    // Only January, with channel 13 missing in it: its direction cells stay blank (not "N").
    const std::string jan = WriteMonth(2009, 1, [](int d, int h, int c) -> std::optional<double> {
        return c == 12 ? std::optional<double>() : reporttest::PlainWeather(d, h, c);
    });
    Load(jan);
    // -1 in column 0 (no date column) names no channel: blank; 99 in column 5 likewise.
    WriteProgramFile("YEOUT.SST", "-1 4 -1 4 -1 99 2 2 2 -1 2 -1 3 3 3 -1 6 7 5 5 5 -1 1 1 0 -1 0 8");
    ASSERT_EQ(PrepareAnnualReport(Choose(1, 1, false)), 0);
    EXPECT_EQ(common::Report().pageCount, 3);
    const std::vector<std::string> lines = Run();
    const std::vector<std::string> jan1 = Month(lines, 1);
    EXPECT_EQ(jan1[1], "       ");
    EXPECT_EQ(jan1[6], "        ");
    EXPECT_NE(jan1[7].find_first_not_of(' '), std::string::npos);
    int extraRows = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        if (cells.size() != 13 || cells[0].size() != 6) continue;
        ++extraRows;
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1], "");
    }
    EXPECT_EQ(extraRows, 2 * 2 * 16);  // two pages of two tables of 12 months and 4 year rows
    const std::vector<std::string> extraJan = [&] {
        for (const std::string& l : lines)
            if (l.compare(0, 7, "    1 ,") == 0) return Cells(l);
        return std::vector<std::string>{};
    }();
    ASSERT_EQ(extraJan.size(), 13u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(extraJan[static_cast<std::size_t>(i)], std::string(10, ' ')) << i;
}

TEST_F(AnnualReportTest, TheMonthsOfTheYearAreRead) {
    // Loaded from 0903: the months 0901..0912 are read (only 0903 exists here) and 09.yop written.
    const std::string mar = WriteMonth(2009, 3, reporttest::PlainWeather);
    Load(mar);
    const std::vector<std::string> lines = Run();
    EXPECT_NE(Month(lines, 3)[1].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(Month(lines, 4)[1].find_first_not_of(' '), std::string::npos);
    EXPECT_NE(lines[0].find(platform::Utf8ToCp932("気　象　年　報（２００９年）")), std::string::npos);
    EXPECT_NE(lines[3].find(platform::Utf8ToCp932("データファイル名：a/09nn.DAT")), std::string::npos);
}

}  // namespace
