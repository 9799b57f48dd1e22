// The data list's print: the channel groups, which records are rows of a group, the pages of a
// range of days (73 rows each, the walk ending at the first day past the range), the header and
// row texts, and the print set-up's range check.

#include <gtest/gtest.h>

#include "common/report.h"
#include "platform/cp932.h"
#include "review/datalist.h"
#include "settings/sitefile.h"
#include "store/recordtable.h"
#include "tests/review/graphtest.h"

namespace {

using graphtest::InstallRecords;

class DataListPrintTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        rec = settings::DefaultSiteRecord();
        for (int c = 0; c < settings::kChannels; ++c) {
            settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(c)];
            char name[16];
            std::snprintf(name, sizeof name, "ch%-6d", c);
            ch.name = name;
            ch.convKind = 1;
            ch.format = 2;
        }
        Publish();
    }
    void Publish() { settings::PublishSite(rec, settings::BuildElementRoles(rec)); }
    // Pages of all groups for the days.
    static int Count(int start, int end) {
        review::ListPrint().pages.clear();
        common::Report().pageCount = 0;
        for (const auto& g : review::DataListChannelGroups(28)) review::CountDataListPages(start, end, g.first);
        return common::Report().pageCount;
    }
    settings::SiteRecord rec;
};

TEST_F(DataListPrintTest, ChannelGroupsByChannelCount) {
    using G = std::vector<std::pair<int, int>>;
    auto groups = [](int n) {
        G out;
        for (const auto& g : review::DataListChannelGroups(n)) out.emplace_back(g.first, g.count);
        return out;
    };
    for (int n : {7, 10, 12}) EXPECT_EQ(groups(n), (G{{0, 12}})) << n;
    for (int n : {15, 18}) EXPECT_EQ(groups(n), (G{{0, 12}, {12, 8}})) << n;
    for (int n : {26, 28}) EXPECT_EQ(groups(n), (G{{0, 12}, {12, 8}, {20, 8}})) << n;
    for (int n : {0, 11, 27, 29}) EXPECT_TRUE(groups(n).empty()) << n;
}

TEST_F(DataListPrintTest, ARecordIsARowOfTheGroupsWhereItHasAValue) {
    rec.channels[13].convKind = 3;  // unused: its value counts as missing
    Publish();
    InstallRecords({2009, 1, 5, 10, 0, 0}, 4, 1, [](int i, store::ChannelValues& v) {
        if (i == 0) v[10] = 1.5;   // only the eleventh channel
        if (i == 1) v[11] = 2.5;   // only the twelfth
        if (i == 2) v[13] = 7;     // only an unused channel
        if (i == 3) v[27] = 9;     // only the last
    });
    struct Case {
        int record, group;
        bool row;
    };
    const Case cases[] = {{0, 0, true},   {1, 0, true},  {0, 12, false}, {2, 0, false}, {2, 12, false},
                          {2, 20, false}, {3, 20, true}, {3, 0, false},  {3, 12, false}};
    for (const Case& c : cases) EXPECT_EQ(review::IsGroupRow(c.record, c.group), c.row) << c.record << "/" << c.group;
}

TEST_F(DataListPrintTest, HeaderLinesOfTheGroups) {
    rec.channels[3].convKind = 3;                // unused: no name in group 0
    rec.channels[12].name = std::string(8, ' '); // blank: headed CH13
    rec.channels[21].convKind = 3;               // unused with a name: the name stays
    rec.channels[11].name = platform::Utf8ToCp932("瞬起時間");
    Publish();
    const std::string h0 = review::BuildDataListPrintHeader(0);
    ASSERT_EQ(h0.size(), 96u);
    EXPECT_EQ(h0.substr(0, 19), platform::Utf8ToCp932("   年月日      時間"));
    EXPECT_EQ(h0.substr(24, 6), "ch0   ");
    EXPECT_EQ(h0.substr(24 + 18, 6), "      ");
    EXPECT_EQ(h0.substr(90, 6), platform::Utf8ToCp932("瞬起時"));

    const std::string h12 = review::BuildDataListPrintHeader(12);
    ASSERT_EQ(h12.size(), 84u);
    EXPECT_EQ(h12.substr(19, 8), "    CH13");
    EXPECT_EQ(h12.substr(27, 8), "  ch13  ");  // the name's six bytes over "    CH02"
    const std::string h20 = review::BuildDataListPrintHeader(20);
    EXPECT_EQ(h20.substr(21 + 8, 6), "ch21  ");
    EXPECT_EQ(h20.substr(75, 9), "  ch27   ");
}

TEST_F(DataListPrintTest, RowTextsOfTheGroups) {
    rec.channels[21].convKind = 3;
    Publish();
    InstallRecords({2009, 1, 5, 10, 0, 0}, 1, 1, [](int, store::ChannelValues& v) {
        for (int c = 0; c < 28; ++c) v[static_cast<std::size_t>(c)] = c + 0.25;
    });
    const std::string r0 = review::FormatDataListPrintRow(0, 0);
    EXPECT_EQ(r0, "2009/01/05 10:00:00   0.3   1.3   2.3   3.3   4.3   5.3   6.3    7.3    8.3    9.3   10.3   11.3 ");
    const std::string r20 = review::FormatDataListPrintRow(0, 20);
    EXPECT_EQ(r20, "2009/01/05 10:00:00   20.3            22.3    23.3    24.3    25.3    26.3    27.3 ");
}

TEST_F(DataListPrintTest, PagesOfSeventyThreeRowsEndAtTheFirstDayPastTheRange) {
    // Days 4, 5 and 6 with 100 records each, then day 3 of the next month.
    store::RecordTable t;
    for (int day : {4, 5, 6, 3})
        for (int i = 0; i < 100; ++i) {
            store::DataRecord r;
            r.time = {2009, static_cast<std::int16_t>(day == 3 ? 2 : 1), static_cast<std::int16_t>(day), 10,
                      static_cast<std::int16_t>(i / 60), static_cast<std::int16_t>(i % 60)};
            r.values.fill(-32767);
            r.values[0] = i;
            t.records.push_back(r);
        }
    store::InstallRecordTable(std::move(t));
    // Group 0 only (the others have no values): 200 rows are 73 + 73 + 54.
    EXPECT_EQ(Count(5, 6), 3);
    const auto& pages = review::ListPrint().pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].firstRecord, 100);
    EXPECT_EQ(pages[1].firstRecord, 173);
    EXPECT_EQ(pages[2].firstRecord, 246);
    // Day 3 of the next month lies after the end of the range in the table: never printed.
    EXPECT_EQ(Count(3, 4), 2);
    EXPECT_EQ(review::ListPrint().pages[0].firstRecord, 0);
    EXPECT_EQ(Count(7, 9), 0);
}

TEST_F(DataListPrintTest, ADayOfSecondsCountsElevenHundredEightyFourPagesAGroup) {
    InstallRecords({2009, 1, 5, 0, 0, 0}, 86400, 1, [](int i, store::ChannelValues& v) {
        for (int c = 0; c < 28; ++c) v[static_cast<std::size_t>(c)] = i % 100;
    });
    EXPECT_EQ(Count(5, 5), 3 * 1184);
    const auto& pages = review::ListPrint().pages;
    EXPECT_EQ(pages[1183].firstRecord, 86359);
    EXPECT_EQ(pages[1183].groupStart, 0);
    EXPECT_EQ(pages[1184].firstRecord, 0);
    EXPECT_EQ(pages[1184].groupStart, 12);
    EXPECT_EQ(pages.back().firstRecord, 86359);
    EXPECT_EQ(pages.back().groupStart, 20);
}

TEST_F(DataListPrintTest, TheSetUpAsksTheRangeAndRefusesOneOutsideTheMonth) {
    InstallRecords({2009, 2, 27, 23, 0, 0}, 7200, 1, [](int, store::ChannelValues& v) { v[0] = 1; });
    std::int16_t askedStart = 0, askedEnd = 0;
    auto answer = [&](int start, int end) {
        return [&, start, end](std::int16_t& s, std::int16_t& e) {
            askedStart = s;
            askedEnd = e;
            s = static_cast<std::int16_t>(start);
            e = static_cast<std::int16_t>(end);
            return true;
        };
    };
    ASSERT_EQ(review::SetupDataListPrint(answer(27, 28)), 0);
    EXPECT_EQ(askedStart, 27);
    EXPECT_EQ(askedEnd, 27);
    EXPECT_EQ(common::Report().pageCount, 7200 / 73 + 1);
    EXPECT_EQ(common::Report().outputMode, common::kReportToPrinter);
    // February 2009 has 28 days.
    for (auto [s, e] : {std::pair{27, 29}, std::pair{0, 5}, std::pair{10, 9}}) {
        EXPECT_EQ(review::SetupDataListPrint(answer(s, e)), -1);
        EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"印刷範囲設定  エラー"}));
    }
    EXPECT_EQ(review::SetupDataListPrint([](std::int16_t&, std::int16_t&) { return false; }), -1);
}

}  // namespace
