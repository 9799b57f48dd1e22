// Numeric monitor pages on a canvas of one pixel a unit: the panels where the layout puts
// them, the values in their seven-segment cells, the alarm frame against the limits of
// "alm.dat", blank cells for a missing value, compass letters and arrows of the direction
// channels, and the wind rose.

#include <QImage>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "live/derived.h"
#include "monitor/monitorpages.h"
#include "settings/sitefile.h"
#include "store/liverecord.h"
#include "tests/monitor/monitortest.h"
#include "tests/support/fakes.h"

namespace {

using monitortest::CellX;
using monitortest::MonitorFixture;
using monitortest::PanelX;
using monitortest::PanelY;

constexpr double kMissing = store::kMissing;

class NumericPage : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        OpenPass();
    }
    // The alarm frame of the panel at (x, y): the colour of its four sides, -1 when they differ.
    int AlarmFrame(int x, int y) const {
        for (int colour : {10, 15})
            if (Is(x + 2, y + 24, colour) && Is(x + 150, y + 2, colour) && Is(x + 294, y + 24, colour) &&
                Is(x + 150, y + 46, colour))
                return colour;
        return -1;
    }
    // Pixels of colour 2 (lit segments and letters) in the three letter cells of a panel.
    int LetterPixels(int x, int y) const { return Count(QRect(CellX(x, 3), y + 14, 72, 25), 2); }
};

// "alm.dat": a 280-byte header, then per channel eight 32-bit fields (upper 1 flag, value,
// lower 1 flag, value, upper 2 flag, value, lower 2 flag, value).
std::string AlarmFile(int channel, std::array<std::int32_t, 8> fields) {
    std::string image(live::kAlarmFileBytes, '\0');
    for (std::size_t k = 0; k < 8; ++k)
        for (std::size_t b = 0; b < 4; ++b)
            image[live::kAlarmHeaderBytes + 32 * static_cast<std::size_t>(channel) + 4 * k + b] =
                static_cast<char>((static_cast<std::uint32_t>(fields[k]) >> (8 * b)) & 0xFF);
    return image;
}

TEST_F(NumericPage, ValuesInTheirPanels) {
    SetLive({{1, 12.3}, {2, -5.25}, {3, 87.4}, {5, 150}, {6, 7}});
    monitor::DrawMonitorPage(0);
    // Page 0 of the default layout: channel 0 as the rose over rows 0..3 of the left column,
    // channel 1 below it, channels 2..6 down the right column.
    EXPECT_EQ(ReadDigits(PanelX(0), PanelY(4)), "  12.3");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "  -5.3");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(1)), "  87.4");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(2)), "      ");  // missing
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(3)), "   150");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(4)), "     7");
    // The page, a panel with its bevel and screw heads, the label on the panel colour.
    EXPECT_TRUE(Is(4, 4, 13));
    EXPECT_TRUE(Is(PanelX(1) + 40, PanelY(0) + 5, 15));
    EXPECT_TRUE(Is(PanelX(1) + 100, PanelY(0), 7));
    EXPECT_TRUE(Is(PanelX(1) + 100, PanelY(0) + 48, 8));
    EXPECT_TRUE(Is(PanelX(1) + 8, PanelY(0) + 8, 0));
    EXPECT_GT(Inked(QRect(PanelX(1) + 16, PanelY(0) + 16, 32, 16), 15), 40);

    // Once a second only the values change.
    SetLive({{1, 0.5}, {2, 21.0}, {3, kMissing}, {5, 8}, {6, 60}});
    NextPass();
    monitor::UpdateMonitorPage(0);
    EXPECT_EQ(ReadDigits(PanelX(0), PanelY(4)), "   0.5");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "  21.0");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(1)), "      ");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(3)), "     8");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(4)), "    60");
}

TEST_F(NumericPage, ValuesOnlyDrawingLeavesLabelsAndFramesAlone) {
    SetLive({{2, 1.0}});
    monitor::DrawMonitorPage(0);
    // Marks where names, units, bevels and the rose scale are: a repaint of them would show.
    const QRect marks[] = {{PanelX(1) + 16, PanelY(0) + 16, 30, 14}, {PanelX(1) + 232, PanelY(0) + 16, 30, 14},
                           {PanelX(1) + 100, PanelY(0), 10, 1}, {PanelX(0) + 16, PanelY(0) + 16, 30, 14}};
    for (const QRect& r : marks) painter->fillRect(r, Qt::green);
    SetLive({{2, 2.0}});
    NextPass();
    monitor::UpdateMonitorPage(0);
    for (const QRect& r : marks) EXPECT_EQ(At(r.left(), r.top()), qRgb(0, 255, 0)) << r.left() << "," << r.top();
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "   2.0");
}

TEST_F(NumericPage, AlarmFrameWhenAValuePassesItsLimit) {
    // Channel 2 (air temperature, one decimal: the file holds tenths): above 30.0 or below -10.0.
    testsupport::WriteFileBytes(dir.File("alm.dat"), AlarmFile(2, {1, 300, 1, -100, 0, 0, 0, 0}));
    ASSERT_EQ(live::LoadAlarmLimits(), 0);
    const int x = PanelX(1), y = PanelY(0);
    SetLive({{2, 20}, {3, 1e6}});  // channel 3 has no limits
    monitor::DrawMonitorPage(0);
    EXPECT_EQ(AlarmFrame(x, y), 15);
    EXPECT_EQ(AlarmFrame(PanelX(1), PanelY(1)), 15);
    const struct {
        double value;
        int frame;
    } cases[] = {{30.0, 15}, {30.1, 10}, {25, 15}, {-10.0, 15}, {-10.1, 10}, {kMissing, 15}, {-50, 10}, {0, 15}};
    for (const auto& c : cases) {
        SetLive({{2, c.value}});
        NextPass();
        monitor::UpdateMonitorPage(0);
        EXPECT_EQ(AlarmFrame(x, y), c.frame) << c.value;
    }
}

TEST_F(NumericPage, MissingValueShowsBlankCells) {
    SetLive({{1, 88.8}});
    monitor::DrawMonitorPage(0);
    ASSERT_EQ(ReadDigits(PanelX(0), PanelY(4)), "  88.8");
    for (double missing : {kMissing, std::numeric_limits<double>::quiet_NaN()}) {
        SetLive({{1, missing}});
        NextPass();
        monitor::UpdateMonitorPage(0);
        EXPECT_EQ(ReadDigits(PanelX(0), PanelY(4)), "      ") << missing;
        SetLive({{1, 88.8}});
        NextPass();
        monitor::UpdateMonitorPage(0);
    }
}

TEST_F(NumericPage, NumberTooWideForTheCellsIsNeverShownCut) {
    // Channel 1 shows one decimal. A point that moves leaves no digit behind.
    const struct {
        double value;
        const char* cells;
    } cases[] = {{12.5, "  12.5"}, {12345.6, "12345."}, {-1234.5, "-1234."}, {12.5, "  12.5"},
                 {123456.7, "123456"}, {1234567.8, "      "}, {-12345.6, "-12345"}, {3.25, "   3.3"}};
    SetLive({{1, 0}});
    monitor::DrawMonitorPage(0);
    for (const auto& c : cases) {
        SetLive({{1, c.value}});
        NextPass();
        monitor::UpdateMonitorPage(0);
        EXPECT_EQ(ReadDigits(PanelX(0), PanelY(4)), c.cells) << c.value;
    }
}

TEST(PanelText, SixCharactersWithoutACutNumber) {
    const struct {
        double value;
        int format;
        const char* text;
    } cases[] = {
        {1.2349999, 3, "  1.24"}, {930, 8, " 09:30"},  {11.25, 7, "   NNE"}, {-32767, 2, "      "},
        {1.5, 6, "1.5000"},       {0.25, 6, "0.2500"}, {-0.5, 6, "-0.500"}, {1234.56, 3, "1234.5"},
        {123456, 1, "123456"},    {1234567, 1, "      "}, {-123456, 0, "      "}, {12345678, 1, "      "},
        {400, 7, "      "},       {std::numeric_limits<double>::quiet_NaN(), 2, "      "},
        {std::numeric_limits<double>::infinity(), 1, "      "},
    };
    for (const auto& c : cases) EXPECT_EQ(monitor::PanelText(c.value, c.format), c.text) << c.value << " f" << c.format;
}

TEST_F(NumericPage, DirectionChannelShowsLettersAndArrow) {
    // Page 1 of the default layout: channels 7..16; channel 9 (a direction) in row 2 on the left.
    NameChannels({{9, "風向計"}});
    const int x = PanelX(0), y = PanelY(2), ax = x + 262, ay = y + 24;
    SetLive({{9, 22.5}});
    monitor::DrawMonitorPage(1);
    // "NNE": two equal letters and a third.
    EXPECT_GT(LetterPixels(x, y), 60);
    EXPECT_EQ(Cell(CellX(x, 3), y + 14), Cell(CellX(x, 4), y + 14));
    EXPECT_NE(Cell(CellX(x, 4), y + 14), Cell(CellX(x, 5), y + 14));
    // The arrow turned by 22.5 degrees on its disc.
    EXPECT_TRUE(Is(ax + 4, ay - 10, 2));
    EXPECT_TRUE(Is(ax, ay - 10, 5));
    EXPECT_TRUE(Is(ax + 15, ay, 5));

    const QImage nne = Cell(CellX(x, 5), y + 14);
    SetLive({{9, 90}});
    NextPass();
    monitor::UpdateMonitorPage(1);
    EXPECT_EQ(Cell(CellX(x, 5), y + 14), nne);  // "  E": the last letter is still E
    EXPECT_EQ(Count(QRect(CellX(x, 3), y + 14, 48, 25), 2), 0);
    EXPECT_TRUE(Is(ax + 10, ay, 2));
    EXPECT_TRUE(Is(ax, ay - 10, 5));

    // Missing, and a direction outside 0..360: blank cells and a north arrow.
    for (double v : {kMissing, 400.0, -3.0}) {
        SetLive({{9, 22.5}});
        NextPass();
        monitor::UpdateMonitorPage(1);
        SetLive({{9, v}});
        NextPass();
        monitor::UpdateMonitorPage(1);
        EXPECT_EQ(LetterPixels(x, y), 0) << v;
        EXPECT_TRUE(Is(ax, ay - 10, 2)) << v;
        EXPECT_TRUE(Is(ax + 4, ay - 10, 5)) << v;
    }
}

TEST_F(NumericPage, ArrowOnlyForTheDirectionRoles) {
    // Channel 9 is named "瞬風向" by default: no role, no arrow.
    SetLive({{9, 22.5}});
    monitor::DrawMonitorPage(1);
    EXPECT_TRUE(Is(PanelX(0) + 262, PanelY(2) + 24, 15));
    for (const char* role : {"車方位", "風向", "風向計"}) {
        NameChannels({{9, role}});
        NextPass();
        monitor::DrawMonitorPage(1);
        EXPECT_TRUE(Is(PanelX(0) + 262 + 15, PanelY(2) + 24, 5)) << role;
        NameChannels({{9, "瞬風向"}});
    }
}

class WindRose : public NumericPage {
protected:
    // The rose of page 0 (channel 0 in the first row on the left).
    static constexpr int cx = 8 + 148, cy = 16 + 110;
    QRect NumberBox() const { return QRect(cx + 96, cy - 97, 26, 14); }
    QRect DegreeBox() const { return QRect(8 + 272, 16 + 16, 16, 16); }
    int Black(const QRect& r) const { return Inked(r, 15); }
};

TEST_F(WindRose, TriangleNumberAndDots) {
    NameChannels({{13, "車方位"}, {14, "風向計"}});
    SetLive({{0, 90}, {13, 90}, {14, 90}});
    monitor::DrawMonitorPage(0);
    EXPECT_TRUE(Is(cx + 40, cy, 2));     // the wind from the east
    EXPECT_TRUE(Is(cx, cy - 40, 14));
    EXPECT_TRUE(Is(cx + 57, cy, 1));     // the vehicle heads east
    EXPECT_TRUE(Is(cx, cy - 53, 2));     // the meter: heading + 90 + 180
    EXPECT_GT(Black(NumberBox()), 10);   // " 90"
    EXPECT_GT(Black(DegreeBox()), 0);
    EXPECT_TRUE(Is(cx, cy - 73, 14));    // the ring of the scale

    SetLive({{0, 0}, {13, kMissing}, {14, 90}});
    NextPass();
    monitor::UpdateMonitorPage(0);
    EXPECT_TRUE(Is(cx, cy - 40, 2));
    EXPECT_TRUE(Is(cx + 40, cy, 14));
    EXPECT_EQ(Count(QRect(cx + 54, cy - 3, 7, 7), 1), 0);  // no heading: it counts as north
    EXPECT_TRUE(Is(cx - 53, cy, 2));                      // 0 + 90 + 180

    for (double missing : {kMissing, 360.5, -1.0}) {
        SetLive({{0, missing}});
        NextPass();
        monitor::UpdateMonitorPage(0);
        EXPECT_EQ(Count(QRect(cx - 50, cy - 50, 101, 101), 2), 0) << missing;
        EXPECT_EQ(Black(NumberBox()), 0) << missing;
    }
}

TEST_F(WindRose, OldTerminalShowsNeitherDegreeSignNorNumber) {
    EditSite([](settings::SiteRecord& r) { r.settings.oldTerminal = 1; });
    SetLive({{0, 90}});
    monitor::DrawMonitorPage(0);
    EXPECT_TRUE(Is(cx + 40, cy, 2));
    EXPECT_EQ(Black(DegreeBox()), 0);
    EXPECT_EQ(Black(NumberBox()), 0);
}

TEST_F(NumericPage, LayoutRulesAndChannelsOutsideTheTable) {
    EditSite([](settings::SiteRecord& r) {
        auto& p = r.settings.monitorLayout.panel[2];
        // Left: a channel outside the table, an empty slot, channel 0 in row 2 (a panel).
        p = {40, -1, 0, -7, 2,
             // Right: channel 0 in row 1 is a rose over rows 1..4; the rows below it are skipped.
             3, 0, 4, 5, 6};
        r.settings.monitorLayout.pageKind[2] = 0;
    });
    SetLive({{0, 180}, {2, 1}, {3, 2}, {4, 3}});
    monitor::DrawMonitorPage(2);
    EXPECT_TRUE(Is(PanelX(0) + 150, PanelY(0) + 24, 13));  // nothing for 40
    EXPECT_TRUE(Is(PanelX(0) + 150, PanelY(1) + 24, 13));
    EXPECT_TRUE(Is(PanelX(0) + 150, PanelY(3) + 24, 13));  // nothing for -7
    EXPECT_GT(LetterPixels(PanelX(0), PanelY(2)), 30);    // channel 0 as "  S"
    EXPECT_EQ(ReadDigits(PanelX(0), PanelY(4)), "   1.0");
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "   2.0");
    // The rose of the right column: its ring where rows 2..4 would have had panels.
    const int cx = PanelX(1) + 148, cy = PanelY(1) + 110;
    EXPECT_TRUE(Is(cx, cy + 73, 14));
    EXPECT_TRUE(Is(cx, cy + 40, 2));  // the wind from the south
    NextPass();
    monitor::UpdateMonitorPage(2);
    EXPECT_TRUE(Is(cx, cy + 73, 14));
    EXPECT_TRUE(Is(PanelX(0) + 150, PanelY(0) + 24, 13));
}

}  // namespace
