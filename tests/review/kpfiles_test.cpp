// KP files: the step rule, the conversion of a loaded data file in both modes (rows, copies,
// sections, the closing question), the file's bytes as an outside reader sees them, and the
// loading of a KP file back into its rows.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "review/datalist.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "review/kprows.h"
#include "store/kpmarkers.h"
#include "tests/review/graphtest.h"

namespace {

using review::KpStep;

TEST(KpStepTest, HundredthsUpOrDownWithinAMillionth) {
    const struct {
        double km;
        bool descending;
        int step;
    } cases[] = {{12.341, false, 1235}, {12.372, false, 1238}, {12.372, true, 1237}, {12.341, true, 1234},
                 // 10.05 x 100 lies above 1005 in binary; it is that step both ways.
                 {10.05, false, 1005},  {10.05, true, 1005},   {0.0, false, 0},      {-0.015, false, -1},
                 {-0.015, true, -2},    {1.000000001, false, 100}, {1.0000005, false, 101}};
    for (const auto& c : cases) EXPECT_EQ(KpStep(c.km, c.descending), c.step) << c.km << " " << c.descending;
}

TEST(KpStepTest, FileNamesOfTheSections) {
    EXPECT_EQ(review::KpFileName("/d/090105000000.DAT", 1), "/d/090105000000.CSV");
    EXPECT_EQ(review::KpFileName("/d/090105000000.DAT", 2), "/d/090105000000_2.CSV");
    EXPECT_EQ(review::KpFileName("/d.x/data", 3), "/d.x/data_3.CSV");
}

// The graph site (風向 0, 風速 1, 気温 2, 路温 3, 視程 4, ＫＰ 5) and a data file of one record a
// second whose KP and wind direction come from a list.
class KpConversionTest : public graphtest::GraphFixture {
protected:
    struct Rec {
        double kp;
        double wind = 90;
    };
    void Install(const std::vector<Rec>& recs, std::string name = "090105101500.DAT") {
        dataPath = dir_.File(name);
        store::RecordTable t;
        t.path = dataPath;
        common::DateTimeRecord at{2009, 1, 5, 10, 15, 0};
        for (std::size_t i = 0; i < recs.size(); ++i) {
            store::DataRecord r;
            r.time = at;
            at.second = static_cast<std::int16_t>(at.second + 1);
            if (at.second == 60) {
                at.second = 0;
                ++at.minute;
            }
            r.values.fill(-32767);
            r.values[0] = recs[i].wind;
            r.values[1] = 3.25;
            r.values[2] = -1.5 + 0.01 * static_cast<double>(i);
            r.values[5] = recs[i].kp;
            t.records.push_back(r);
        }
        store::InstallRecordTable(std::move(t));
    }
    void Marks(double first, double second) {
        store::KpLandmarks m;
        m.count = 2;
        m.marks[0].kp = first;
        m.marks[1].kp = second;
        store::InstallKpLandmarks(m);
    }
    // The rows of a written file: the time of each (what record it repeats).
    std::vector<std::string> RowTimes(const std::string& path) {
        std::vector<std::string> lines;
        EXPECT_TRUE(platform::ReadTextLines(path, lines)) << path;
        std::vector<std::string> times;
        for (std::size_t i = 6; i < lines.size(); ++i) times.push_back(lines[i].substr(11, 8));
        return times;
    }
    std::string File(int section) { return review::KpFileName(dataPath, section); }
    bool Exists(const std::string& path) {
        std::string bytes;
        return platform::ReadFileWhole(path, bytes) == 0;
    }
    std::vector<std::string> Questions() { return ui_.Questions(); }

    std::string dataPath;
};

TEST_F(KpConversionTest, StepsBetweenTwoRecordsRepeatTheEarlierAndTheLastStepGetsNoRow) {
    const struct {
        const char* name;
        std::vector<Rec> recs;
        bool descendingMarks;
        std::vector<std::string> rows;
        const char* section;
    } cases[] = {
        // 1235 for the first record, copies for 1236 and 1237; 1238 is the step the data end in.
        {"ascending", {{12.341}, {12.372}}, false, {"10:15:00", "10:15:00", "10:15:00"}, "12.35Km ～  12.38Km"},
        {"descending", {{12.372}, {12.341}}, true, {"10:15:00", "10:15:00", "10:15:00"}, "12.37Km ～  12.34Km"},
        // A step keeps the last record that was at it.
        {"stay", {{12.341}, {12.345}, {12.352}}, false, {"10:15:01"}, "12.35Km ～  12.36Km"},
        // A record without a KP neither moves the step nor opens a section.
        {"missing kp", {{12.341}, {-32767}, {12.352}}, false, {"10:15:00"}, "12.35Km ～  12.36Km"},
    };
    for (const auto& c : cases) {
        ui_.ClearMessages();
        Install(c.recs);
        Marks(c.descendingMarks ? 13 : 12, c.descendingMarks ? 12 : 13);
        review::ConvertLoadedRecords(0);
        EXPECT_EQ(RowTimes(File(1)), c.rows) << c.name;
        EXPECT_FALSE(Exists(File(2))) << c.name;
        ASSERT_EQ(Questions().size(), 1u) << c.name;
        EXPECT_NE(Questions()[0].find(std::string("区間： ") + c.section), std::string::npos) << Questions()[0];
    }
}

TEST_F(KpConversionTest, AJumpOfAKilometreStaysAndOneStepMoreStartsASecondFile) {
    Marks(1, 2);
    Install({{1.00}, {2.00}});
    review::ConvertLoadedRecords(0);
    EXPECT_EQ(RowTimes(File(1)).size(), 100u);  // step 100 and 99 copies
    EXPECT_FALSE(Exists(File(2)));

    ui_.ClearMessages();
    Install({{1.00}, {2.01}, {2.02}});
    review::ConvertLoadedRecords(0);
    // The section closed at the jump gets the row of its last step.
    EXPECT_EQ(RowTimes(File(1)), std::vector<std::string>{"10:15:00"});
    EXPECT_EQ(RowTimes(File(2)), std::vector<std::string>{"10:15:01"});
    EXPECT_EQ(review::KpFilePath(), File(2));
    const std::vector<std::string> q = Questions();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], "ファイル名：" + File(1) + "\n区間：  1.00Km ～   1.00Km\n保存しますか？");
    EXPECT_EQ(q[1], "ファイル名：" + File(2) + "\n区間：  2.01Km ～   2.02Km\n保存しますか？");
    // The second file's line 1 is its own first record's time.
    std::vector<std::string> lines;
    ASSERT_TRUE(platform::ReadTextLines(File(2), lines));
    EXPECT_NE(platform::Cp932ToUtf8(lines[0]).find("１０時１５分"), std::string::npos);
}

TEST_F(KpConversionTest, WindDirectionDecidesTheStepRowsOfModeZeroOnly) {
    Marks(1, 2);
    // Steps 101..104: the record at 102 has no wind direction.
    const std::vector<Rec> recs = {{1.01}, {1.02, -32767}, {1.03}, {1.04}};
    Install(recs);
    review::ConvertLoadedRecords(0);
    EXPECT_EQ(RowTimes(File(1)), (std::vector<std::string>{"10:15:00", "10:15:02"}));
    review::ConvertLoadedRecords(1);
    EXPECT_EQ(RowTimes(File(1)), (std::vector<std::string>{"10:15:00", "10:15:01", "10:15:02", "10:15:03"}));
    EXPECT_EQ(Questions().back(), "ファイル名：" + File(1) + "\n区間：  1.01Km ～   1.04Km\n保存しますか？");

    // Without a wind-direction channel every step has its row.
    site.channels[0].name = platform::Cp932Pad("DIR", 8);
    graphtest::Publish(site);
    Install(recs);
    review::ConvertLoadedRecords(0);
    EXPECT_EQ(RowTimes(File(1)).size(), 3u);
}

TEST_F(KpConversionTest, FewerThanTwoMarksTakeTheDirectionFromTheFirstAndLastRecord) {
    store::ResetKpLandmarks();
    Install({{5.005}, {4.999}, {4.98}});
    review::ConvertLoadedRecords(0);
    // Descending: floor gives 500, 499, 498.
    EXPECT_EQ(RowTimes(File(1)), (std::vector<std::string>{"10:15:00", "10:15:01"}));
    EXPECT_NE(Questions().back().find("区間：  5.00Km ～   4.98Km"), std::string::npos);
}

TEST_F(KpConversionTest, CancelDeletesTheFileAndNoKpAtAllIsSaid) {
    Marks(1, 2);
    Install({{1.01}, {1.05}});
    ui_.PushOkCancel(false);
    review::ConvertLoadedRecords(0);
    EXPECT_FALSE(Exists(File(1)));

    Install({{-32767}, {-32767}});
    review::ConvertLoadedRecords(1);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"ＫＰのデータがありません。"});
    EXPECT_FALSE(Exists(File(1)));
}

TEST_F(KpConversionTest, TheFileReadsAsCp932WithAFullWidthDateRowsOf243CharactersAndCrLf) {
    Marks(1, 2);
    Install({{1.01}, {1.02}, {1.03}});
    review::ConvertLoadedRecords(1);
    const std::string bytes = testsupport::ReadFileBytes(File(1));
    // Every line ends in CR LF.
    std::size_t lf = 0, crlf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            ++lf;
            crlf += i > 0 && bytes[i - 1] == '\r';
        }
    EXPECT_EQ(lf, 9u);
    EXPECT_EQ(crlf, lf);
    const std::string text = testsupport::RunCommand("iconv -f CP932 -t UTF-8 '" + File(1) + "' | tr -d '\\r'");
    std::vector<std::string> lines = platform::SplitTextLines(text);
    ASSERT_GE(lines.size(), 9u);
    std::string expected;
    for (int i = 0; i < 14; ++i) expected += "　";
    expected += "２００９年　１月　５日　　１０時１５分";
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4].substr(0, std::string("日時,風向,風速,気温,路温,視程,ＫＰ,").size()), "日時,風向,風速,気温,路温,視程,ＫＰ,");
    EXPECT_EQ(lines[5].substr(0, std::string(",,m/s,℃,℃,m,km,").size()), ",,m/s,℃,℃,m,km,");
    for (int r = 6; r < 9; ++r) EXPECT_EQ(lines[static_cast<std::size_t>(r)].size(), 243u) << r;
    EXPECT_EQ(lines[6].substr(0, 67), "2009/01/05 10:15:00,      E,    3.3,   -1.5,       ,       ,  1.010");
    // The header lines of the file in memory: 1, 5 and 6.
    EXPECT_EQ(platform::Cp932ToUtf8(review::HeaderLines().line[0]), expected);
}

// --- loading -------------------------------------------------------------------------------------

class KpLoadTest : public graphtest::GraphFixture {
protected:
    std::string Header() { return "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\n"; }
    std::string Row(const std::string& time, const std::vector<std::string>& fields) {
        std::string row = time;
        for (const std::string& f : fields) row += "," + f;
        return row + "\r\n";
    }
};

TEST_F(KpLoadTest, FieldsOfARowAsTheyLoad) {
    const std::string text = Header() + Row("2009/01/05 10:15:00", {"    NNE", "   3.25", "       ", "  -1.50"}) +
                             Row("2009/01/05 10:15:01", {"      N", "    ABC", "    SSW"}) +
                             // Shorter than its time: no row.
                             Row("2009/01/05", {}) +
                             // A field of 20 characters without its comma skips the 21st.
                             "2009/01/05 10:15:02,      S,12345678901234567890X7\r\n" +
                             // Fields past the line's end are missing.
                             "2009/01/05 10:15:03,      W\r\n";
    review::GraphHeaderLines headers;
    review::KpRows rows;
    review::ParseKpFileText(text, headers, rows);
    EXPECT_EQ(headers.line[0], "L1");
    EXPECT_EQ(headers.line[5], "L6");
    ASSERT_EQ(rows.count(), 4);
    const review::KpRow& r0 = rows.rows[0];
    EXPECT_EQ(r0.time.year, 2009);
    EXPECT_EQ(r0.time.hour, 10);
    EXPECT_EQ(r0.time.second, 0);
    EXPECT_EQ(r0.values[0], 23.0f);  // "    NNE": code 1 in whole degrees
    EXPECT_FLOAT_EQ(r0.values[1], 3.25f);
    EXPECT_EQ(r0.values[2], -32767.0f);
    EXPECT_FLOAT_EQ(r0.values[3], -1.5f);
    EXPECT_EQ(r0.values[4], -32767.0f);
    EXPECT_EQ(rows.rows[1].values[0], 0.0f);  // "      N"
    // What is no name is a number, read as 0; a direction name in any channel is its degrees.
    EXPECT_EQ(rows.rows[1].values[1], 0.0f);
    EXPECT_EQ(rows.rows[1].values[2], 203.0f);
    EXPECT_EQ(rows.rows[2].values[0], 180.0f);
    // A number is read from its first 19 characters.
    EXPECT_FLOAT_EQ(rows.rows[2].values[1], 1234567890123456789.0f);
    EXPECT_EQ(rows.rows[2].values[2], 7.0f);
    EXPECT_EQ(rows.rows[3].values[0], 270.0f);
    EXPECT_EQ(rows.rows[3].values[1], -32767.0f);
}

TEST_F(KpLoadTest, ThirtyThousandRowsAtMostAndALongLineIsOneLine) {
    std::string text = std::string(300, 'H') + "\r\n" + "L2\r\nL3\r\nL4\r\nL5\r\nL6\r\n";
    for (int i = 0; i < 30001; ++i) text += Row("2009/01/05 10:15:00", {"  1.000"});
    review::GraphHeaderLines headers;
    review::KpRows rows;
    review::ParseKpFileText(text, headers, rows);
    EXPECT_EQ(rows.count(), 30000);
    EXPECT_EQ(headers.line[0], std::string(255, 'H'));
    EXPECT_EQ(headers.line[1], "L2");
}

TEST_F(KpLoadTest, AConvertedFileLoadsBackAndACancelOrUnreadableFileKeepsTheRows) {
    const std::string path = dir_.File("a.CSV");
    testsupport::WriteFileBytes(path, Header() + Row("2009/01/05 10:15:00", {"      E", "   3.25"}));
    std::string askedFolder;
    review::List().kpListFilled = 1;
    review::LoadKpFile([&](const std::string& folder) -> std::optional<std::string> {
        askedFolder = folder;
        return path;
    });
    EXPECT_EQ(review::KpFilePath(), path);
    EXPECT_EQ(review::List().kpListFilled, 0);
    ASSERT_EQ(review::CurrentKpRows().count(), 1);
    EXPECT_EQ(review::CurrentKpRows().rows[0].values[0], 90.0f);
    EXPECT_EQ(review::HeaderLines().line[2], "L3");
    EXPECT_FALSE(askedFolder.empty());

    review::LoadKpFile([](const std::string&) { return std::optional<std::string>(); });
    review::LoadKpFile([&](const std::string&) { return std::optional<std::string>(dir_.File("none.CSV")); });
    EXPECT_EQ(review::CurrentKpRows().count(), 1);
    EXPECT_EQ(review::KpFilePath(), dir_.File("none.CSV"));
}

TEST_F(KpLoadTest, TheListPageOfTheRows) {
    review::CurrentKpRows().rows.resize(12000);
    const std::pair<int, int> cases[] = {{0, 10000}, {1, 2000}, {2, 0}, {5, 0}};
    for (auto [page, rows] : cases) {
        review::List().page = static_cast<std::int16_t>(page);
        EXPECT_EQ(review::KpListPageRows(), rows) << page;
    }
    EXPECT_EQ(review::KpListColumnChars(0), 18);
    EXPECT_EQ(review::KpListColumnChars(5), 4);
    EXPECT_EQ(review::KpListColumnChars(28), 8);
}

}  // namespace
