// Data lines: the terminal's line lengths and their rebuilt forms, the old form, missing
// fields, the field splitter's limits, the century rule, the channel map, the trend column and
// the 16-point directions.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "common/datetime.h"
#include "common/formatting.h"
#include "settings/siterecord.h"
#include "store/dataline.h"

namespace {

using store::kMissing;

const std::string kStamp = "2009/01/05 10:23:45,";
// Twelve columns in their widths: 3,4,5,5,5,3,2,4,6,3,4,2.
const std::string kColumns12 = "123, 4.5, 12.3, 10.1,  6.5, 65, 2,1.25, +1500,303, 4.0,45";
std::string Columns28() {
    std::string s = kColumns12;
    for (int c = 12; c < 28; ++c) s += ",  +" + std::to_string(100 + c);
    return s;
}

settings::SiteRecord Site() { return settings::DefaultSiteRecord(); }

TEST(DataLineLength, TerminalLinesAndTheirRebuiltForms) {
    struct Case {
        std::string line;
        int channels;
        std::size_t rebuilt;
    } cases[] = {
        {kStamp + kColumns12, 12, 78},
        {kStamp + Columns28(), 28, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int channels = 0;
        ASSERT_EQ(store::DetectChannelCountExact(c.line, channels), 0);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(store::DetectChannelCount(c.line), c.channels);
        const store::ParsedRecord r = store::ParseRecord(c.line, channels, true, Site());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.fieldCount, c.channels);
        // Every column is written back in its own format: the same text, the last comma a line end.
        EXPECT_EQ(r.text, c.line + "\n");
        EXPECT_EQ(r.text.size(), c.rebuilt);
        EXPECT_EQ(r.values[2], 12.3);
        EXPECT_EQ(r.values[8], 1500);
        EXPECT_EQ(r.values[11], 45);
        EXPECT_EQ(r.values[27], c.channels == 28 ? 127 : kMissing);
    }
}

TEST(DataLineLength, ExactAndRangedChannelCounts) {
    const std::pair<std::size_t, int> exact[] = {{51, 7}, {62, 10}, {77, 12}, {87, 15}, {102, 18}, {142, 26}, {189, 28}};
    for (auto [len, n] : exact) {
        int channels = 0;
        EXPECT_EQ(store::DetectChannelCountExact(std::string(len, 'x'), channels), 0) << len;
        EXPECT_EQ(channels, n);
    }
    for (std::size_t len : {0, 50, 78, 100, 188, 190, 254}) {
        int channels = 0;
        EXPECT_EQ(store::DetectChannelCountExact(std::string(len, 'x'), channels), -1) << len;
        EXPECT_EQ(channels, 12);
    }
    const std::pair<std::size_t, int> ranged[] = {{54, 7},  {55, 10},  {65, 10},  {66, 12}, {80, 12}, {81, 15},
                                                  {90, 15}, {105, 18}, {106, 26}, {145, 26}, {146, 28}, {191, 28}};
    for (auto [len, n] : ranged) EXPECT_EQ(store::DetectChannelCount(std::string(len, 'x')), n) << len;
}

TEST(DataLineRebuild, OverWideValuesAreWrittenAsMissing) {
    // A value wider than its column would move every later column; it becomes blanks instead.
    struct Case {
        int column;
        double value;
        std::string text;
    } cases[] = {
        {0, 999, "999,"},         {0, 1000, "   ,"},          {0, -99, "-99,"},        {0, -100, "   ,"},
        {1, 99.9, "99.9,"},       {1, 100, "    ,"},          {11, 5, "05,"},          {11, 100, "  ,"},
        {8, -99999, "-99999,"},   {8, 100000, "      ,"},     {7, 9.99, "9.99,"},      {7, 10, "    ,"},
        {12, 99999, "+99999,"},   {12, 1234567, "      ,"},   {27, -1, "    -1,"},     {6, kMissing, "  ,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::FormatHourlyColumn(static_cast<float>(c.value), c.column), c.text) << c.column << " " << c.value;

    store::ChannelValues v = store::MissingValues();
    v[0] = 12345;
    v[12] = 98765432;
    v[13] = 1e30;
    const std::string text = store::BuildRecordText(kStamp, v, 28, Site());
    EXPECT_EQ(text.size(), 190u);
    EXPECT_EQ(text.substr(20, 4), "   ,");
    EXPECT_EQ(text.substr(78, 14), "      ,      ,");
}

TEST(DataLineOldForm, FieldsMovedIntoTheCurrentColumns) {
    struct Case {
        std::string line;
        std::string rebuilt;
    } cases[] = {
        // '.' at offset 41: column 4's quantity; '.' at 48: column 7's.
        {"98/07/15 10:23:45, 4, 3.5, 12.3, 10.1,  6.5, 2,1.25",
         "1998/07/15 10:23:45, 90, 3.5, 12.3, 10.1,  6.5,   , 2,1.25,      ,   ,    ,  \n"},
        // No '.' there: the alternative columns 5 and 8.
        {"07/07/15 10:23:45,16, 3.5, 12.3, 10.1,   65, 2,1500",
         "2007/07/15 10:23:45,  0, 3.5, 12.3, 10.1,     , 65, 2,    , +1500,   ,    ,  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int channels = 0;
        ASSERT_EQ(store::DetectChannelCountExact(c.line, channels), 0);
        ASSERT_EQ(channels, 7);
        const store::ParsedRecord r = store::ParseRecord(c.line, channels, true, Site());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.fieldCount, 12);
        EXPECT_EQ(r.text, c.rebuilt);
    }
}

TEST(DataLineOldForm, LongOldLineMovesFieldsUpByTwo) {
    // 26 old channels: field k >= 7 lands in column k + 2, directions in columns 0 and 9.
    std::string line = "08/07/15 10:23:45, 4, 3.5, 12.3, 10.1,  6.5, 2,1.25, 8";
    for (int k = 8; k < 26; ++k) line += "," + std::to_string(k);
    store::ChannelValues c = store::SplitRecordFields(line);
    EXPECT_EQ(store::FixOldFormatFields(line, 26, c), 28);
    EXPECT_EQ(c[0], 90);
    EXPECT_EQ(c[9], 180);  // old field 7: code 8
    EXPECT_EQ(c[10], 8);
    EXPECT_EQ(c[27], 25);
    // A count beyond what an old line can carry never moves past the last column.
    c = store::SplitRecordFields(line);
    EXPECT_EQ(store::FixOldFormatFields(line, 28, c), 28);
    EXPECT_EQ(c[27], 25);
}

TEST(DataLineRebuild, LineOfMissingValues) {
    const std::string stamp = store::RecordStamp({2026, 3, 1, 9, 5, 7});
    EXPECT_EQ(stamp, "2026/03/01 09:05:07,");
    const std::string line = store::BuildRecordText(stamp, store::MissingValues(), 28, Site());
    ASSERT_EQ(line.size(), 190u);
    EXPECT_EQ(line.substr(20, 22), "   ,    ,     ,     , ");
    const store::ParsedRecord r = store::ParseRecord(line, 28, true, Site());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values, store::MissingValues());
}

TEST(DataLineOldForm, CenturyRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"98", "1998"}, {"85", "1985"}, {"07", "2007"}, {"79", "2079"}, {"00", "2000"}};
    for (auto [yy, yyyy] : cases) {
        const std::string line = std::string(yy) + "/07/15 10:23:45, 4";
        const std::string text = store::BuildRecordText(line, store::MissingValues(), 12, Site());
        EXPECT_EQ(text.substr(0, 20), std::string(yyyy) + "/07/15 10:23:45,") << yy;
    }
}

TEST(DataLineFields, MissingFields) {
    struct Case {
        std::string fields;
        int column;
        double value;
    } cases[] = {
        {"123,   , 12.3", 1, kMissing},      // blanks
        {"123,, 12.3", 1, kMissing},         // empty
        {"123,12.5 , 12.3", 1, kMissing},    // trailing blank
        {"123, 12.5, 12.3", 1, 12.5},        // leading blank is fine
        {"123, 12.5, 12.3", 2, 12.3},
        {"1,2,3,4,5,6", 5, 6},               // the line ends after field 5 ...
        {"1,2,3,4,5,6", 6, kMissing},        // ... and every later field is missing
        {"1,2,3,4,5,6", 27, kMissing},
        {"1,2\r\n,3", 2, kMissing},          // CR ends the line
        {"1,2", 0, 1},
    };
    for (const Case& c : cases) {
        const store::ChannelValues v = store::SplitRecordFields(kStamp + c.fields);
        EXPECT_EQ(v[static_cast<std::size_t>(c.column)], c.value) << c.fields << " column " << c.column;
    }
}

TEST(DataLineFields, TwentyCharacterLimit) {
    // 25 digits: 20 characters make the field, the 21st is the separator, the rest the next field.
    store::ChannelValues v = store::SplitRecordFields(kStamp + "1234567890123456789012345,7");
    EXPECT_EQ(v[0], 1234567890123456789.0);
    EXPECT_EQ(v[1], 2345);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[3], kMissing);
    // A full-width field at the very end: the splitter stops at the end of the text.
    const std::string full = kStamp + "1,12345678901234567890";
    v = store::SplitRecordFields(std::string_view(full));
    EXPECT_EQ(v[1], 1234567890123456789.0);
    for (int c = 2; c < 28; ++c) EXPECT_EQ(v[static_cast<std::size_t>(c)], kMissing) << c;
}

TEST(DataLineFields, NumbersThatAreNoValues) {
    // Out-of-range numbers are missing, not infinities that later steps would choke on.
    const store::ChannelValues v = store::SplitRecordFields(kStamp + "1e999,-1e999,nan,1.2.3");
    EXPECT_EQ(v[0], kMissing);
    EXPECT_EQ(v[1], kMissing);
    EXPECT_EQ(v[2], kMissing);
    EXPECT_EQ(v[3], 0);
}

TEST(DataLineParse, RefusesLinesWithoutATimeStamp) {
    for (const std::string line : {"", "?", "2009/01/05 10:2", "garbage, 1, 2, 3, 4, 5, 6, 7, 8, 9",
                                   "98-07-15 10:23:45, 4"}) {
        const store::ParsedRecord r = store::ParseRecord(line, 12, true, Site());
        EXPECT_FALSE(r.ok) << line;
        EXPECT_EQ(r.values, store::MissingValues());
    }
    EXPECT_TRUE(store::ParseRecord("2009/01/05 10:23:45", 12, true, Site()).ok);
}

TEST(DataLineParse, TrendColumnOnlyFromDigits) {
    const std::pair<std::string, int> cases[] = {
        {"2009/01/05 10:23:45,1", 225}, {"2009/01/05 10:20:00,1", 0}, {"2009/01/05 10:59:59,1", 599},
        {"2009/01/05 10:2X:45,1", -1},  {"2009/01/05 10:23:4 ,1", -1}, {"2009/01/05 10:29:60,1", -1},
        {"98/07/15 10:23:45,1", 225},   {"98/07/15 10:2", -1},
    };
    for (const auto& [line, column] : cases) {
        EXPECT_EQ(store::TrendColumnOf(line), column) << line;
        const store::ParsedRecord r = store::ParseRecord(line, 12, true, Site());
        if (r.ok) {
            EXPECT_EQ(r.trendColumn, column) << line;
        }
    }
}

TEST(DataLineMap, ChannelInputs) {
    settings::SiteRecord site = Site();
    site.channels[0].input = 3;   // channel 0 reads column 2
    site.channels[1].input = 3;   // and so does channel 1
    site.channels[2].input = 0;   // out of range: maps nothing
    site.channels[3].input = 29;
    site.channels[4].input = -5;
    const std::string line = kStamp + kColumns12;
    const store::ParsedRecord r = store::ParseRecord(line, 12, true, site);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values[0], 12.3);
    EXPECT_EQ(r.values[1], 12.3);
    EXPECT_EQ(r.values[2], kMissing);
    EXPECT_EQ(r.values[3], kMissing);
    EXPECT_EQ(r.values[4], kMissing);
    EXPECT_EQ(r.values[5], 65);
    // Rebuilt by the map: column 2 from channel 0 (the first), columns 0, 1, 3 and 4 named by no
    // channel are blank, the rest in place.
    EXPECT_EQ(r.text, kStamp + "   ,    , 12.3,     ,     , 65, 2,1.25, +1500,303, 4.0,45\n");
}

TEST(DataLineMap, DirectColumns) {
    settings::SiteRecord site = Site();
    site.settings.directColumns = 1;
    for (int i = 0; i < 28; ++i) site.channels[static_cast<std::size_t>(i)].input = static_cast<std::int16_t>(28 - i);
    const std::string line = kStamp + Columns28();
    // A received line (map 1) goes through the inputs and comes out in channel order.
    store::ParsedRecord r = store::ParseRecord(line, 28, true, site);
    EXPECT_EQ(r.values[0], 127);
    EXPECT_EQ(r.values[27], 123);
    EXPECT_EQ(r.text.substr(20, 4), "127,");
    EXPECT_EQ(r.text.substr(183, 7), "  +123\n");
    // A stored line (map 0) keeps its order.
    r = store::ParseRecord(line, 28, false, site);
    EXPECT_EQ(r.values[0], 123);
    EXPECT_EQ(r.text, line + "\n");
}

TEST(DataLineDirections, SixteenPoints) {
    const std::pair<double, int> toCode[] = {{0, 16},       {11.24, 16}, {11.25, 1},  {33.74, 1},   {33.75, 2},
                                             {180, 8},      {348.74, 15}, {348.75, 16}, {360, 16},  {360.5, -32767},
                                             {-0.1, -32767}, {kMissing, -32767}};
    for (auto [deg, code] : toCode) EXPECT_EQ(common::DegreesToDirectionCode(deg), code) << deg;
    const std::pair<double, int> toDeg[] = {{1, 23},  {2, 45},  {3, 68},         {4, 90},         {8, 180},
                                            {15, 338}, {16, 0}, {0.5, -32767}, {17, -32767}, {kMissing, -32767}};
    for (auto [code, deg] : toDeg) EXPECT_EQ(store::DirectionCodeToDegrees(code), deg) << code;
    const std::pair<const char*, int> names[] = {{"NNE", 1}, {"    NNE", 1}, {" NE", 2}, {"  N", 16}, {"N", 16},
                                                 {"      C", 17}, {"XYZ", 18}, {"", 18}};
    for (auto [name, code] : names) EXPECT_EQ(store::ParseWindDirectionName(name), code) << name;
}

TEST(DataFileLine, FieldsTimesAndRecords) {
    const std::string line = "2009/01/05 10:23:45,    NNE,   , 12.3,W,1,12345678901234567890123,9";
    const store::ChannelValues v = store::ReadDataFileFields(line);
    EXPECT_EQ(v[0], 23);
    EXPECT_EQ(v[1], kMissing);
    EXPECT_EQ(v[2], 12.3);
    EXPECT_EQ(v[3], 270);
    EXPECT_EQ(v[4], 1);
    EXPECT_EQ(v[5], 1234567890123456789.0);
    EXPECT_EQ(v[6], kMissing);  // the field was not followed by its comma: the fields end
    common::DateTimeRecord t;
    ASSERT_TRUE(store::ParseRecordTime(line, t));
    EXPECT_EQ(t, (common::DateTimeRecord{2009, 1, 5, 10, 23, 45}));
    ASSERT_TRUE(store::ParseRecordTime("98/07/15 24:00:00,1", t));
    EXPECT_EQ(t, (common::DateTimeRecord{98, 7, 15, 24, 0, 0}));
    EXPECT_TRUE(store::IsRecordLine(line));
    EXPECT_FALSE(store::IsRecordLine("2009/01/32 10:23:45,1"));
    EXPECT_FALSE(store::IsRecordLine("2009/01/05 25:23:45,1"));
    EXPECT_FALSE(store::IsRecordLine("END"));
    EXPECT_FALSE(store::IsRecordLine("2009/01/05"));
}

TEST(DataLineRebuild, ALineInItsRebuiltFormIsWhatRebuildingItGives) {
    // Rebuilt lines of random values, then the same with bytes changed: whenever the check says
    // a line is in its rebuilt form, rebuilding it gives it back byte for byte; and the lines
    // the merge itself wrote are recognised.
    std::mt19937 rng(1137);
    std::uniform_real_distribution<double> value(-40000.0, 40000.0);
    std::uniform_int_distribution<int> coin(0, 9), byte(0, 255), kind(0, 3);
    const char kBytes[] = " 0123456789+-.,";
    settings::SiteRecord swapped = Site();
    swapped.settings.directColumns = 0;
    for (int i = 0; i < 6; ++i) swapped.channels[static_cast<std::size_t>(i)].input = static_cast<std::int16_t>(7 - i);
    swapped.channels[3].input = 0;  // column 4 named by no channel
    int recognised = 0, total = 0;
    for (const settings::SiteRecord& site : {Site(), swapped}) {
        for (int count : {12, 28}) {
            const store::NamedColumns named = store::RebuildNamedColumns(site, count);
            for (int n = 0; n < 3000; ++n) {
                store::ChannelValues v = store::MissingValues();
                for (double& x : v) {
                    const int k = kind(rng);
                    x = k == 0 ? kMissing : k == 1 ? std::round(value(rng)) : k == 2 ? value(rng) / 100 : value(rng) / 1e4;
                }
                std::string line = store::BuildRecordText(kStamp, v, count, site);
                line.pop_back();
                for (int change = 0; change < 2; ++change) {
                    ++total;
                    if (store::LineInRebuiltForm(line, count, named)) {
                        ++recognised;
                        std::string rebuilt = store::ParseRecord(line, count, false, site).text;
                        rebuilt.pop_back();
                        ASSERT_EQ(rebuilt, line);
                    }
                    line[20 + static_cast<std::size_t>(byte(rng)) % (line.size() - 20)] =
                        coin(rng) < 8 ? kBytes[static_cast<std::size_t>(byte(rng)) % (sizeof kBytes - 1)]
                                      : static_cast<char>(byte(rng));
                }
            }
        }
    }
    EXPECT_GT(recognised, total / 3);

    // Texts one byte away from a rebuilt form: the missing value's number, a leading zero, a
    // missing sign, a plus where none is written, a blank at the end.
    const std::string base = kStamp + kColumns12;
    const store::NamedColumns named = store::RebuildNamedColumns(Site(), 12);
    ASSERT_TRUE(store::LineInRebuiltForm(base, 12, named));
    for (const auto& [at, text] : std::vector<std::pair<std::size_t, std::string>>{
             {59, "-32767"}, {59, "+01500"}, {59, "  1500"}, {20, "+23"}, {24, "04.5"}, {35, "10.1 "}}) {
        SCOPED_TRACE(text);
        std::string line = base;
        line.replace(at, text.size(), text);
        if (store::LineInRebuiltForm(line, 12, named)) {
            std::string rebuilt = store::ParseRecord(line, 12, false, Site()).text;
            rebuilt.pop_back();
            EXPECT_EQ(rebuilt, line);
        }
    }
}

}  // namespace
