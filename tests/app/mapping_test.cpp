// The numbers of the view's mappings: the print viewports per content kind and print scale,
// the printer resolution, Windows' isotropic rule and the start-up month file names.

#include <gtest/gtest.h>

#include "app/printmapping.h"
#include "app/viewcreation.h"
#include "common/devicecontext.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "tests/support/fakes.h"

namespace {

// One expected print viewport. drawJob takes kJob and kMode constants alike, since
// PrintViewportFor accepts both through one parameter; kind serves only to name the row in a
// failure message.
struct ViewportCase {
    const char* kind;
    int drawJob;
    int scaleAlt;
    int width, height, originX, originY;
};

// Widths in the table are whole hundreds and heights are three quarters of them, e.g. 4400 x 3300,
// so the prints keep the 4:3 shape. scaleAlt 1 enlarges the extent but leaves the origin alone:
// the monitor grows from 6600 to 8400 wide and stays at -100, -140.
TEST(PrintViewport, At600DpiForEveryContentKindAndBothScales) {
    const ViewportCase cases[] = {
        {"daily report", common::kJobDailyReport, 0, 4400, 3300, -100, -60},
        {"monthly report", common::kJobMonthlyReport, 0, 4400, 3300, -100, -60},
        {"annual report", common::kJobAnnualReport, 0, 4400, 3300, -100, -60},
        {"site print", common::kJobSitePrint, 0, 4400, 3300, -100, -60},
        {"data list", common::kModeDataList, 0, 4400, 3300, -100, -40},
        {"time graph", common::kModeTimeGraph, 0, 1300, 975, -200, -500},
        {"KP graph", common::kModeKpGraph, 0, 1300, 975, -200, -500},
        {"still picture", common::kModeStillPrint, 0, 8200, 6150, -50, -50},
        {"monitor", common::kModeMonitor, 0, 6600, 4950, -100, -140},
        {"zoom graph", common::kModeZoomGraph, 0, 6600, 4950, -100, -140},
        {"daily report alt", common::kJobDailyReport, 1, 5400, 4050, -100, -60},
        {"data list alt", common::kModeDataList, 1, 5400, 4050, -100, -40},
        {"time graph alt", common::kModeTimeGraph, 1, 1600, 1200, -200, -500},
        {"KP graph alt", common::kModeKpGraph, 1, 1600, 1200, -200, -500},
        {"still picture alt", common::kModeStillPrint, 1, 10100, 7575, -50, -50},
        {"monitor alt", common::kModeMonitor, 1, 8400, 6300, -100, -140},
    };
    // EXPECT rather than ASSERT lets one run report each wrong number of each row.
    for (const ViewportCase& c : cases) {
        app::PrintViewport v = app::PrintViewportFor(c.drawJob, 600, c.scaleAlt);
        EXPECT_EQ(v.width, c.width) << c.kind;
        EXPECT_EQ(v.height, c.height) << c.kind;
        EXPECT_EQ(v.originX, c.originX) << c.kind;
        EXPECT_EQ(v.originY, c.originY) << c.kind;
    }
}

// A resolution of zero or below falls back to 600, while a positive one such as 300 passes
// unchanged.
TEST(PrintViewport, ResolutionZeroPrintsAt600Dpi) {
    EXPECT_EQ(app::EffectivePrinterDpi(0), 600);
    EXPECT_EQ(app::EffectivePrinterDpi(-5), 600);
    EXPECT_EQ(app::EffectivePrinterDpi(300), 300);
    // 300 dpi truncates before scaling up: trunc(300 * 0.8 * 0.092) = 22.
    EXPECT_EQ(app::PrintViewportFor(common::kJobDailyReport, 300, 0).width, 2200);
}

// The smaller of the two viewport/window ratios applies to both axes. For 3500 x 2100 in 1016 x
// 508 the ratios are about 0.290 and 0.242, so x becomes 3500 * 508 / 2100 = 846.7, rounded to
// 847, and y stays 508.
TEST(ViewMapping, IsotropicNarrowsTheAxisWithTheLargerScale) {
    struct Case {
        int wx, wy, vx, vy, expectX, expectY;
    } cases[] = {
        {3500, 2100, 1016, 508, 847, 508},   // the graph screen in the 1028 x 608 frame
        {1248, 624, 1016, 508, 1016, 508},   // the monitor's 2 x 2 grid: scales equal
        {1248, 624, 1016, 800, 1016, 508},   // taller viewport: y narrowed
        {800, 600, 4400, 3300, 4400, 3300},  // print pass
        {800, 600, 4400, -3300, 4400, -3300},  // the sign is kept
        {1000, 1, 1, 1000, 1, 1},              // never shrunk to 0
    };
    for (const Case& c : cases) {
        common::ViewMapping m;
        // The mode must be set before the extents, because text mode refuses them. The window
        // extent then precedes the viewport extent, the order Windows asks for in isotropic mode.
        m.SetMapMode(common::MapMode::Isotropic);
        ASSERT_TRUE(m.SetWindowExt(c.wx, c.wy));
        ASSERT_TRUE(m.SetViewportExt(c.vx, c.vy));
        EXPECT_EQ(m.viewportExt(), QPoint(c.expectX, c.expectY)) << c.wx << "x" << c.wy << " " << c.vx << "x" << c.vy;
    }
}

// Each axis keeps its own ratio: x doubles (1248 / 624) and y stays 1:1 (312 / 312).
TEST(ViewMapping, AnisotropicKeepsBothAxesAndMapsWithOrigins) {
    common::ViewMapping m;
    m.SetMapMode(common::MapMode::Anisotropic);
    m.SetWindowExt(624, 312);
    m.SetViewportExt(1248, 312);
    EXPECT_EQ(m.LogicalToDevice({624, 312}), QPoint(1248, 312));
    m.SetWindowOrg(-100, -140);
    // The window origin is subtracted before scaling: x = (0 + 100) * 2 = 200, y = (0 + 140) * 1 =
    // 140. DeviceToLogical has to undo this, and Transform has to give a painter the same result.
    EXPECT_EQ(m.LogicalToDevice({0, 0}), QPoint(200, 140));
    EXPECT_EQ(m.DeviceToLogical({200, 140}), QPoint(0, 0));
    EXPECT_EQ(m.Transform().map(QPointF(0, 0)), QPointF(200, 140));
    // A zero extent is refused and the mapping stays as it was.
    EXPECT_FALSE(m.SetViewportExt(0, 0));
    EXPECT_EQ(m.viewportExt(), QPoint(1248, 312));
}

// A new mapping starts in text mode, as no mode is set here. The extent is refused with false, but
// the origin still shifts points one to one.
TEST(ViewMapping, TextModeIgnoresExtents) {
    common::ViewMapping m;
    EXPECT_FALSE(m.SetWindowExt(800, 600));
    m.SetWindowOrg(10, 20);
    EXPECT_EQ(m.LogicalToDevice({10, 20}), QPoint(0, 0));
}

// Mode 1 expects the current month and the one before; mode 2 starts a month earlier. January 2000
// in mode 2 thus gives 9912 and 9911, the year being written with two digits.
struct MonthCase {
    int year, month, mode;
    const char* first;
    const char* second;
};

TEST(StartupMonthFiles, NamesForBothMonthModesAcrossTheYearEnd) {
    testsupport::TempDir dir;
    // Needed by the relative paths at the end of the test, which resolve against this directory;
    // the absolute /data/site in the table is used as given.
    common::SetProgramDir(dir.path());
    const MonthCase cases[] = {
        {2010, 3, 1, "1003.DAT", "1002.DAT"}, {2010, 3, 2, "1002.DAT", "1001.DAT"},
        {2011, 1, 1, "1101.DAT", "1012.DAT"}, {2011, 1, 2, "1012.DAT", "1011.DAT"},
        {2011, 2, 2, "1101.DAT", "1012.DAT"}, {2000, 1, 2, "9912.DAT", "9911.DAT"},
        {2010, 12, 1, "1012.DAT", "1011.DAT"},
    };
    for (const MonthCase& c : cases) {
        common::DateTimeRecord now;
        now.year = static_cast<std::int16_t>(c.year);
        now.month = static_cast<std::int16_t>(c.month);
        now.day = 15;
        auto names = app::StartupMonthFileNames(now, c.mode, "/data/site");
        EXPECT_EQ(names[0], std::string("/data/site/") + c.first) << c.year << "-" << c.month << " mode " << c.mode;
        EXPECT_EQ(names[1], std::string("/data/site/") + c.second) << c.year << "-" << c.month << " mode " << c.mode;
    }
    // A relative or empty data directory lies in the program directory; Windows separators pass.
    common::DateTimeRecord now{2010, 3, 15, 0, 0, 0};
    EXPECT_EQ(app::StartupMonthFileNames(now, 1, "")[0], dir.File("1003.DAT"));
    // The trailing separator must not produce a doubled slash before the file name.
    EXPECT_EQ(app::StartupMonthFileNames(now, 1, "data\\a\\")[0], dir.File("data/a/1003.DAT"));
}

}  // namespace
