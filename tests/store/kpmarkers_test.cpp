// The KP marker file reader: the offset of line 1, the marks with their KP and names, line ends,
// lines that hold no mark, the limit of 256 marks and the case of the file name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "store/kpmarkers.h"
#include "tests/support/fakes.h"

namespace {

std::string Header(const char* number) { return platform::Utf8ToCp932("視程　OFFSET[mV] = ") + number; }

TEST(KpMarkers, OffsetMarksAndNames) {
    const std::string kanji = platform::Utf8ToCp932("一二三四五六七八九");  // 18 bytes
    const std::string text = Header("     -25,LP\r\n") +
                             "2009/01/05 10:23:45,  12.500\r\n"
                             "2009/01/05 10:30:00,  13.250,Bridge A\r\n"
                             "\r\n"
                             "no comma here at all\r\n"
                             "2009/01/05 10:40:00,  14.000," + kanji + "\r\n"
                             "2009/01/05 10:50:00,  15.000,ABCDEFGHIJKLMNOPQRS\n"
                             "09/01/05 11:00:00,  16.5,old";
    store::KpLandmarks marks;
    const std::optional<double> offset = store::ReadKpMarkerText(text, marks);
    ASSERT_TRUE(offset);
    EXPECT_EQ(*offset, -25);
    ASSERT_EQ(marks.count, 5);
    EXPECT_EQ(marks.marks[0].time, (common::DateTimeRecord{2009, 1, 5, 10, 23, 45}));
    EXPECT_EQ(marks.marks[0].kp, 12.5);
    EXPECT_EQ(marks.marks[0].name, "");
    // The line end is no part of the name.
    EXPECT_EQ(marks.marks[1].name, "Bridge A");
    // Cut to 16 bytes on a character boundary.
    EXPECT_EQ(marks.marks[2].name, kanji.substr(0, 16));
    EXPECT_EQ(marks.marks[3].name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(marks.marks[4].time, (common::DateTimeRecord{9, 1, 5, 11, 0, 0}));
    EXPECT_EQ(marks.marks[4].kp, 16.5);

    // An odd byte count: the double-byte character that would be split is left out whole.
    marks = {};
    store::ReadKpMarkerText(Header("0") + "\n2009/01/05 10:40:00, 1.0,A" + kanji + "\n", marks);
    EXPECT_EQ(marks.marks[0].name, "A" + kanji.substr(0, 14));
}

TEST(KpMarkers, NumbersOutsideTheirRangesAreRefusedAndNamed) {
    struct Case {
        const char* offset;
        double want;
    } offsets[] = {{"nan", 0}, {"inf", 0}, {"-inf", 0}, {"1e19", 0}, {"1001", 0}, {"-1000.5", 0},
                   {"1000", 1000}, {"-1000", -1000}, {"12.5,LP", 12.5}};
    for (const Case& c : offsets) {
        SCOPED_TRACE(c.offset);
        store::KpLandmarks marks;
        std::vector<std::string> refused;
        const std::optional<double> offset = store::ReadKpMarkerText(Header(c.offset) + "\r\n", marks, &refused);
        ASSERT_TRUE(offset);
        EXPECT_EQ(*offset, c.want);
        EXPECT_EQ(refused.size(), c.want == 0 ? 1u : 0u);
    }
    // A mark whose KP is no number or beyond any road is skipped; the others stay in order.
    const std::string text = Header("0") + "\r\n2009/01/05 10:00:00,  1.000\r\n2009/01/05 10:01:00, nan,A\r\n"
                             "2009/01/05 10:02:00, 1e308\r\n2009/01/05 10:03:00, -inf\r\n"
                             "2009/01/05 10:04:00, 10000\r\n2009/01/05 10:05:00, -9999.999,B\r\n"
                             "2009/01/05 10:06:00,  2.000\r\n";
    store::KpLandmarks marks;
    std::vector<std::string> refused;
    store::ReadKpMarkerText(text, marks, &refused);
    ASSERT_EQ(marks.count, 3);
    EXPECT_EQ(marks.marks[0].kp, 1.0);
    EXPECT_EQ(marks.marks[1].kp, -9999.999);
    EXPECT_EQ(marks.marks[1].name, "B");
    EXPECT_EQ(marks.marks[2].kp, 2.0);
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_NE(refused[0].find("2009/01/05 10:01:00"), std::string::npos);
}

TEST(KpMarkers, EntriesBeyondTheCountAndTheLimit) {
    store::KpLandmarks marks;
    std::string many = Header("0");
    for (int i = 0; i < 300; ++i) many += "\n2009/01/05 10:00:00, " + std::to_string(i);
    store::ReadKpMarkerText(many, marks);
    EXPECT_EQ(marks.count, 256);
    EXPECT_EQ(marks.marks[255].kp, 255);

    // A shorter file leaves the later entries as they were; a header too short has no offset.
    EXPECT_FALSE(store::ReadKpMarkerText("short\n2009/01/05 10:00:00, 7.5", marks));
    EXPECT_EQ(marks.count, 1);
    EXPECT_EQ(marks.marks[0].kp, 7.5);
    EXPECT_EQ(marks.marks[1].kp, 1);
    EXPECT_FALSE(store::ReadKpMarkerText("", marks));
    EXPECT_EQ(marks.count, 0);
}

TEST(KpMarkers, TheMarkerFileIsFoundWithoutRegardToCase) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("090105102345.KP"), Header("0"));
    EXPECT_EQ(store::FindKpMarkerFile(dir.File("090105102345.DAT")), dir.File("090105102345.KP"));
    EXPECT_EQ(store::FindKpMarkerFile(dir.File("090105102345.dat")), dir.File("090105102345.KP"));
    EXPECT_FALSE(store::FindKpMarkerFile(dir.File("090105102346.DAT")));
    EXPECT_FALSE(store::FindKpMarkerFile(""));
}

}  // namespace
