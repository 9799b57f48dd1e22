// The review in the shell as the program wires it: the graph commands and their refusals, the
// page commands of the list and the graph screens, the zoom band of the mouse, and the prints
// of the data list and of a time graph read back from their PDF files.

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QToolBar>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/framecommands.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/errorlog.h"
#include "common/formatting.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/sound.h"
#include "platform/ui_qt.h"
#include "review/CDspPrDlg.h"
#include "review/datalist.h"
#include "review/daygraphs.h"
#include "review/graphcursor.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "review/kprows.h"
#include "review/trendgraph.h"
#include "settings/sitefile.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "tests/app/apptest.h"
#include "tests/app/pdfprint.h"

namespace {

using common::Display;

class Beeps final : public platform::SoundSeam {
public:
    void Beep(int, int) override { ++count; }
    int count = 0;
};

// Road and air temperatures, wind and visibility on channels 0..5 (ＫＰ on 5), the rest unused.
settings::SiteRecord ReviewSite() {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    const char* names[] = {"風向", "風速", "気温", "路温", "視程", "ＫＰ"};
    const int max[] = {360, 30, 30, 30, 1000, 300}, min[] = {0, 0, -20, -20, 10, 0};
    for (auto& ch : rec.channels) ch.convKind = 3;
    for (int i = 0; i < 6; ++i) {
        auto& ch = rec.channels[static_cast<std::size_t>(i)];
        ch.name = platform::Cp932Pad(platform::Utf8ToCp932(names[i]), 8);
        ch.convKind = 1;
        ch.format = i == 0 ? 7 : 2;
        ch.scaleMax = static_cast<std::int16_t>(max[i]);
        ch.scaleMin = static_cast<std::int16_t>(min[i]);
    }
    for (auto& s : rec.settings.graphScreens.screen) s = {28, 29, 4};
    return rec;
}

class ReviewCommandsTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store::ResetDataStores();
        common::SetProgramDir(dir.path());
        platform::InstallSound(&beeps);
        const settings::SiteRecord rec = ReviewSite();
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
        // The wiring the review's commands go through: the drawing passes and page commands,
        // the print pages, the list command, the review's own.
        app::WireMonitor();
        app::WireSiteSettings();
        app::RegisterFrameCommands();
        app::WireReview();
    }
    void TearDown() override {
        platform::InstallSound(nullptr);
        store::ResetDataStores();
        ShellTest::TearDown();
    }
    // n records a second from 2009/01/05 08:00:00 (a drive: KP 12.0 on, wind, temperatures).
    void Records(int n) {
        store::RecordTable t;
        t.path = dir.File("090105080000.DAT");
        t.records.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            store::DataRecord& r = t.records[static_cast<std::size_t>(i)];
            const int s = 8 * 3600 + i;
            r.time = {2009, 1, 5, static_cast<std::int16_t>(s / 3600), static_cast<std::int16_t>(s / 60 % 60),
                      static_cast<std::int16_t>(s % 60)};
            r.values.fill(-32767);
            r.values[0] = std::fmod(i * 0.5, 360.0);
            r.values[1] = 6 + 4 * std::sin(i / 200.0);
            r.values[2] = 2 + 5 * std::sin(i / 900.0);
            r.values[3] = -1 + 6 * std::sin(i / 700.0);
            r.values[4] = 50 + 400 * (1 + std::sin(i / 60.0));
            r.values[5] = 12.0 + i * 0.015;
        }
        store::InstallRecordTable(std::move(t));
    }
    void Run(int id) { ASSERT_TRUE(app::Commands().Run(id)) << id; }
    std::string PdfText(const std::string& pdf, QStringList extra = {}) {
        extra << QString::fromStdString(pdf) << "-";
        return RunTool("pdftotext", extra);
    }
    int PdfPages(const std::string& pdf) {
        const QString info = QString::fromStdString(RunTool("pdfinfo", {QString::fromStdString(pdf)}));
        const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    Beeps beeps;
};

TEST_F(ReviewCommandsTest, GraphCommandsRefuseWithoutRecordsAndShowTheirGraphOtherwise) {
    MakeFrame();
    app::CZelView* view = frame->view();
    // Only the month table: no record to place.
    store::SetMonthLineCount(24);
    for (auto [id, request] : {std::pair{app::kCmdGraphThreeElements, common::kDrawNothing},
                               {app::kCmdGraphKpAxis, common::kDrawFull}, {app::kCmdGraphKpFile, common::kDrawNothing}}) {
        Run(id);
        EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{app::kNoDataText}) << id;
        EXPECT_EQ(Display().displayMode.load(), common::kModeCamera) << id;
        EXPECT_EQ(Display().drawRequest.load(), request) << id;
    }

    Records(3600);
    Run(app::kCmdGraphThreeElements);
    EXPECT_EQ(Display().displayMode.load(), common::kModeTimeGraph);
    EXPECT_EQ(Display().drawJob.load(), common::kModeTimeGraph);
    EXPECT_EQ(view->logicalSize(), QSize(4896, 2440));
    EXPECT_EQ(Display().scaleResetPending, 1);
    EXPECT_EQ(review::Graph().timeStart, 8 * 3600);
    EXPECT_EQ(review::Graph().timeSpan, 3600);
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawNothing);
    EXPECT_EQ(frame->WindowRect(), QRect(0, 0, 1028, 718));

    Run(app::kCmdGraphKpAxis);
    EXPECT_EQ(Display().displayMode.load(), common::kModeKpGraph);
    EXPECT_EQ(review::Graph().kpFileSource, 0);
    EXPECT_EQ(review::Graph().kpStart, 12);
    EXPECT_EQ(review::Graph().kpSpan, 65 + 1 - 12);
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);

    review::KpRows& rows = review::CurrentKpRows();
    rows.rows.resize(2);
    rows.rows[0].values[5] = 30.5f;
    rows.rows[1].values[5] = 20.2f;
    Run(app::kCmdGraphKpFile);
    EXPECT_EQ(review::Graph().kpFileSource, 1);
    EXPECT_EQ(review::Graph().kpStart, 20);
    EXPECT_EQ(review::Graph().kpSpan, 11);

    // A paint draws the graph; leaving it, the first paint restores the scale and draws nothing.
    common::RaiseRequest(Display().redrawRequest);
    view->ServeRedrawRequest();
    view->PaintPending();
    Run(app::kCmdShowMonitor);
    view->Invalidate(true);
    view->PaintPending();
    EXPECT_EQ(view->logicalSize(), QSize(624, 312));
    EXPECT_EQ(Display().scaleResetPending, 0);
}

TEST_F(ReviewCommandsTest, PageCommandsMoveTheGraphScreensAndTheListPages) {
    MakeFrame();
    Records(25000);
    Run(app::kCmdGraphThreeElements);
    Run(app::kCmdPrevPage);
    EXPECT_EQ(beeps.count, 1);
    for (int i = 1; i <= 9; ++i) Run(app::kCmdNextPage);
    EXPECT_EQ(review::CurrentGraphScreen(), 9);
    EXPECT_EQ(Display().redrawRequest.load(), 1);
    Run(app::kCmdNextPage);
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(review::CurrentGraphScreen(), 9);

    Run(app::kCmdShowDataList);
    EXPECT_EQ(review::List().page, 0);
    QTreeView* list = frame->dataList();
    ASSERT_NE(list->model(), nullptr);
    EXPECT_EQ(list->model()->rowCount(), 10000);
    EXPECT_TRUE(frame->listBar()->isVisible());
    Run(app::kCmdNextPage);
    Run(app::kCmdNextPage);
    EXPECT_EQ(review::List().page, 2);
    EXPECT_EQ(list->model()->rowCount(), 5000);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("2009/01/05 13:33:20"));
    Run(app::kCmdNextPage);
    EXPECT_EQ(beeps.count, 3);
    // F10 again shows the first page, not the rows of the page last shown.
    Run(app::kCmdShowDataList);
    EXPECT_EQ(list->model()->rowCount(), 10000);
}

TEST_F(ReviewCommandsTest, ADragInTheZoomGraphDrawsTheBandByExclusiveOr) {
    MakeFrame();
    app::CZelView* view = frame->view();
    view->PaintPending();
    common::SetDisplay(common::kModeZoomGraph);
    const QImage before = view->canvas().copy();
    auto device = [&](int x, int y) { return view->PassMapping().LogicalToDevice(QPoint(x, y)); };
    // Outside the plot (x 121) nothing starts.
    view->OnLButtonDown(device(121, 100));
    EXPECT_FALSE(view->hasCapture());
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawRest);

    view->OnLButtonDown(device(200, 100));
    EXPECT_TRUE(view->hasCapture());
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawBeginBand);
    view->PaintPending();
    view->OnMouseMove(device(300, 200));
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawDragBand);
    view->PaintPending();
    const review::TrendGraphState::Band b = review::Trend().band;
    EXPECT_EQ(QPoint(b.x1, b.y1), view->ToLogical(device(200, 100)));
    EXPECT_EQ(QPoint(b.x2, b.y2), view->ToLogical(device(300, 200)));
    EXPECT_NE(view->canvas(), before);
    // A move while a paint is pending is ignored.
    Display().drawRequest.store(common::kDrawGraphCursor);
    view->OnMouseMove(device(400, 250));
    EXPECT_EQ(review::Trend().band.x2, b.x2);
    Display().drawRequest.store(common::kDrawRest);
    // Released outside the plot: the band keeps its corner, the drag ends.
    view->OnLButtonUp(device(700, 300));
    EXPECT_FALSE(view->hasCapture());
    EXPECT_EQ(review::Trend().band.x2, b.x2);
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);
    // The band drawn once more by exclusive or leaves the canvas as it was.
    common::DeviceContext dc;
    QImage canvas = view->canvas().copy();
    QPainter painter(&canvas);
    dc.painter = &painter;
    dc.surface = &canvas;
    dc.mapping = view->PassMapping();
    dc.ApplyMapping();
    common::SetCurrentDeviceContext(&dc);
    common::GfxInit();
    common::GfxFillBoxXor(b.x1, b.y1, b.x2, b.y2, 7);
    common::GfxEnd();
    common::SetCurrentDeviceContext(nullptr);
    painter.end();
    EXPECT_EQ(canvas, before);
}

TEST_F(ReviewCommandsTest, TheListPrintsSeventyThreeRowsAPageInItsGroups) {
    MakeFrame();
    Records(200);
    const std::string pdf = dir.File("list.pdf");
    apptest::PrintToPdf(pdf);
    Run(app::kCmdShowDataList);
    ui->modalHandler = [](QDialog& d) {
        auto* range = qobject_cast<review::CDspPrDlg*>(&d);
        EXPECT_NE(range, nullptr);
        if (!range) return int(QDialog::Rejected);
        EXPECT_EQ(range->startDay, 5);
        return int(QDialog::Accepted);
    };
    ASSERT_EQ(app::Hooks().setupDataListPrint(), 0);
    // Channels 0..5 hold values: group 0 only, 200 rows on three pages.
    EXPECT_EQ(common::Report().pageCount, 3);
    ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    ASSERT_EQ(frame->view()->DoPrint(), 0);
    if (const char* shots = std::getenv("SORVIK_SHOT_DIR")) QFile::copy(QString::fromStdString(pdf), QString::fromUtf8(shots) + "/datalist.pdf");
    EXPECT_EQ(PdfPages(pdf), 3);
    const QStringList pages = QString::fromStdString(PdfText(pdf, {"-layout"})).split('\f');
    ASSERT_GE(pages.size(), 3);
    QRegularExpression row("^\\s*2009/01/05 \\d\\d:\\d\\d:\\d\\d");
    std::vector<int> rows;
    for (int p = 0; p < 3; ++p) {
        int n = 0;
        for (const QString& line : pages[p].split('\n')) n += row.match(line).hasMatch();
        rows.push_back(n);
        EXPECT_TRUE(pages[p].contains(QStringLiteral("年月日"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("気温"))) << p;
    }
    EXPECT_EQ(rows, (std::vector<int>{73, 73, 54}));
    EXPECT_TRUE(pages[2].contains("2009/01/05 08:03:19"));
}

TEST_F(ReviewCommandsTest, ALandscapeTimeGraphPrintsItsLabelsEvenlyBetweenHeaderAndFooter) {
    MakeFrame();
    Records(3600);
    review::HeaderLines().line[0] = platform::Utf8ToCp932("国道12号 路面調査");
    review::HeaderLines().line[1] = "HEADER-TWO";
    review::HeaderLines().line[2] = "FOOTER-THREE";
    review::HeaderLines().line[3] = platform::Utf8ToCp932("記録者 山田");
    const std::string pdf = dir.File("graph.pdf");
    apptest::PrintToPdf(pdf, QPageLayout::Landscape);
    Run(app::kCmdGraphThreeElements);
    // The command's own paint (it draws nothing until the relayout's redraw) has run.
    frame->view()->PaintPending();
    ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    ASSERT_EQ(frame->view()->DoPrint(), 0);
    if (const char* shots = std::getenv("SORVIK_SHOT_DIR")) QFile::copy(QString::fromStdString(pdf), QString::fromUtf8(shots) + "/timegraph.pdf");
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_LT(QFileInfo(QString::fromStdString(pdf)).size(), 1024 * 1024);
    // Word boxes: the labels of the first slot's time axis, left to right.
    const QString html = QString::fromStdString(PdfText(pdf, {"-bbox"}));
    QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    struct Box {
        double x, y;
        QString text;
    };
    std::vector<Box> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(5)});
    }
    auto find = [&](const QString& t) {
        return std::find_if(words.begin(), words.end(), [&](const Box& b) { return b.text == t; });
    };
    ASSERT_NE(find("HEADER-TWO"), words.end());
    ASSERT_NE(find("FOOTER-THREE"), words.end());
    const double headerY = find("HEADER-TWO")->y, footerY = find("FOOTER-THREE")->y;
    std::vector<Box> labels;
    for (const Box& b : words)
        if (QRegularExpression("^\\d\\d:\\d\\d$").match(b.text).hasMatch()) labels.push_back(b);
    ASSERT_GE(labels.size(), 3u * 31u);
    std::sort(labels.begin(), labels.end(), [](const Box& a, const Box& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    std::vector<Box> first(labels.begin(), labels.begin() + 31);
    EXPECT_EQ(first.front().text, "08:00");
    EXPECT_EQ(first.back().text, "09:00");
    const double step = (first.back().x - first.front().x) / 30;
    EXPECT_GT(step, 5);
    for (std::size_t i = 1; i < first.size(); ++i) {
        EXPECT_NEAR(first[i].y, first[0].y, 0.5) << i;
        EXPECT_NEAR(first[i].x - first[i - 1].x, step, 1.0) << i;
    }
    // The header above every graph, the footer below.
    for (const Box& b : labels) {
        EXPECT_GT(b.y, headerY);
        EXPECT_LT(b.y, footerY);
    }
}

}  // namespace

namespace {

// --- KP files, the zoom graph and its cursor, the graph dialogs -------------------------------

TEST_F(ReviewCommandsTest, AConvertedKpFileLoadsAndListsItsRows) {
    MakeFrame();
    // The KP list refuses until rows are loaded.
    Run(app::kCmdShowKpData);
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{app::kNoDataText});
    // The data file the conversion chooses and loads.
    std::string data;
    for (int i = 0; i < 120; ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "2009/01/05 08:%02d:%02d,%d,5.0,1.5,0.5,300,%.3f\r\n", i / 60, i % 60, 90,
                      12.0 + i * 0.004);
        data += line;
    }
    const std::string path = dir.File("090105080000.DAT");
    testsupport::WriteFileBytes(path, data);
    platform::UiForms forms = platform::Forms();
    forms.chooseDataFile = [&](const std::string&, const std::string&) { return std::optional<std::string>(path); };
    platform::SetForms(forms);
    ui->modalHandler = [](QDialog& d) {
        // Mode 1: a row a record.
        qobject_cast<QRadioButton*>(platform::FindControl(&d, 1135))->setChecked(true);
        d.accept();
        return d.result();
    };
    Run(app::kCmdConvertKpFile);
    EXPECT_EQ(store::RecordCount(), 120);
    ASSERT_EQ(ui->Questions().size(), 1u);
    const std::string csv = dir.File("090105080000.CSV");
    EXPECT_EQ(review::KpFilePath(), csv);

    // F11 with the file chooser answered: the rows, then F12 lists them.
    ui->modalHandler = [&](QDialog& d) {
        auto* chooser = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser) return int(QDialog::Rejected);
        chooser->selectFile(QString::fromStdString(csv));
        static_cast<QDialog*>(chooser)->accept();
        return chooser->result();
    };
    Run(app::kCmdSelectKpFile);
    ASSERT_EQ(review::CurrentKpRows().count(), 120);
    Run(app::kCmdShowKpData);
    EXPECT_EQ(Display().displayMode.load(), common::kModeDataList);
    QTreeView* list = frame->dataList();
    ASSERT_EQ(list->model()->rowCount(), 120);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("2009/01/05 08:00:01"));
    // The rows hold what the loaded records hold, the list shows them without blanks.
    const auto site = settings::CurrentSite();
    for (int c = 0; c < 6; ++c) {
        std::string text = common::FormatChannelValue(store::GetRecordValue(1, c),
                                                      site->record.channels[static_cast<std::size_t>(c)].format);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        EXPECT_EQ(list->model()->index(1, c + 1).data().toString().toStdString(), text) << c;
    }
    EXPECT_EQ(list->columnWidth(5), (4 + 2) * 6);
    // The KP graph of the file.
    Run(app::kCmdGraphKpFile);
    EXPECT_EQ(review::Graph().kpFileSource, 1);
    EXPECT_EQ(Display().displayMode.load(), common::kModeKpGraph);
}

TEST_F(ReviewCommandsTest, TheZoomGraphRefusesWithoutRecordsAndPagesThroughItsSlots) {
    MakeFrame();
    store::SetMonthLineCount(24);
    Run(app::kCmdGraphZoom);
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{app::kNoDataText});
    EXPECT_EQ(Display().displayMode.load(), common::kModeCamera);

    Records(3600);
    review::Trend().graphSlot = 0;
    // From the time graph: the first paint restores the scale, the next tick draws the graph.
    Run(app::kCmdGraphThreeElements);
    Run(app::kCmdGraphZoom);
    frame->view()->PaintPending();
    EXPECT_EQ(frame->view()->logicalSize(), QSize(624, 312));
    EXPECT_EQ(review::Cursor().cursorShown, 0);
    frame->view()->ServeRedrawRequest();
    frame->view()->PaintPending();
    EXPECT_EQ(review::Calendar().curYear, 2009);
    EXPECT_EQ(Display().displayMode.load(), common::kModeZoomGraph);
    EXPECT_EQ(Display().drawJob.load(), common::kModeZoomGraph);
    // Slot 0 is the air and road pair: the air temperature's scale.
    EXPECT_EQ(review::Trend().yMax, 30);
    EXPECT_EQ(review::Trend().yMin, -20);
    frame->view()->PaintPending();
    EXPECT_EQ(review::Period().periodHours, 24);
    Run(app::kCmdNextPage);
    Run(app::kCmdNextPage);
    EXPECT_EQ(review::Trend().graphSlot, 2);
    EXPECT_EQ(review::Trend().yMax, 1000);  // 視程
    EXPECT_EQ(Display().redrawRequest.load(), 1);
    Run(app::kCmdPrevPage);
    Run(app::kCmdPrevPage);
    Run(app::kCmdPrevPage);
    EXPECT_EQ(beeps.count, 1);
}

TEST_F(ReviewCommandsTest, TheCursorFollowsTheMouseInTheZoomGraphAndARightClickSteps) {
    MakeFrame();
    Records(3600);
    Run(app::kCmdGraphZoom);
    app::CZelView* view = frame->view();
    view->PaintPending();
    const QImage drawn = view->canvas().copy();
    auto device = [&](int x, int y) { return view->PassMapping().LogicalToDevice(QPoint(x, y)); };
    // 08:28, within the hour of records.
    view->OnMouseMove(device(296, 150));
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawGraphCursor);
    view->PaintPending();
    EXPECT_EQ(review::Cursor().cursorShown, 1);
    EXPECT_NE(view->canvas(), drawn);
    const int x = review::Cursor().cursorX;
    const int record = review::Cursor().cursorRecord;
    view->OnRButtonDown(device(296, 150));
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawGraphCursor);
    view->PaintPending();
    EXPECT_EQ(review::Cursor().cursorRecord, record + 1);
    // The line stands at the stepped record's own time (the minute's second record).
    const review::GraphCursor& c = review::Cursor();
    EXPECT_EQ(c.cursorSecond, 1);
    EXPECT_EQ(c.cursorX, 121 + (c.cursorHour * 3600 + c.cursorMinute * 60 + c.cursorSecond) * 496 / 86400);
    EXPECT_LE(std::abs(c.cursorX - x), 1);
    // A band hides the cursor first.
    view->OnLButtonDown(device(300, 100));
    view->PaintPending();
    EXPECT_EQ(review::Cursor().cursorShown, 0);
    view->OnLButtonUp(device(310, 100));
}

TEST_F(ReviewCommandsTest, ARightClickOnTheKpGraphOpensItsDialogAndCopiesTheView) {
    MakeFrame();
    Records(600);
    Run(app::kCmdGraphKpAxis);
    app::CZelView* view = frame->view();
    common::RaiseRequest(Display().redrawRequest);
    view->ServeRedrawRequest();
    view->PaintPending();
    int opened = 0;
    ui->modalHandler = [&](QDialog& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("KPｸﾞﾗﾌ表示"));
        qobject_cast<QPushButton*>(platform::FindControl(&d, 1133))->click();
        return d.result();
    };
    QGuiApplication::clipboard()->clear();
    view->OnRButtonDown(QPoint(100, 100));
    EXPECT_EQ(opened, 1);
    const QImage copied = QGuiApplication::clipboard()->image();
    const QImage expected = view->canvas().copy(5, 2, view->width() - 20, view->height() - 30);
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(copied.isNull());
    // Cancel does nothing; OK repaints with erasing.
    ui->modalHandler = [&](QDialog& d) {
        qobject_cast<QPushButton*>(platform::FindControl(&d, 1))->click();
        return d.result();
    };
    view->OnRButtonDown(QPoint(100, 100));
    EXPECT_TRUE(view->paintPending());
}

}  // namespace

namespace {

TEST_F(ReviewCommandsTest, TheSixMonthGraphsLoadInTheirDialogAndDrawTheirWindowWithTheCursor) {
    MakeFrame();
    settings::SiteRecord rec = ReviewSite();
    rec.settings.dataDir = "data";
    settings::PublishSite(rec, settings::BuildElementRoles(rec));
    std::filesystem::create_directories(dir.File("data"));
    std::string july;
    for (int d = 1; d <= 31; ++d)
        for (int h = 1; h <= 24; ++h) {
            char line[96];
            std::snprintf(line, sizeof line, "2009/07/%02d %02d:00:00,  90.0,   5.0,  %4.1f,   1.0, %5.1f\r\n", d, h,
                          d / 2.0, 100.0 + d * 10);
            july += line;
        }
    testsupport::WriteFileBytes(dir.File("data/0907.DAT"), july);
    platform::UiForms forms = platform::Forms();
    forms.chooseDataFile = [&](const std::string&, const std::string&) {
        return std::optional<std::string>(dir.File("data/0907.DAT"));
    };
    platform::SetForms(forms);

    // Cancel: nothing changes.
    ui->modalHandler = [](QDialog&) { return int(QDialog::Rejected); };
    Run(app::kCmdGraphDailyMean);
    EXPECT_EQ(Display().displayMode.load(), common::kModeCamera);
    // 参照 and OK: the graph of the first channel the daily mean graph can show (slot 2, the
    // visibility; the pairs are passed over) over the first 183 days.
    ui->modalHandler = [](QDialog& d) {
        platform::FindControlAs<QPushButton>(&d, 3)->click();
        return int(QDialog::Accepted);
    };
    Run(app::kCmdGraphDailyMean);
    EXPECT_EQ(Display().displayMode.load(), common::kModeDailyMeanGraph);
    EXPECT_EQ(review::Trend().graphSlot, 2);
    EXPECT_EQ(review::Trend().yMax, 1000);
    EXPECT_EQ(review::Period().periodDays, 183);
    app::CZelView* view = frame->view();
    view->PaintPending();
    view->ServeRedrawRequest();
    view->PaintPending();
    EXPECT_EQ(Display().drawJob.load(), common::kModeDailyMeanGraph);
    // The cursor over the plot: the day and hour under it.
    auto device = [&](int x, int y) { return view->PassMapping().LogicalToDevice(QPoint(x, y)); };
    view->OnMouseMove(device(125, 150));
    view->PaintPending();
    EXPECT_EQ(review::Cursor().cursorShown, 1);
    EXPECT_EQ(review::Cursor().cursorDay, 1);
    // The day-conversion graph opens on the same months (OK alone keeps the loaded ones).
    ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    Run(app::kCmdGraphDailyConversion);
    EXPECT_EQ(Display().displayMode.load(), common::kModeDayConversionGraph);
    EXPECT_EQ(review::DayGraphLoaded(), 1);
    view->PaintPending();
    view->ServeRedrawRequest();
    view->PaintPending();
    EXPECT_EQ(Display().drawJob.load(), common::kModeDayConversionGraph);
}

}  // namespace
