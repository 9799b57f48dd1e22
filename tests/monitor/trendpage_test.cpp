// Trend monitor pages on a canvas of one pixel a unit: the three bands over the ten minutes of
// the trend ring, the curve broken at missing seconds and between the newest and the oldest
// second (without writing the ring), no curve for an empty graph range, and the values-only
// drawing that moves the cursor by exclusive or and adds the newest segment.

#include <QImage>

#include "monitor/monitorpages.h"
#include "settings/siterecord.h"
#include "store/liverecord.h"
#include "tests/monitor/monitortest.h"

namespace {

using monitortest::MonitorFixture;
using monitortest::Pal;

constexpr int kTrendPage = 3;  // the default layout's trend page: channels 2, 3, 4
constexpr int kBase0 = 117, kBase1 = 199, kBase2 = 281;

// The x of a ring column on the plot.
int ColumnX(int column) { return 77 + column * 542 / 600; }

class TrendPage : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        // Graph ranges of 0..80: a value is its height above the band's base.
        EditSite([](settings::SiteRecord& r) {
            for (int c : {2, 3, 4}) {
                r.channels[static_cast<std::size_t>(c)].scaleMax = 80;
                r.channels[static_cast<std::size_t>(c)].scaleMin = 0;
            }
        });
        OpenPass();
    }
    QRgb CursorColour() const { return (Pal(15) ^ Pal(2)) | 0xFF000000u; }
    bool CursorAt(int x) const { return At(x, 150) == CursorColour() && At(x, 40) == CursorColour(); }
    int CursorPixels() const {
        int n = 0;
        for (int x = 77; x < 618; ++x) n += At(x, 150) == CursorColour();
        return n;
    }
    // True when every x in [x1, x2) has a pixel of the curve colour between the rows.
    bool CurveCovers(int x1, int x2, int top, int bottom) const {
        for (int x = x1; x < x2; ++x)
            if (Count(QRect(x, top, 1, bottom - top + 1), 2) == 0) return false;
        return true;
    }
};

TEST_F(TrendPage, CurveBrokenAtMissingSeconds) {
    for (int j = 0; j < 300; ++j)
        if (j == 100)
            PutTrend(j, {});
        else
            PutTrend(j, {{2, 20}, {3, 40}});
    monitor::DrawMonitorPage(kTrendPage);
    // Band 0 at height 20, band 1 at height 40, both up to the newest second (column 299).
    EXPECT_TRUE(Is(ColumnX(50), kBase0 - 20, 2));
    EXPECT_TRUE(Is(ColumnX(200), kBase1 - 40, 2));
    // The missing second 100: no segment into it nor out of it.
    EXPECT_TRUE(Is(ColumnX(98), kBase0 - 20, 2));
    EXPECT_FALSE(Is(ColumnX(99), kBase0 - 20, 2));
    EXPECT_FALSE(Is(ColumnX(100), kBase0 - 20, 2));
    EXPECT_TRUE(Is(ColumnX(101), kBase0 - 20, 2));
    // Nothing after the newest second (the ring holds no older seconds yet), nothing in band 2.
    EXPECT_EQ(Count(QRect(ColumnX(300), 37, 617 - ColumnX(300), 245), 2), 0);
    EXPECT_EQ(Count(QRect(77, 201, 541, 80), 2), 0);
    // Scale labels, names and minute ticks.
    EXPECT_GT(Inked(QRect(20, 36, 56, 14), 15), 10);  // "    80"
    EXPECT_GT(Inked(QRect(8, 53, 64, 16), 15), 10);   // the name
    EXPECT_TRUE(Is(76 + 542 / 10, 283, 0));
    EXPECT_EQ(monitor::TrendCursor(kTrendPage), monitor::kNoCursor);
}

TEST_F(TrendPage, NewestAndOldestSecondsAreNotJoinedAndTheRingIsLeftAlone) {
    for (int j = 0; j < 600; ++j) PutTrend(j, {{2, 60}});
    for (int j = 0; j < 300; ++j) PutTrend(j, {{2, 20}});  // the ring wrapped: 300..599 are older
    monitor::DrawMonitorPage(kTrendPage);
    EXPECT_TRUE(Is(ColumnX(250), kBase0 - 20, 2));
    EXPECT_TRUE(Is(ColumnX(400), kBase0 - 60, 2));
    // No step from the newest (20) up to the oldest (60) at the wrap.
    EXPECT_EQ(Count(QRect(ColumnX(299), kBase0 - 59, 2, 38), 2), 0);
    store::TrendRing ring;
    store::CopyTrendRing(ring);
    EXPECT_EQ(ring.values[2][300], 60);
    EXPECT_EQ(ring.currentColumn, 299);
}

TEST_F(TrendPage, NoCurveWithoutAGraphRangeOrADirection) {
    EditSite([](settings::SiteRecord& r) {
        r.channels[3].scaleMax = r.channels[3].scaleMin = 50;  // an empty range
        r.channels[4].format = 7;                              // a direction on the 16 points
    });
    for (int j = 0; j < 60; ++j) PutTrend(j, {{2, 20}, {3, 50}, {4, j == 30 ? 400.0 : 90.0}});
    monitor::DrawMonitorPage(kTrendPage);
    EXPECT_TRUE(CurveCovers(ColumnX(0), ColumnX(59), kBase0 - 20, kBase0 - 20));
    EXPECT_EQ(Count(QRect(77, 119, 541, 80), 2), 0);
    // East (code 4) with labels from north (16): (4 + 15 - 16) mod 16 = 3 of 15 steps.
    const int east = kBase2 - 3 * 80 / 15;
    EXPECT_TRUE(Is(ColumnX(10), east, 2));
    EXPECT_FALSE(Is(ColumnX(29), east, 2));  // 400 degrees is no direction
    EXPECT_FALSE(Is(ColumnX(30), east, 2));
    EXPECT_TRUE(Is(ColumnX(31), east, 2));
}

TEST_F(TrendPage, ValuesOnlyDrawingMovesTheCursorAndAddsTheNewestSegment) {
    for (int j = 0; j < 10; ++j) PutTrend(j, {{2, 20}});
    monitor::DrawMonitorPage(kTrendPage);

    // After a full drawing the first repaint shows only the cursor.
    NextPass();
    monitor::UpdateMonitorPage(kTrendPage);
    const int x9 = 76 + 9 * 542 / 600;
    EXPECT_EQ(monitor::TrendCursor(kTrendPage), x9);
    EXPECT_TRUE(CursorAt(x9));
    EXPECT_EQ(CursorPixels(), 1);

    // Ten seconds later (the record fills the seconds between): the cursor moves and the
    // segment from the old cursor to the new one is drawn, with the live reading beside it.
    PutTrend(40, {{2, 60}});
    SetLive({{2, 60}});
    NextPass();
    monitor::UpdateMonitorPage(kTrendPage);
    const int x40 = 76 + 40 * 542 / 600;
    EXPECT_EQ(monitor::TrendCursor(kTrendPage), x40);
    EXPECT_TRUE(CursorAt(x40));
    EXPECT_EQ(CursorPixels(), 1);
    EXPECT_TRUE(Is(x9, 150, 15));  // the old cursor erased
    EXPECT_TRUE(Is(x9, kBase0 - 20, 2));
    EXPECT_TRUE(CurveCovers(x9, x40, kBase0 - 60, kBase0 - 20));
    EXPECT_GT(Inked(QRect(9, kBase0 - 48, 48, 14), 15), 10);  // "  60.0"
    EXPECT_EQ(Count(QRect(77, 119, x40 - 77, 161), 2), 0);    // the other bands have no values

    // The first second of a ten-minute window shows no cursor; the next shows it again
    // without a segment.
    PutTrend(0, {{2, 20}});
    NextPass();
    monitor::UpdateMonitorPage(kTrendPage);
    EXPECT_EQ(monitor::TrendCursor(kTrendPage), monitor::kNoCursor);
    EXPECT_EQ(CursorPixels(), 0);
    const QImage before = canvas.copy();
    PutTrend(1, {{2, 20}});
    NextPass();
    monitor::UpdateMonitorPage(kTrendPage);
    EXPECT_EQ(monitor::TrendCursor(kTrendPage), 76);
    for (int y = 0; y < 312; ++y)
        for (int x = 0; x < 624; ++x)
            if (x != 76) {
                ASSERT_EQ(canvas.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }

    // A full drawing forgets the cursor; a missing live value leaves no old reading standing.
    NextPass();
    monitor::DrawMonitorPage(kTrendPage);
    EXPECT_EQ(monitor::TrendCursor(kTrendPage), monitor::kNoCursor);
    PutTrend(2, {{2, 20}});
    NextPass();
    monitor::UpdateMonitorPage(kTrendPage);
    PutTrend(3, {{2, 30}});
    SetLive({{2, store::kMissing}});
    NextPass();
    monitor::UpdateMonitorPage(kTrendPage);
    EXPECT_EQ(Inked(QRect(9, kBase0 - 48, 48, 14), 15), 0);
}

}  // namespace
