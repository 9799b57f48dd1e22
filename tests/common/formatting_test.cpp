#include <gtest/gtest.h>

#include <string>

#include "common/formatting.h"
#include "common/graphscale.h"
#include "platform/cp932.h"

namespace {

const std::string kSeven(7, ' ');

}  // namespace

TEST(FormatChannelValue, SevenCharactersByOutputFormat) {
    struct Case {
        double value;
        int format;
        const char* text;
    } cases[] = {
        {1.2349999, 3, "   1.24"},   // the bias lifts it over the half
        {-0.5, 1, "     -1"},       // away from zero
        {3.4, 0, "      3"},        // off: no decimals
        {2.5, 9, "      3"},        // unknown formats too
        {5, 4, "  5.000"},
        {1.23456789, 6, "1.23457"},
        {930, 8, "  09:30"},
        {5, 8, "  00:05"},
        {2359.9, 8, "  23:59"},     // hhmm is truncated
        {11.25, 7, "    NNE"},
        {22.5, 7, "    NNE"},
        {33.75, 7, "     NE"},
        {180, 7, "      S"},
        {348.7, 7, "    NNW"},
        {348.75, 7, "      N"},
        {359, 7, "      N"},
        {0, 7, "      N"},
        {360, 7, "      N"},        // the bias must not push 360 out of the range
        {1234567, 1, "1234567"},    // exactly seven
        {-123456, 1, "-123456"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::FormatChannelValue(c.value, c.format), c.text) << c.value << " f" << c.format;
}

TEST(FormatChannelValue, MissingValueIsSevenBlanksInEveryFormat) {
    for (int format = 0; format <= 9; ++format)
        EXPECT_EQ(common::FormatChannelValue(-32767, format), kSeven) << "format " << format;
}

TEST(FormatChannelValue, TooWideLosesDecimalsButNeverWholeDigits) {
    // Only decimals are lost: the text still reads as the value, cut.
    EXPECT_EQ(common::FormatChannelValue(123456.78, 2), "123456.");
    EXPECT_EQ(common::FormatChannelValue(12.345678, 6), "12.3456");
    // A whole part wider than 7 would read as another number: shown as missing instead.
    struct Case {
        double value;
        int format;
    } cases[] = {{12345678, 1}, {12345678, 3}, {-1234567, 1}, {9999999.6, 1}, {1e300, 6},
                 {123456, 8},    // "  1234:56"
                 {-130, 8}};     // "  -1:-30"
    for (const auto& c : cases) EXPECT_EQ(common::FormatChannelValue(c.value, c.format), kSeven) << c.value;
}

TEST(FormatChannelValue, DirectionOutsideItsRangeIsMissing) {
    for (double v : {400.0, 360.01, -0.5, -32766.0}) EXPECT_EQ(common::FormatChannelValue(v, 7), kSeven) << v;
}

TEST(Directions, CodesAndNames) {
    struct Case {
        double degrees;
        int code;
    } codes[] = {{0, 16}, {11.2499, 16}, {11.25, 1}, {33.74, 1}, {33.75, 2}, {348.7499, 15}, {348.75, 16},
                 {360, 16}, {360.5, -32767}, {-0.001, -32767}, {-32767, -32767}};
    for (const auto& c : codes) EXPECT_EQ(common::DegreesToDirectionCode(c.degrees), c.code) << c.degrees;

    struct Name {
        double code;
        const char* name;
    } names[] = {{1, "    NNE"}, {4, "      E"}, {8, "      S"}, {12, "      W"}, {15, "    NNW"},
                 {16, "      N"}, {17, "      C"}, {0, "      N"}, {18, "      N"}, {-3, "      N"},
                 {1.9, "    NNE"}, {1e30, "      N"}};
    for (const auto& n : names) EXPECT_EQ(common::GetDirectionName(n.code), n.name) << n.code;
}

TEST(Parsers, ParseNumberReadsNonBlankCharactersInTheCLocale) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"1 2.5 ", 12.5}, {"1.2.3", 0}, {"", 0}, {"   ", 0}, {"abc", 0}, {"  -3.5e1", -35},
                 {"12.5abc", 12.5}, {"+7", 7},
                 // 19 characters count; the 20th and later are dropped
                 {"1234567890123456789999", 1234567890123456789.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(common::ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(Parsers, ParseDoubleFieldRemovesBlanksAndReadsEmptyAsMissing) {
    std::string blank = "   ";
    EXPECT_EQ(common::ParseDoubleField(blank), -32767.0);
    EXPECT_EQ(blank, "");
    std::string field = " 1 2.5 ";
    EXPECT_DOUBLE_EQ(common::ParseDoubleField(field), 12.5);
    EXPECT_EQ(field, "12.5");
    std::string negative = "  -0.25";
    EXPECT_DOUBLE_EQ(common::ParseDoubleField(negative), -0.25);
}

TEST(Parsers, DateFieldsOfBothForms) {
    std::int16_t y = 0, m = 0;
    common::ParseYearMonth("2026/03", y, m);
    EXPECT_EQ(y, 26);
    EXPECT_EQ(m, 3);
    common::ParseYearMonth("26/03", y, m);
    EXPECT_EQ(y, 26);
    EXPECT_EQ(m, 3);

    std::int16_t d = 0, h = 0, mi = 0, s = 0;
    common::ParseDayTime("26/03/05 13:07:09", d, h, mi, s);
    EXPECT_EQ((std::array<int, 4>{d, h, mi, s}), (std::array<int, 4>{5, 13, 7, 9}));
    common::ParseDayTime("2026/03/05 13:07:09", d, h, mi, s);
    EXPECT_EQ((std::array<int, 4>{d, h, mi, s}), (std::array<int, 4>{5, 13, 7, 9}));

    // A text cut short reads the fields it lacks as -1 instead of past its end.
    common::ParseDayTime("2026/03/05 13", d, h, mi, s);
    EXPECT_EQ((std::array<int, 4>{d, h, mi, s}), (std::array<int, 4>{5, 13, -1, -1}));
    common::ParseYearMonth("26", y, m);
    EXPECT_EQ(m, -1);
}

TEST(FullWidth, ConvertsTheKnownCharactersToTheirCp932Forms) {
    EXPECT_EQ(common::ConvertToFullWidth(" -.:0123456789NWSE", 100),
              platform::Utf8ToCp932("　－．：０１２３４５６７８９ＮＷＳＥ"));
    EXPECT_EQ(common::ConvertToFullWidth("A1x2", 4), platform::Utf8ToCp932("１２"));  // others dropped
    EXPECT_EQ(common::ConvertToFullWidth("123", 2), platform::Utf8ToCp932("１２"));
    EXPECT_EQ(common::ConvertToFullWidth(std::string("1\0" "2", 3), 3), platform::Utf8ToCp932("１"));

    EXPECT_EQ(common::FormatIntFullWidth(42, 4), platform::Utf8ToCp932("　　４２"));
    EXPECT_EQ(common::FormatIntFullWidth(12345, 3), platform::Utf8ToCp932("１２３"));
    EXPECT_EQ(common::FormatIntFullWidth(-7, 3), platform::Utf8ToCp932("　－７"));
    EXPECT_EQ(common::FormatIntFullWidth(0, 1), platform::Utf8ToCp932("０"));
}

TEST(Blanks, PadTrimAndRemove) {
    EXPECT_EQ(common::PadWithBlanks("ab", 5), "ab   ");
    EXPECT_EQ(common::PadWithBlanks("abcdef", 3), "abc");
    EXPECT_EQ(common::PadWithBlanks(std::string("a\0bc", 4), 3), "a  ");
    // A cut never leaves half of a double-byte character.
    EXPECT_EQ(common::PadWithBlanks(platform::Utf8ToCp932("あい"), 3), platform::Utf8ToCp932("あ") + " ");

    std::string out;
    common::SetTrimmedString(out, "site 1   ");
    EXPECT_EQ(out, "site 1");
    common::SetTrimmedString(out, std::string(300, 'x'));
    EXPECT_EQ(out, std::string(259, 'x'));
    common::SetTrimmedString(out, "    ");
    EXPECT_EQ(out, "");

    std::string t = "  a b  ";
    common::TrimTrailingBlanks(t);
    EXPECT_EQ(t, "  a b");
    common::RemoveBlanks(t);
    EXPECT_EQ(t, "ab");
}

TEST(ValueToGraphY, LinearRangeClampedAndTruncated) {
    const common::GraphScale scale{1, 100, 0, 16};
    struct Case {
        double value;
        int height;
    } cases[] = {{50, 40}, {33.3, 26}, {100, 80}, {150, 80}, {0, 0}, {-20, 0}};
    for (const auto& c : cases) EXPECT_EQ(common::ValueToGraphY(scale, c.value, 80), c.height) << c.value;
    const common::GraphScale negative{2, 10, -30, 16};
    EXPECT_EQ(common::ValueToGraphY(negative, -10, 80), 40);
}

TEST(ValueToGraphY, NoHeightInsteadOfDividingByZeroOrPlottingMissing) {
    for (const common::GraphScale& s : {common::GraphScale{1, 5, 5, 16}, common::GraphScale{1, 0, 10, 16}})
        EXPECT_EQ(common::ValueToGraphY(s, 5, 80), common::kNoHeight) << s.maximum << ".." << s.minimum;
    EXPECT_EQ(common::ValueToGraphY({1, 100, 0, 16}, -32767, 80), common::kNoHeight);
}

TEST(ValueToGraphY, DirectionsOnTheSixteenPointScale) {
    struct Case {
        double degrees;
        int labelStart;
        int height;
    } cases[] = {
        {0, 16, 80},      // north at the top when the labels start at north
        {11.25, 16, 0},   // the code after it at the bottom
        {180, 16, 37},    // code 8: 7 x 80 / 15
        {180, 8, 80},
        {191.25, 8, 0},
        {0, 1, 74},       // code 16, labels from NNE: 14 x 80 / 15
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::ValueToGraphY({7, 0, 0, c.labelStart}, c.degrees, 80), c.height) << c.degrees << " " << c.labelStart;
    EXPECT_EQ(common::ValueToGraphY({7, 0, 0, 16}, 400, 80), common::kNoHeight);
}
