// The weather marks: the ".WEA" file as written (the month's days, CR LF, CP932) and read
// (both line forms in file order, the lines that end the reading, marks out of range) and
// the month that decides the day count.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/recordtable.h"
#include "store/weathermarks.h"
#include "tests/store/datastoretest.h"

namespace {

using store::WeatherMarkTable;
using Marks = std::vector<int>;

Marks FirstDays(const WeatherMarkTable& t, int n) { return Marks(t.begin(), t.begin() + n); }

class WeatherMarkFileTest : public datastoretest::DataStoreFixture {
protected:
    // A loaded file whose first record lies in the month.
    void LoadMonth(int year, int month) {
        store::RecordTable t;
        t.path = dir_.File("data.DAT");
        store::DataRecord r;
        r.time = {static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), 1, 1, 0, 0};
        r.values.fill(store::kMissing);
        t.records.push_back(r);
        store::InstallRecordTable(std::move(t));
    }
    std::string Wea(const std::string& text) const {
        testsupport::WriteFileBytes(dir_.File("0911.WEA"), text);
        return dir_.File("0911.DAT");
    }
    static std::string Header() { return std::string(store::kWeatherMarkHeader) + "\r\n"; }
};

TEST_F(WeatherMarkFileTest, AThirtyDayMonthWritesThirtyValuesInCp932WithCrLf) {
    LoadMonth(2009, 11);
    WeatherMarkTable& marks = store::WeatherMarks();
    for (int d = 0; d < 31; ++d) marks[static_cast<std::size_t>(d)] = static_cast<std::int16_t>(d % 17 - 1);
    const std::string data = dir_.File("0911.DAT");
    ASSERT_EQ(store::WriteWeatherMarkFile(data), 0);
    const std::string wea = dir_.File("0911.WEA");
    EXPECT_EQ(testsupport::ReadFileBytes(wea),
              "*** KESTRAN WEATHER DATA ****\r\n"
              "00 -1,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,-1,0,1,2,3,4,5,6,7,8,9,10,11\r\n");
    EXPECT_EQ(marks[30], 12);  // day 31 stays as it was in memory
    // An outside reader takes it as CP932, and no line ends without its CR.
    EXPECT_EQ(testsupport::RunCommand("iconv -f CP932 -t UTF-8 '" + wea + "' >/dev/null && echo ok"), "ok\n");
    const std::string bytes = testsupport::ReadFileBytes(wea);
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line end without CR at " << i;

    // Reading it back and writing again gives the same bytes.
    testsupport::WriteFileBytes(dir_.File("copy"), testsupport::ReadFileBytes(wea));
    ASSERT_EQ(store::ReadWeatherMarkFile(data), 0);
    EXPECT_EQ(marks[30], -1);
    ASSERT_EQ(store::WriteWeatherMarkFile(data), 0);
    EXPECT_EQ(testsupport::RunCommand("cmp '" + wea + "' '" + dir_.File("copy") + "' && echo same"), "same\n");
}

TEST_F(WeatherMarkFileTest, LinesApplyInFileOrderAndEndOnAStrangeDay) {
    LoadMonth(2009, 11);  // 30 days
    struct Case {
        const char* what;
        std::string text;
        short result;
        Marks first;  // days 1..5
        int day30, day31;
    };
    const std::vector<Case> cases = {
        {"a mark line", Header() + "00 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n", 0,
         {1, 2, 3, 4, 5}, 14, -1},
        {"older lines, then the mark line over them, then an older one",
         Header() + "03 7\r\n31 9\r\n00 1,1,1,1,1\r\n02:4\n", 0, {1, 4, 1, 1, 1}, -1, 9},
        {"the mark line, then an older line for its day", Header() + "00 2,2\r\n01 5\r\n", 0, {5, 2, -1, -1, -1}, -1, -1},
        {"day 32 ends the reading; what was read stays", Header() + "01 3\r\n32 4\r\n02 5\r\n", -1, {3, -1, -1, -1, -1},
         -1, -1},
        {"an empty line after the header", Header() + "\r\n01 3\r\n", -1, {-1, -1, -1, -1, -1}, -1, -1},
        {"a day that is no number", Header() + "x1 3\r\n", -1, {-1, -1, -1, -1, -1}, -1, -1},
        {"marks outside -1..15 and no number", Header() + "00 16,-2,99999999999,abc,-1\r\n", 0, {-1, -1, -1, 0, -1},
         -1, -1},
        {"a header alone", Header(), 0, {-1, -1, -1, -1, -1}, -1, -1},
        {"no header line", "", -1, {-1, -1, -1, -1, -1}, -1, -1},
    };
    for (const Case& c : cases) {
        store::WeatherMarks().fill(8);
        EXPECT_EQ(store::ReadWeatherMarkFile(Wea(c.text)), c.result) << c.what;
        EXPECT_EQ(FirstDays(store::WeatherMarks(), 5), c.first) << c.what;
        EXPECT_EQ(store::WeatherMarks()[29], c.day30) << c.what;
        EXPECT_EQ(store::WeatherMarks()[30], c.day31) << c.what;
    }
    // A missing file: -1 and no marks.
    std::remove(dir_.File("0911.WEA").c_str());
    store::WeatherMarks().fill(8);
    EXPECT_EQ(store::ReadWeatherMarkFile(dir_.File("0911.DAT")), -1);
    EXPECT_EQ(FirstDays(store::WeatherMarks(), 31), Marks(31, -1));
}

TEST_F(WeatherMarkFileTest, TheMonthComesFromTheFirstRecordElseFromTheMonthFileName) {
    // No record: the name YYMM decides, February of a leap year has 29 days.
    const std::string feb = dir_.File("0802.DAT");
    EXPECT_EQ(store::LoadedMonthDays(feb), 29);
    EXPECT_EQ(store::LoadedMonthDays(dir_.File("0902.dat")), 28);
    EXPECT_EQ(store::WeatherMarkCaption(feb), "2008年  2月");
    EXPECT_EQ(store::WeatherMarkCaption(dir_.File("9912.DAT")), "1999年 12月");
    EXPECT_EQ(store::LoadedMonthDays(dir_.File("recording.DAT")), 31);
    EXPECT_EQ(store::WeatherMarkCaption(dir_.File("recording.DAT")), "");
    ASSERT_EQ(store::WriteWeatherMarkFile(feb), 0);
    std::string line = "00 -1";
    for (int d = 1; d < 29; ++d) line += ",-1";
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.File("0802.WEA")), Header() + line + "\r\n");
    // A record decides over the name (and a two-digit year of an old line is a year of ours).
    LoadMonth(9, 4);
    EXPECT_EQ(store::LoadedMonthDays(feb), 30);
    EXPECT_EQ(store::WeatherMarkCaption(feb), "2009年  4月");
}

TEST_F(WeatherMarkFileTest, AFileInAnotherCaseIsReadAndReplaced) {
    LoadMonth(2009, 11);
    testsupport::WriteFileBytes(dir_.File("0911.wea"), Header() + "05 6\r\n");
    const std::string data = dir_.File("0911.DAT");
    ASSERT_EQ(store::ReadWeatherMarkFile(data), 0);
    EXPECT_EQ(store::WeatherMarks()[4], 6);
    ASSERT_EQ(store::WriteWeatherMarkFile(data), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.File("0911.WEA")), "");
    EXPECT_NE(testsupport::ReadFileBytes(dir_.File("0911.wea")).find("00 -1,-1,-1,-1,6,-1"), std::string::npos);
    // A folder that cannot take the file: -1, the marks in memory keep the edit.
    EXPECT_EQ(store::WriteWeatherMarkFile(dir_.File("no/such/0911.DAT")), -1);
    EXPECT_EQ(store::WeatherMarks()[4], 6);
}

TEST_F(WeatherMarkFileTest, TheDialogSeesNoMarkAsSixteen) {
    store::WeatherMarks().fill(-1);
    store::WeatherMarks()[2] = 15;
    std::array<int, 31> d = store::MarksForDialog();
    EXPECT_EQ(d[0], 16);
    EXPECT_EQ(d[2], 15);
    d[0] = 0;
    d[2] = 16;
    store::TakeDialogMarks(d);
    EXPECT_EQ(store::WeatherMarks()[0], 0);
    EXPECT_EQ(store::WeatherMarks()[2], -1);
    EXPECT_STREQ(store::WeatherMarkButtonText(7), "にわか雨");
    EXPECT_STREQ(store::WeatherMarkButtonText(16), "        ");
    EXPECT_STREQ(store::WeatherMarkButtonText(-1), "        ");
}

}  // namespace
