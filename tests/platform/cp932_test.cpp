#include <gtest/gtest.h>

#include "platform/cp932.h"

using namespace platform;

TEST(Cp932, RoundTripsJapaneseAndCountsBytes) {
    // Characters that SHIFT_JIS lacks or maps differently: －, ㎜, ～.
    const std::string text = "気温－㎜～ABC ｷｬﾝｾﾙ";
    bool ok = false;
    std::string sj = Utf8ToCp932(text, &ok);
    EXPECT_TRUE(ok);
    // Five double-byte characters, "ABC " and five half-width kana of one byte each.
    EXPECT_EQ(sj.size(), 5u * 2 + 4 + 5);
    EXPECT_EQ(Cp932Length(text), sj.size());
    EXPECT_EQ(Cp932ToUtf8(sj), text);
}

TEST(Cp932, UnconvertibleCharactersAreReplacedAndReported) {
    // One replacement a character CP932 lacks, one a byte that is no character; what follows
    // is kept.
    struct Case {
        const char* what;
        std::string utf8, cp932;
    } toCp932[] = {
        {"an emoji has no CP932 form", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"ill-formed byte", "a\xFF" "bcd", "a?bcd"},
        {"lone continuation byte", "a\x80" "bcd", "a?bcd"},
        {"cut three-byte sequence", "a\xE6\xB0" "bcd", "a??bcd"},
        {"ill-formed byte before text", "\xFE" + std::string("気温"), "?" + Utf8ToCp932("気温")},
        {"lead byte at the end", "ab\xC3", "ab?"},
    };
    for (const Case& c : toCp932) {
        bool ok = true;
        EXPECT_EQ(Utf8ToCp932(c.utf8, &ok), c.cp932) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    const std::string bad = "\xEF\xBF\xBD";
    Case toUtf8[] = {
        {"a lead byte without its trail", "a" + bad, "a\x81"},
        {"a lead byte before a blank", bad + " b", "\x81 b"},
        {"a lead byte before a control byte", bad + "\nb", "\x81\nb"},
    };
    for (const Case& c : toUtf8) {
        bool ok = true;
        EXPECT_EQ(Cp932ToUtf8(c.cp932, &ok), c.utf8) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
}

TEST(Cp932, CutAndPadNeverSplitADoubleByteCharacter) {
    // Lead bytes from both ranges, up to 0xFC: 髙 FB FC, 﨑 FA B1, 纊 FA 5C (its trail byte is
    // a backslash), a user-defined character F0 40.
    struct Case { std::string text; std::size_t max; std::size_t want; } cases[] = {
        {Utf8ToCp932("気温A"), 0, 0}, {Utf8ToCp932("気温A"), 1, 0}, {Utf8ToCp932("気温A"), 2, 2},
        {Utf8ToCp932("気温A"), 3, 2}, {Utf8ToCp932("気温A"), 4, 4}, {Utf8ToCp932("気温A"), 5, 5},
        {Utf8ToCp932("気温A"), 9, 5},
        {"\xFB\xFC\xFA\xB1\xFA\x5C" "A", 1, 0}, {"\xFB\xFC\xFA\xB1\xFA\x5C" "A", 3, 2},
        {"\xFB\xFC\xFA\xB1\xFA\x5C" "A", 5, 4}, {"\xFB\xFC\xFA\xB1\xFA\x5C" "A", 6, 6},
        {"\xFB\xFC\xFA\xB1\xFA\x5C" "A", 7, 7}, {"A\xF0\x40" "B", 2, 1},
        {"A\xF0\x40" "B", 3, 3}, {"AB\xFC", 3, 2}, {"AB\xFC", 4, 3},  // a lone lead byte at the end
    };
    for (const auto& c : cases) EXPECT_EQ(Cp932Cut(c.text, c.max).size(), c.want) << "max " << c.max;
    EXPECT_EQ(Utf8ToCp932("髙﨑纊"), "\xFB\xFC\xFA\xB1\xFA\x5C");
    EXPECT_EQ(Cp932ToUtf8("\xFB\xFC\xFA\xB1\xFA\x5C"), "髙﨑纊");
    EXPECT_EQ(Cp932Pad(Utf8ToCp932("髙"), 3), "\xFB\xFC ");
    EXPECT_EQ(Cp932ToUpperAscii("\xFA\x62z"), "\xFA\x62Z");  // 0x62 'b' is a trail byte here

    const std::string sj = Utf8ToCp932("気温A");

    EXPECT_EQ(Cp932Pad(sj, 3), Utf8ToCp932("気") + " ");
    EXPECT_EQ(Cp932Pad(sj, 8), sj + "   ");
    EXPECT_EQ(Cp932Pad("", 2), "  ");
}

TEST(Cp932, UpperCasingLeavesTrailBytesAlone) {
    // "ツ" is 0x83 0x63: its trail byte is the ASCII code of 'c'.
    const std::string sj = Utf8ToCp932("abツz_9");
    EXPECT_EQ(Cp932ToUtf8(Cp932ToUpperAscii(sj)), "ABツZ_9");
}
