// The monitor in the view: the creation steps, the full and values-only paints of the current
// page, the 2 x 2 grid, the page commands, and a printed page that matches the screen.

#include <QDialog>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "live/derived.h"
#include "monitor/monitorpages.h"
#include "monitor/monitorstate.h"
#include "platform/clock.h"
#include "settings/hooks.h"
#include "store/liverecord.h"
#include "tests/app/pdfprint.h"
#include "tests/monitor/monitortest.h"

namespace {

using common::Display;
using monitortest::MonitorFixture;
using monitortest::Pal;
using monitortest::PanelX;
using monitortest::PanelY;

class MonitorView : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        platform::SetClock(&clock);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.File("config")));
        app::EditHooks() = app::ShellHooks{};
        app::Commands() = app::CommandTable{};
        app::ResetViewCreationSteps();
        const std::string path = dir.path();
        app::SetViewCreationStep("SaveWorkDir", [path] { common::SetProgramDir(path); });
        app::WireMonitor();
        view = std::make_unique<app::CZelView>();
        ASSERT_EQ(view->OnCreate(), 0);
    }
    void TearDown() override {
        view.reset();
        app::EditHooks() = app::ShellHooks{};
        app::Commands() = app::CommandTable{};
        app::ResetViewCreationSteps();
        settings::SetSettingsHooks({});
        platform::SetClock(nullptr);
        MonitorFixture::TearDown();
    }
    // What the view's one-second timer does after a redraw request, then the paint.
    void Repaint(bool erase = false) {
        common::RaiseRequest(Display().redrawRequest);
        view->ServeRedrawRequest();
        if (erase) view->Invalidate(true);
        view->PaintPending();
        canvas = view->canvas().copy();
    }

    platform::ScaledClock clock{1000.0};
    std::unique_ptr<app::CZelView> view;
};

TEST_F(MonitorView, CreationLoadsThePageAndClearsTheRecords) {
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("monitor.dat")).size(), 20u);
    monitor::ChangeMonitorPage(monitor::kPageForward);
    SetLive({{2, 5}});
    PutTrend(7, {{2, 5}});
    app::CZelView second;
    ASSERT_EQ(second.OnCreate(), 0);
    EXPECT_EQ(monitor::CurrentMonitorPage(), 1);
    EXPECT_EQ(store::GetLiveValues()[2], store::kMissing);
    store::TrendRing ring;
    store::CopyTrendRing(ring);
    EXPECT_EQ(ring.values[2][7], store::kMissing);
}

TEST_F(MonitorView, ValuesOnlyRepaintAfterARecord) {
    view->resize(624, 312);  // one pixel a unit
    common::SetDisplay(common::kModeMonitor);
    SetLive({{2, 12.3}});
    Repaint(true);
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "  12.3");
    // A label painted over shows whether the repaint drew the page whole.
    view->Invalidate(false);
    const QRect label(PanelX(1) + 16, PanelY(0) + 16, 30, 14);
    {
        QPainter p(const_cast<QImage*>(&view->canvas()));
        p.fillRect(label, Qt::green);
    }
    // The poll worker applied a record: 0 -> 1, and a redraw request.
    SetLive({{2, -4.5}});
    ASSERT_TRUE(common::StepToMonitorValues());
    Repaint();
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "  -4.5");
    EXPECT_EQ(At(label.left(), label.top()), qRgb(0, 255, 0));
    EXPECT_EQ(Display().displayMode.load(), common::kModeMonitor);
    // On an erased view the values-only repaint draws the page first.
    ASSERT_TRUE(common::StepToMonitorValues());
    Repaint(true);
    EXPECT_EQ(ReadDigits(PanelX(1), PanelY(0)), "  -4.5");
    EXPECT_NE(At(label.left(), label.top()), qRgb(0, 255, 0));
    EXPECT_TRUE(Is(4, 4, 13));
}

TEST_F(MonitorView, SiteLoadBringsTheAlarmLimits) {
    // Channel 2, one decimal (tenths in the file): above 30.0.
    std::string alm(live::kAlarmFileBytes, '\0');
    alm[live::kAlarmHeaderBytes + 64] = 1;
    alm[live::kAlarmHeaderBytes + 68] = static_cast<char>(300 & 0xFF);
    alm[live::kAlarmHeaderBytes + 69] = static_cast<char>(300 >> 8);
    testsupport::WriteFileBytes(dir.File("alm.dat"), alm);
    settings::CallHook(settings::Hooks().loadAlarmLimits);
    view->resize(624, 312);
    common::SetDisplay(common::kModeMonitor);
    SetLive({{2, 30.5}});
    Repaint(true);
    EXPECT_TRUE(Is(PanelX(1) + 2, PanelY(0) + 24, 10));
}

TEST_F(MonitorView, GridShowsTheFourPages) {
    view->resize(1016, 508);  // the frame's remembered size less its bars
    for (int i = 0; i < 4; ++i) ASSERT_EQ(monitor::ChangeMonitorPage(monitor::kPageForward), 0);
    for (int j = 0; j < 30; ++j) PutTrend(j, {{2, 10}});
    common::SetDisplay(common::kModeMonitor);
    Repaint(true);
    // 1248 x 624 units onto 1016 x 508 pixels; between the columns of a numeric page lies the
    // page, on the trend page (page 3, bottom right) the plot.
    const double s = 1016.0 / 1248.0;
    auto at = [&](int page, int x, int y) {
        return QPoint(static_cast<int>((x + 624 * (page % 2)) * s), static_cast<int>((y + 312 * (page / 2)) * s));
    };
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(Is(at(page, 312, 100).x(), at(page, 312, 100).y(), 13)) << page;
        EXPECT_TRUE(Is(at(page, 300, 5).x(), at(page, 300, 5).y(), 13)) << page;
    }
    EXPECT_TRUE(Is(at(3, 312, 100).x(), at(3, 312, 100).y(), 15));
    EXPECT_TRUE(Is(at(3, 300, 5).x(), at(3, 300, 5).y(), 13));
    // The values-only repaint reaches every page: the trend page gets its cursor.
    PutTrend(30, {{2, 10}});
    ASSERT_TRUE(common::StepToMonitorValues());
    Repaint();
    EXPECT_EQ(monitor::TrendCursor(3), 76 + 30 * 542 / 600);
}

TEST_F(MonitorView, PageCommandsInTheMonitorDisplay) {
    app::CommandTable& t = app::Commands();
    common::SetDisplay(common::kModeCamera);
    EXPECT_TRUE(t.Run(32795));
    EXPECT_EQ(monitor::CurrentMonitorPage(), 0);  // not the monitor: nothing
    EXPECT_EQ(Display().redrawRequest.load(), 0);

    common::SetDisplay(common::kModeMonitor);
    EXPECT_TRUE(t.Run(32795));
    EXPECT_EQ(monitor::CurrentMonitorPage(), 1);
    EXPECT_EQ(Display().redrawRequest.load(), 1);
    EXPECT_EQ(Display().relayoutRequest.load(), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("monitor.dat"))[0], '\x01');
    common::TakeRequest(Display().redrawRequest);
    ASSERT_TRUE(common::StepToMonitorValues());  // paging also works during a values-only step
    EXPECT_TRUE(t.Run(32797));
    EXPECT_TRUE(t.Run(32797));
    EXPECT_EQ(monitor::CurrentMonitorPage(), 0);
    common::TakeRequest(Display().redrawRequest);
    EXPECT_TRUE(t.Run(32797));  // refused on page 0: no redraw
    EXPECT_EQ(Display().redrawRequest.load(), 0);

    app::EditHooks().playbackActive = [] { return true; };
    EXPECT_FALSE(t.IsEnabled(32795));
    EXPECT_FALSE(t.IsEnabled(32797));
}

TEST_F(MonitorView, AnotherPageIsDrawnWholeEvenDuringAValuesOnlyStep) {
    view->resize(624, 312);
    common::SetDisplay(common::kModeMonitor);
    SetLive({{2, 12.3}});
    Repaint(true);
    // A mark on the canvas that only a cleared and fully drawn view loses.
    const QRect mark(PanelX(1) + 16, PanelY(0) + 16, 30, 14);
    {
        QPainter p(const_cast<QImage*>(&view->canvas()));
        p.fillRect(mark, Qt::green);
    }
    ASSERT_TRUE(common::StepToMonitorValues());  // a record arrived just before the key
    ASSERT_TRUE(app::Commands().Run(32795));
    ASSERT_EQ(monitor::CurrentMonitorPage(), 1);
    Repaint();
    EXPECT_NE(At(mark.left(), mark.top()), qRgb(0, 255, 0));
    EXPECT_EQ(Display().eraseRequest.load(), 0);
}

// The colour class of a pixel: the page, a light area (panels; white on paper), dark strokes.
enum class Tone { Page, Light, Dark, Other };
Tone ToneOf(QRgb c) {
    auto near = [&](QRgb ref, int tol) {
        return std::abs(qRed(c) - qRed(ref)) <= tol && std::abs(qGreen(c) - qGreen(ref)) <= tol &&
               std::abs(qBlue(c) - qBlue(ref)) <= tol;
    };
    if (near(Pal(13), 24)) return Tone::Page;
    if (qRed(c) > 190 && qGreen(c) > 190 && qBlue(c) > 190) return Tone::Light;
    if (qGray(c) < 80) return Tone::Dark;
    return Tone::Other;
}

TEST_F(MonitorView, PrintedPageIsTheScreenScaled) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    SetLive({{1, 12.3}, {2, -5.25}, {3, 87.4}, {5, 150}, {6, 7}});
    EditSite([](settings::SiteRecord& r) { r.settings.monitorLayout.panel[0][0] = 8; });  // a panel for the rose
    view->resize(1016, 508);
    common::SetDisplay(common::kModeMonitor);
    Repaint(true);
    const QImage screen = canvas.copy();

    const std::string pdf = dir.File("monitor.pdf");
    apptest::PrintToPdf(pdf, QPageLayout::Landscape);
    ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    ASSERT_EQ(view->DoPrint(), 0);
    QProcess render;
    render.start("pdftoppm", {"-r", "150", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(dir.File("paper"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage paper(QString::fromStdString(dir.File("paper.png")));
    ASSERT_FALSE(paper.isNull());

    // The page on paper: 624 x 312 units of 8.25 pixels at 600 dpi, 100 and 140 units in.
    QRect page;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (ToneOf(paper.pixel(x, y)) == Tone::Page) page |= QRect(x, y, 1, 1);
    const double unit = 8.25 * 150 / 600;
    EXPECT_NEAR(page.left(), 100 * unit, 2);
    EXPECT_NEAR(page.top(), 140 * unit, 2);
    EXPECT_NEAR(page.width(), 624 * unit, 3);
    EXPECT_NEAR(page.height(), 312 * unit, 3);

    // Every third unit of the page: the same tone on the screen and on paper, where the screen
    // colours become white (the panels' 15, the bevels) and black (the digits' 2) on paper.
    const double sx = 1016.0 / 624, sy = 508.0 / 312;
    auto onScreen = [&](double lx, double ly) {
        return screen.pixel(static_cast<int>(lx * sx), static_cast<int>(ly * sy)) | 0xFF000000u;
    };
    auto onPaper = [&](double lx, double ly) {
        return paper.pixel(page.left() + static_cast<int>(lx * unit), page.top() + static_cast<int>(ly * unit));
    };
    auto screenTone = [&](double lx, double ly) {
        const QRgb c = onScreen(lx, ly);
        for (int light : {7, 8, 15})
            if (c == Pal(light)) return Tone::Light;
        if (c == Pal(2) || c == Pal(0) || c == Pal(1)) return Tone::Dark;
        return ToneOf(c);
    };
    int samples = 0, same = 0;
    for (int ly = 1; ly < 311; ly += 3)
        for (int lx = 1; lx < 623; lx += 3) {
            ++samples;
            same += screenTone(lx + 0.5, ly + 0.5) == ToneOf(onPaper(lx + 0.5, ly + 0.5));
        }
    EXPECT_GT(same, samples * 95 / 100) << same << " of " << samples;

    // The digits: the same segments lit in every cell on the screen and on paper.
    const struct {
        int column, row;
        const char* digits;
    } panels[] = {{0, 0, "      "}, {0, 4, "  12.3"}, {1, 0, "  -5.3"}, {1, 1, "  87.4"},
                  {1, 2, "      "}, {1, 3, "   150"}, {1, 4, "     7"}};
    for (const auto& p : panels) {
        const int x = PanelX(p.column), y = PanelY(p.row);
        EXPECT_EQ(ReadDigits(x, y, [&](double lx, double ly) { return onScreen(lx, ly) != Pal(15); }), p.digits);
        EXPECT_EQ(ReadDigits(x, y, [&](double lx, double ly) { return ToneOf(onPaper(lx, ly)) == Tone::Dark; }),
                  p.digits);
    }
}

}  // namespace
