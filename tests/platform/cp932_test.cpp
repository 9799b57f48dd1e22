#include <gtest/gtest.h>

#include "platform/cp932.h"

using namespace platform;

TEST(Cp932, RoundTripsJapaneseAndCountsBytes) {
    const std::string text = "気温－㎜～ABC ｷｬﾝｾﾙ";
    bool ok = false;
    std::string sj = Utf8ToCp932(text, &ok);
    EXPECT_TRUE(ok);
    // 気 温 － ㎜ ～ are double-byte, "ABC " 4 bytes, five half-width kana one byte each.
    EXPECT_EQ(sj.size(), 5u * 2 + 4 + 5);
    EXPECT_EQ(Cp932Length(text), sj.size());
    EXPECT_EQ(Cp932ToUtf8(sj), text);
}
