// The shared pieces of the reports: the page header and the report files of a month file's
// path, CenterText and the rounding by output format.

#include "common/formatting.h"
#include "reports/reportcommon.h"
#include "tests/reports/reporttest.h"

namespace {

using reports::HeaderKind;
using reporttest::ReportTest;

std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

TEST(ReportNames, HeaderAndFilesOfAMonthFile) {
    const std::string path = "../data/0912.DAT";
    EXPECT_NE(reports::ReportHeaderTitle(path, 5, 12, HeaderKind::Daily).find(Sj("気　象　日　報（２００９年１２月０５日）")), std::string::npos);
    EXPECT_EQ(reports::ReportHeaderTitle(path, 0, 14, HeaderKind::Monthly), std::string(49, ' ') + Sj("気　象　月　報（２００９年１２月）"));
    EXPECT_EQ(reports::ReportHeaderTitle(path, 0, 16, HeaderKind::Annual), std::string(56, ' ') + Sj("気　象　年　報（２００９年）"));
    EXPECT_NE(reports::ReportHeaderTitle("x/8001.DAT", 0, 14, HeaderKind::Monthly).find(Sj("２０８０")), std::string::npos);
    EXPECT_NE(reports::ReportHeaderTitle("x/8101.DAT", 0, 14, HeaderKind::Monthly).find(Sj("１９８１")), std::string::npos);
    EXPECT_EQ(reports::ReportHeaderFileText(path, HeaderKind::Daily), Sj("データファイル名：a/0912.DAT"));
    EXPECT_EQ(reports::ReportHeaderFileText(path, HeaderKind::Annual), Sj("データファイル名：a/09nn.DAT"));
    EXPECT_EQ(reports::DailyReportFile(path, 5), "../data/091205.dop");
    EXPECT_EQ(reports::MonthlyReportFile(path), "../data/0912.mop");
    EXPECT_EQ(reports::AnnualReportFile(path), "../data/09.yop");
    EXPECT_EQ(reports::ReportMonthFile(path, 10, 1), "../data/1001.DAT");
    EXPECT_EQ(reports::ReportMonthDays(9, 2), 28);
    EXPECT_EQ(reports::ReportMonthDays(8, 2), 29);
    EXPECT_EQ(reports::ReportMonthDays(9, 11), 30);
}

TEST(ReportNames, CenterText) {
    struct Case {
        const char* text;
        int width;
        const char* centred;
    };
    const Case cases[] = {{"気圧    ", 6, "気  圧"}, {"気圧", 7, "気  圧"}, {"  hPa", 5, " hPa "}, {"  m/s", 7, " (m/s) "},
                          {"湿度", 6, " 湿度 "},   {"ABCDEFGH", 6, "ABCDEF"}, {"abcdef", 7, "(abcdef"}, {"", 5, "     "}};
    for (const Case& c : cases) EXPECT_EQ(reports::CenterText(Sj(c.text), c.width), Sj(c.centred)) << c.text << "/" << c.width;
}

TEST_F(ReportTest, RoundByOutputFormatPassesTheMissingValueThrough) {
    reports::ReportState s;
    s.stats = store::StatsSettings::Current();
    site.channels[12].format = 7;
    site.channels[13].format = 3;
    site.channels[14].format = 1;
    Publish();
    s.stats = store::StatsSettings::Current();
    EXPECT_EQ(reports::RoundByOutputFormat(s, -32767, 12), -32767);
    EXPECT_EQ(reports::RoundByOutputFormat(s, -32767, 13), -32767);
    EXPECT_NEAR(reports::RoundByOutputFormat(s, 359.9, 12), 359.9, 1e-5);
    EXPECT_DOUBLE_EQ(reports::RoundByOutputFormat(s, 1.255, 13), 1.26);
    EXPECT_DOUBLE_EQ(reports::RoundByOutputFormat(s, -2.5, 14), -3);
    EXPECT_DOUBLE_EQ(reports::RoundByOutputFormat(s, 2.5, 40), 3);
}

}  // namespace
