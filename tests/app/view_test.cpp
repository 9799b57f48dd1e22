// The view: creation sequence, the redraw request, the draw dispatcher and its mappings, the
// persistent canvas, and printing to a PDF file and in the preview.

#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <vector>

#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "common/devicecontext.h"
#include "common/displaystate.h"
#include "tests/app/apptest.h"
#include "tests/app/pdfprint.h"

namespace {

using apptest::ShellTest;
using common::Display;

// Drives one real view of a fixed size through its timer ticks and paints. Drawing is replaced by
// hooks that count calls and record the mapping they were given, so the tests check when the view
// draws and at what scale rather than what a display looks like.
class ViewTest : public ShellTest {
protected:
    // The base fixture has to be up before the view is created. The size of 1016 x 508 has the
    // same 2:1 shape as the 624 x 312 logical units, and the viewport numbers expected in the
    // screen tests follow from it, so changing it means recalculating them.
    void SetUp() override {
        ShellTest::SetUp();
        view = std::make_unique<app::CZelView>();
        ASSERT_EQ(view->OnCreate(), 0);
        view->resize(1016, 508);
        view->show();
        ProcessEvents();
    }
    // The tests' hooks capture their own locals by reference, and those are gone by now, so the
    // view is destroyed before the base teardown runs.
    void TearDown() override {
        view.reset();
        ShellTest::TearDown();
    }
    // Counts the full draws of a display and keeps the mapping each one saw.
    void CountDraws(int mode) {
        // Drawers are looked up by display mode, but all of them add to the same counter, so a
        // test that registers two modes sees the sum. The black square covers 100 x 100 logical
        // units and gives the tests a known colour to look for on the canvas.
        app::EditHooks().screenDrawers[mode] = [this](common::DeviceContext& dc) {
            ++draws;
            seen = dc.mapping;
            dc.painter->fillRect(QRect(0, 0, 100, 100), Qt::black);
        };
    }
    // Delivers what Qt has queued first, then has the view carry out a paint it still owes, so a
    // test can check the result on the next line.
    void Paint() {
        ProcessEvents();
        view->PaintPending();
    }

    std::unique_ptr<app::CZelView> view;
    int draws = 0;
    // Holds the mapping of the latest full draw only; each further draw overwrites it.
    common::ViewMapping seen;
};

// Follows a redraw request through its stages: raised by any number of callers, turned into a full
// draw request by one timer tick, and drawn once after the next.
TEST_F(ViewTest, RedrawRequestsCoalesceIntoOnePaint) {
    common::SetDisplay(common::kModeZoomGraph);
    CountDraws(common::kModeZoomGraph);
    Paint();
    // The display's first paint may already have drawn, so the counts below are taken relative to
    // this point.
    const int before = draws;
    view->OnTimer();
    Paint();
    EXPECT_EQ(draws, before);  // nothing while clear
    for (int i = 0; i < 3; ++i) common::RaiseRequest(Display().redrawRequest);
    // This tick only moves the request on to drawRequest; the drawing is checked after the second
    // tick and its paint.
    view->OnTimer();
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);
    view->OnTimer();
    Paint();
    EXPECT_EQ(draws, before + 1);
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawRest);
    // An expose only copies the canvas: no drawing runs again and the picture stays.
    view->repaint();
    EXPECT_EQ(draws, before + 1);
    // The square is 100 units wide at 1016 / 624 = 1.63 pixels a unit, about 163 pixels, so pixel
    // (10, 10) lies well inside it.
    EXPECT_EQ(view->canvas().pixel(10, 10), qRgb(0, 0, 0));
    // The scale-to-fit mapping of the screen: 624 x 312 units onto the view.
    EXPECT_EQ(seen.windowExt(), QPoint(624, 312));
    EXPECT_EQ(seen.viewportExt(), QPoint(1016, 508));
}

// A paint with a partial request goes to the drawer registered for that kind and leaves the
// display's full drawer alone. Each kind, including the one that draws nothing, must end in
// kDrawRest, or the same partial drawing would be asked for again.
TEST_F(ViewTest, PartialPaintsDrawOnlyTheCursorOrTheBand) {
    common::SetDisplay(common::kModeZoomGraph);
    CountDraws(common::kModeZoomGraph);
    Paint();
    const int before = draws;
    std::vector<std::pair<int, QPoint>> partial;
    for (int kind : {common::kDrawGraphCursor, common::kDrawBeginBand, common::kDrawDragBand})
        app::EditHooks().requestDrawers[kind] = [&partial, kind](common::DeviceContext&, int x, int y) {
            partial.emplace_back(kind, QPoint(x, y));
        };
    // The partial drawers receive this point as their x and y.
    Display().mousePoint = {200, 100};
    // kDrawNothing has no drawer here, which is why four requests give three entries in the list
    // below.
    for (int kind : {common::kDrawGraphCursor, common::kDrawBeginBand, common::kDrawDragBand, common::kDrawNothing}) {
        Display().drawRequest.store(static_cast<std::int16_t>(kind));
        view->Invalidate(false);
        Paint();
        EXPECT_EQ(Display().drawRequest.load(), common::kDrawRest);
    }
    EXPECT_EQ(draws, before);
    ASSERT_EQ(partial.size(), 3u);
    // The plain numbers 1 and 4 also pin the values of kDrawGraphCursor and kDrawDragBand.
    EXPECT_EQ(partial[0], std::make_pair(1, QPoint(200, 100)));
    EXPECT_EQ(partial[2].first, 4);
}

// The time graph leaves a scale behind that other displays can't use. The first paint after
// leaving it is spent on restoring 624 x 312, and only the second one draws the new display.
TEST_F(ViewTest, LeavingTheTimeGraphFirstRestoresTheScale) {
    common::SetDisplay(common::kModeTimeGraph);
    CountDraws(common::kModeTimeGraph);
    view->SetScaleToFitSize(QSize(4896, 2440));
    Display().scaleResetPending = 1;
    view->Invalidate(true);
    Paint();
    EXPECT_EQ(draws, 1);
    // The graph's screen pass: isotropic 3500 x 2100 into the remembered frame less its bars.
    EXPECT_EQ(seen.mode(), common::MapMode::Isotropic);
    EXPECT_EQ(seen.windowExt(), QPoint(3500, 2100));
    // The height is the tighter side: 508 / 2100 = 0.242 pixels a unit, and 3500 units at that
    // scale are 847 pixels, less than the 1016 available.
    EXPECT_EQ(seen.viewportExt(), QPoint(847, 508));

    common::SetDisplay(common::kModeZoomGraph);
    CountDraws(common::kModeZoomGraph);
    Display().drawRequest.store(common::kDrawFull);
    view->Invalidate(true);
    Paint();
    EXPECT_EQ(draws, 1);  // this paint only set the scale back
    EXPECT_EQ(view->logicalSize(), QSize(624, 312));
    EXPECT_EQ(Display().scaleResetPending, 0);
    // The full request must survive the paint that only reset the scale; if it were used up there,
    // the next paint would have nothing to draw.
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);
    view->Invalidate(true);
    Paint();
    EXPECT_EQ(draws, 2);
}

TEST_F(ViewTest, AllFourMonitorPagesAsAGrid) {
    // Page number 4 selects the overview of pages 0 to 3.
    int page = 4;
    std::vector<std::pair<int, QPoint>> drawn;
    app::EditHooks().monitorPage = [&] { return page; };
    app::EditHooks().drawMonitorPage = [&](int p) {
        // The hook is given only a page number, so a page drawer has to fetch its context from
        // CurrentDeviceContext, which is set just while a pass runs.
        common::DeviceContext* dc = common::CurrentDeviceContext();
        ASSERT_NE(dc, nullptr);
        drawn.emplace_back(p, dc->mapping.windowOrg());
        // Twice 624 x 312, so that two pages fit side by side and two below each other.
        EXPECT_EQ(dc->mapping.windowExt(), QPoint(1248, 624));
        EXPECT_EQ(dc->mapping.viewportExt(), QPoint(1016, 508));
    };
    common::SetDisplay(common::kModeMonitor);
    Display().drawRequest.store(common::kDrawFull);
    view->Invalidate(true);
    Paint();
    // A negative window origin moves a page right and down. Page 3 with (-624, -312) starts at 624
    // x 1016 / 1248 = 508 and 312 x 508 / 624 = 254, the middle of the view.
    const std::vector<std::pair<int, QPoint>> grid = {
        {0, {0, 0}}, {1, {-624, 0}}, {2, {0, -312}}, {3, {-624, -312}}};
    EXPECT_EQ(drawn, grid);
    EXPECT_EQ(common::CurrentDeviceContext(), nullptr);  // only within a pass
}

// An erased background has lost the page's fixed parts, so the whole page is drawn before the
// values are updated. Without an erase the canvas still holds them and the values alone are
// enough.
TEST_F(ViewTest, ValuesOnlyRepaintDrawsTheWholePageOnlyAfterAnErase) {
    int pages = 0, updates = 0;
    app::EditHooks().monitorPage = [] { return 2; };
    app::EditHooks().drawMonitorPage = [&](int) {
        ++pages;
        common::CurrentDeviceContext()->painter->fillRect(QRect(0, 0, 624, 312), QColor(176, 176, 176));
    };
    app::EditHooks().updateMonitorPage = [&](int p) {
        EXPECT_EQ(p, 2);
        ++updates;
    };
    common::SetDisplay(common::kModeMonitor);
    ASSERT_TRUE(common::StepToMonitorValues());
    view->Invalidate(true);
    Paint();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Display().displayMode.load(), common::kModeMonitor);
    // The paint has set the mode back to kModeMonitor, so each values-only repaint needs its own
    // step.
    ASSERT_TRUE(common::StepToMonitorValues());
    view->Invalidate(false);
    Paint();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(updates, 2);
}

// Replaces four creation steps by recorders and the file loading by a stub, then creates two
// further views: one that finds the second month file and one that finds neither.
TEST_F(ViewTest, CreationRunsItsStepsInOrderAndLoadsTheMonthFile) {
    std::vector<std::string> order;
    // SetViewCreationStep finds a step by its name and reports whether it exists; an unknown name
    // is refused, as checked below.
    for (const char* name : {"LoadSiteList", "LoadSystemSettings", "LoadSiteFile", "LoadGraphModes"})
        ASSERT_TRUE(app::SetViewCreationStep(name, [&order, name] { order.push_back(name); }));
    EXPECT_FALSE(app::SetViewCreationStep("NoSuchStep", [] {}));
    std::vector<std::string> tried;
    int finished = 0;
    app::EditHooks().monthMode = [] { return 2; };
    app::EditHooks().dataDirectory = [this] { return dir.path(); };
    app::EditHooks().loadDataFile = [&](const std::string& name, int mode) {
        EXPECT_EQ(mode, 1);
        tried.push_back(name);
        // The first file fails and the second loads, so the search must go on after one failure
        // and stop at the first success.
        return tried.size() == 2 ? 0 : -1;
    };
    app::EditHooks().finishDataLoad = [&](int) { ++finished; };
    // A call during creation would add "security" to the list, so the exact comparison below also
    // shows that OnCreate does not ask this hook here.
    app::EditHooks().securityReleased = [&] {
        order.push_back("security");
        return true;
    };
    app::CZelView second;
    ASSERT_EQ(second.OnCreate(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"LoadSiteList", "LoadSystemSettings", "LoadSiteFile", "LoadGraphModes"}));
    common::DateTimeRecord now;
    common::GetNowRecord(now);
    EXPECT_EQ(tried, (std::vector<std::string>{app::StartupMonthFileNames(now, 2, dir.path())[0],
                                               app::StartupMonthFileNames(now, 2, dir.path())[1]}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(second.logicalSize(), QSize(624, 312));
    EXPECT_TRUE(second.timer().isActive());

    // Both months missing: no data, no message, creation goes on.
    tried.clear();
    app::EditHooks().loadDataFile = [&](const std::string& name, int) {
        tried.push_back(name);
        return -1;
    };
    app::CZelView third;
    EXPECT_EQ(third.OnCreate(), 0);
    EXPECT_EQ(tried.size(), 2u);
    // Still 1 from the second view: finishDataLoad runs only after a file was loaded.
    EXPECT_EQ(finished, 1);
}

// Printing: a fixture that prints to a PDF file through the print dialog seam.
class PrintTest : public ViewTest {
protected:
    // Every print test starts with an accepted print dialog and a PDF file as its target; tests
    // that need another outcome replace the handler or the file name afterwards. With the dpi hook
    // answering 0 the printer works at 600 dpi, on which the viewport numbers below rest.
    void SetUp() override {
        ViewTest::SetUp();
        pdf = dir.File("view.pdf");
        apptest::PrintToPdf(pdf);
        app::EditHooks().printerDpi = [] { return 0; };
        ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    }
    std::string pdf;
};

// Checks the print path twice: the mapping handed to the drawer, and the finished PDF rendered
// back to pixels.
TEST_F(PrintTest, PrintsTheReportPagesToAPdfAt600Dpi) {
    std::vector<common::ViewMapping> mappings;
    std::vector<int> pages;
    app::EditHooks().pageCount = [] { return 2; };
    app::EditHooks().setCurrentPage = [&](int p) { pages.push_back(p); };
    app::EditHooks().printDrawers[common::kJobDailyReport] = [&](common::DeviceContext& dc) {
        EXPECT_TRUE(dc.printing);
        EXPECT_EQ(Display().printing.load(), 1);
        mappings.push_back(dc.mapping);
        // The report area: 700 x 500 logical units from the window origin's offset.
        dc.painter->fillRect(QRect(0, 0, 700, 500), Qt::black);
    };
    Display().drawJob.store(common::kJobDailyReport);
    ASSERT_EQ(view->DoPrint(), 0);
    EXPECT_EQ(Display().printing.load(), 0);
    // Pages are numbered from 1, and each is selected before it is drawn.
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    ASSERT_EQ(mappings.size(), 2u);
    EXPECT_EQ(mappings[0].windowExt(), QPoint(800, 600));
    // 4400 / 800 = 3300 / 600 = 5.5 device pixels a unit. The origin of (-100, -60) shifts the
    // drawing by 550 and 330 pixels.
    EXPECT_EQ(mappings[0].viewportExt(), QPoint(4400, 3300));
    EXPECT_EQ(mappings[0].windowOrg(), QPoint(-100, -60));
    EXPECT_EQ(app::ApplicationPrinter().resolution(), 600);

    const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    const QString text = QString::fromStdString(info);
    EXPECT_TRUE(QRegularExpression("Pages:\\s+2\\n").match(text).hasMatch()) << info;
    EXPECT_TRUE(QRegularExpression("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)").match(text).hasMatch())
        << info;

    // At 60 dpi the box lies 10 x 10 times smaller: x from 55 to 440, y from 33 to 308.
    RunTool("pdftoppm", {"-r", "60", "-f", "1", "-l", "1", "-png", QString::fromStdString(pdf),
                         QString::fromStdString(dir.File("page"))});
    QImage page(QString::fromStdString(dir.File("page-1.png")));
    ASSERT_FALSE(page.isNull());
    // A4 is 595 x 842 points; at 60 dpi, 60 / 72 of that gives 496 x 702 pixels.
    EXPECT_EQ(page.size(), QSize(496, 702));
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 64; };
    // The six probes lie on both sides of each edge of the box: x 45 and 60 around 55, x 430 and
    // 450 around 440, y 25 and 40 around 33, y 300 and 320 around 308.
    EXPECT_TRUE(dark(60, 40));
    EXPECT_TRUE(dark(430, 300));
    EXPECT_FALSE(dark(45, 40));
    EXPECT_FALSE(dark(60, 25));
    EXPECT_FALSE(dark(450, 300));
    EXPECT_FALSE(dark(430, 320));
}

// Paper starts out blank, so a values-only display is printed as a whole page, and printing must
// not use up the repaint the screen is waiting for.
TEST_F(PrintTest, MonitorValuesDisplayPrintsTheFullPage) {
    int pages = 0, updates = 0;
    app::EditHooks().drawMonitorPage = [&](int) {
        ++pages;
        common::DeviceContext* dc = common::CurrentDeviceContext();
        EXPECT_EQ(dc->mapping.viewportExt(), QPoint(6600, 4950));
        EXPECT_EQ(dc->mapping.windowOrg(), QPoint(-100, -140));
        dc->painter->fillRect(QRect(0, 0, 624, 312), Qt::black);
    };
    app::EditHooks().updateMonitorPage = [&](int) { ++updates; };
    common::SetDisplay(common::kModeMonitor);
    ASSERT_TRUE(common::StepToMonitorValues());
    ASSERT_EQ(view->DoPrint(), 0);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(updates, 0);
    // The screen's pending values-only repaint is still there for the next tick.
    EXPECT_EQ(Display().displayMode.load(), common::kModeMonitorValues);
    RunTool("pdftoppm", {"-r", "60", "-png", QString::fromStdString(pdf), QString::fromStdString(dir.File("mon"))});
    QImage page(QString::fromStdString(dir.File("mon-1.png")));
    ASSERT_FALSE(page.isNull());
    // The page is 11 inches wide: it goes across the A4 sheet.
    EXPECT_EQ(page.size(), QSize(702, 496));
    // 624 x 312 units at 8.25 px a unit, shifted by (100, 140) units: x 82..597, y 115..373 at 60 dpi.
    EXPECT_LT(qGray(page.pixel(300, 200)), 64);
    EXPECT_GT(qGray(page.pixel(300, 400)), 192);
}

// The output file's folder does not exist, so the print job can't start: no page is drawn, the
// printing flag is down again and the message names the file.
TEST_F(PrintTest, APrinterThatCannotBeginIsAFailureWithAMessage) {
    int drawn = 0;
    app::EditHooks().printDrawers[common::kJobDailyReport] = [&](common::DeviceContext&) { ++drawn; };
    Display().drawJob.store(common::kJobDailyReport);
    const std::string missing = dir.File("no-such-folder/view.pdf");
    app::ApplicationPrinter().setOutputFileName(QString::fromStdString(missing));
    EXPECT_EQ(view->DoPrint(), -1);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(Display().printing.load(), 0);
    EXPECT_EQ(ui->Messages(), std::vector<std::string>{"印刷できませんでした。\r\n" + missing});
    ui->ClearMessages();
}

// Still printing is a display mode of its own, so even a cancelled dialog has to lead out of it:
// display and draw job go back to playback and a new layout is requested.
TEST_F(PrintTest, CancelledPrintDialogPrintsNothingAndLeavesTheStillPicture) {
    ui->modalHandler = [](QDialog&) { return int(QDialog::Rejected); };
    common::SetDisplay(common::kModeStillPrint);
    int drawn = 0;
    app::EditHooks().printDrawers[common::kModeStillPrint] = [&](common::DeviceContext&) { ++drawn; };
    EXPECT_EQ(view->DoPrint(), -1);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(Display().displayMode.load(), common::kModePlayback);
    EXPECT_EQ(Display().drawJob.load(), common::kModePlayback);
    EXPECT_EQ(Display().relayoutRequest.load(), 1);
}

TEST_F(PrintTest, PrintPreviewOpensAndRendersThePages) {
    int drawn = 0;
    bool shown = false;
    app::EditHooks().printDrawers[common::kJobMonthlyReport] = [&](common::DeviceContext& dc) {
        ++drawn;
        EXPECT_EQ(dc.mapping.viewportExt(), QPoint(4400, 3300));
    };
    Display().drawJob.store(common::kJobMonthlyReport);
    // Stands in for the dialog's own event loop: showing the preview and processing events makes
    // it ask for its pages, and rejecting it closes it again. The printing flag is up as long as
    // the dialog is open.
    ui->modalHandler = [&](QDialog& d) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&d);
        EXPECT_NE(preview, nullptr);
        d.show();
        ProcessEvents();
        shown = d.isVisible();
        EXPECT_EQ(Display().printing.load(), 1);
        d.reject();
        return int(QDialog::Rejected);
    };
    // Closing the preview counts as success, even though the dialog returns Rejected.
    ASSERT_EQ(view->DoPrintPreview(), 0);
    EXPECT_TRUE(shown);
    // Only a lower bound, as the preview may render its pages more than once.
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(Display().printing.load(), 0);
}

}  // namespace
