#include <gtest/gtest.h>

#include "platform/binimage.h"

using namespace platform;

TEST(BinImage, WritesLittleEndianFieldsAtTheirOffsets) {
    BinWriter w(32);
    w.PutI16(0, -2);
    w.PutI32(2, 0x01020304);
    w.PutF64(6, 1.5);
    w.PutI8(14, -1);
    w.PutBytes(15, 5, "abcdefg");
    w.PutBytes(20, 4, "x", ' ');
    w.PutF32(24, -0.25f);
    ASSERT_TRUE(w.Ok());
    const auto& img = w.Image();
    const unsigned char want[] = {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01,
                                  0, 0, 0, 0, 0, 0, 0xF8, 0x3F,  // 1.5
                                  0xFF, 'a', 'b', 'c', 'd', 'e', 'x', ' ', ' ', ' ',
                                  0x00, 0x00, 0x80, 0xBE};       // -0.25f
    for (std::size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(img[i], want[i]) << "byte " << i;

    BinReader r(w.ImageString());
    EXPECT_EQ(r.I16(0), -2);
    EXPECT_EQ(r.U16(0), 0xFFFE);
    EXPECT_EQ(r.I32(2), 0x01020304);
    EXPECT_EQ(r.F64(6), 1.5);
    EXPECT_EQ(r.I8(14), -1);
    EXPECT_EQ(r.Bytes(15, 5), "abcde");
    EXPECT_EQ(r.CString(20, 4), "x   ");
    EXPECT_EQ(r.F32(24), -0.25f);
    EXPECT_EQ(r.CString(28, 4), "");
    EXPECT_TRUE(r.Ok());
}

TEST(BinImage, AccessOutsideTheImageIsDroppedAndReported) {
    BinWriter w(4);
    w.PutI32(2, 7);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Image(), std::vector<std::uint8_t>(4, 0));

    BinReader r(std::string(3, '\x01'));
    EXPECT_EQ(r.I32(0), 0);
    EXPECT_FALSE(r.Ok());
    BinReader r2(std::string(3, '\x01'));
    EXPECT_EQ(r2.Bytes(static_cast<std::size_t>(-1), 2), "");  // no wrap-around of the offset
    EXPECT_FALSE(r2.Ok());
}

TEST(BinImage, AnExistingImageKeepsItsOtherBytes) {
    std::vector<std::uint8_t> old = {9, 9, 9, 9};
    BinWriter w(old);
    w.PutI16(1, 0);
    EXPECT_EQ(w.Image(), (std::vector<std::uint8_t>{9, 0, 0, 9}));
}
