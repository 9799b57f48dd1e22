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
    bool ok = true;
    EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80" "b", &ok), "a?b");  // an emoji has no CP932 form
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(Cp932ToUtf8("a\x81", &ok), "a\xEF\xBF\xBD");  // a lead byte without its trail
    EXPECT_FALSE(ok);
}

TEST(Cp932, CutAndPadNeverSplitADoubleByteCharacter) {
    const std::string sj = Utf8ToCp932("気温A");  // 2 + 2 + 1 bytes
    struct Case { std::size_t max; std::size_t want; } cases[] = {
        {0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {9, 5}};
    for (const auto& c : cases) EXPECT_EQ(Cp932Cut(sj, c.max).size(), c.want) << "max " << c.max;

    EXPECT_EQ(Cp932Pad(sj, 3), Utf8ToCp932("気") + " ");
    EXPECT_EQ(Cp932Pad(sj, 8), sj + "   ");
    EXPECT_EQ(Cp932Pad("", 2), "  ");
}

TEST(Cp932, UpperCasingLeavesTrailBytesAlone) {
    // "ツ" is 0x83 0x63: its trail byte is the ASCII code of 'c'.
    const std::string sj = Utf8ToCp932("abツz_9");
    EXPECT_EQ(Cp932ToUtf8(Cp932ToUpperAscii(sj)), "ABツZ_9");
}
