// The main frame: creation, the size rule, the layout per display mode, the refresh-request
// consumers, the timer steps and closing.

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest/QTest>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/readouttexts.h"
#include "platform/ui_qt.h"
#include "settings/security.h"
#include "tests/app/apptest.h"

namespace {

using apptest::ShellTest;
using common::Display;
using common::Geometry;

class FrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeFrame();
    }
    // Makes a display the current one and applies its layout as a command would.
    void Show(int mode) {
        common::SetDisplay(mode);
        common::RaiseRequest(Display().relayoutRequest);
        frame->ApplyDisplayLayout();
        ProcessEvents();
    }
    // As the user drags the window's border: the outer size.
    void ResizeTo(int w, int h) {
        frame->MoveFrameWindow(QRect(frame->WindowRect().topLeft(), QSize(w, h)));
        ProcessEvents();
    }
    QString Text(QToolBar* bar, int id) { return platform::FindControlAs<QLabel>(bar, id)->text(); }
};

TEST_F(FrameTest, StartsInTheCameraViewAt1028x768WithTheReadoutBar) {
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ソルビク ＰＣカメラ版"));
    EXPECT_EQ(frame->WindowRect(), QRect(0, 0, 1028, 768));
    EXPECT_EQ(Display().displayMode.load(), common::kModeCamera);
    EXPECT_EQ(Display().drawJob.load(), common::kModeCamera);
    EXPECT_TRUE(frame->readoutBar()->isVisible());
    EXPECT_TRUE(frame->creditBar()->isVisible());
    EXPECT_TRUE(frame->infoBar()->isVisible());
    EXPECT_FALSE(frame->listBar()->isVisible());
    EXPECT_FALSE(frame->siteBar()->isVisible());
    EXPECT_EQ(frame->loadedToolBar(), 128);
    EXPECT_EQ(frame->timer1().interval(), 1000);
    EXPECT_EQ(frame->timer100().interval(), 500);
    EXPECT_EQ(frame->timer1().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(frame->timer100().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(frame->view()->timer().timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(frame->view()->timer().isActive());
    // The remembered size starts at the creation size, never 0 x 0.
    EXPECT_EQ(Geometry().width, 1028);
    EXPECT_EQ(Geometry().height, 608);
    // The list control and the slider carry their ids.
    EXPECT_EQ(platform::FindControl(frame->listBar(), 1129), frame->dataList());
    EXPECT_EQ(platform::FindControl(frame->creditBar(), 1136), frame->positionSlider());
    for (int id : {1109, 1111, 1112, 1113, 1114, 1115, 1116, 1117})
        EXPECT_NE(platform::FindControl(frame->readoutBar(), id), nullptr) << id;
    for (int id : {1126, app::kCmdToggleKpDirection, app::kCmdFileOpen, app::kCmdPrevPage, app::kCmdNextPage})
        EXPECT_NE(platform::FindControl(frame->infoBar(), id), nullptr) << id;
}

TEST_F(FrameTest, SizeRuleInTheMonitorDisplay) {
    Show(common::kModeMonitor);
    // The first layout uses the remembered 1028 x 608, which the rule keeps.
    EXPECT_EQ(frame->WindowRect().size(), QSize(1028, 608));
    struct Case {
        int width, expectW, expectH;
    } cases[] = {{1000, 1000, 594}, {300, 400, 294}, {812, 812, 500}, {1028, 1028, 608}};
    for (const Case& c : cases) {
        ResizeTo(c.width, 400);
        EXPECT_EQ(frame->WindowRect().size(), QSize(c.expectW, c.expectH)) << c.width;
        EXPECT_EQ(Geometry().width, c.expectW) << c.width;
        EXPECT_EQ(Geometry().height, c.expectH) << c.width;
    }
}

// The list bar shows before the list is filled: its header then carries no stray heading, such as
// the number a list control gives a default column.
TEST_F(FrameTest, AnEmptyDataListShowsNoHeading) {
    Show(common::kModeDataList);
    QTreeView* list = frame->dataList();
    ASSERT_TRUE(list->isVisible());
    QHeaderView* header = list->header();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section)) continue;
        const QAbstractItemModel* model = list->model();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->headerData(section, Qt::Horizontal).toString(), QString()) << section;
    }
    EXPECT_EQ(list->model() ? list->model()->rowCount() : 0, 0);
}

TEST_F(FrameTest, SizeRuleSnapsTheDataListBackAndLeavesCameraAndGraphsAlone) {
    Show(common::kModeDataList);
    ResizeTo(900, 500);
    EXPECT_EQ(frame->WindowRect().size(), QSize(1028, 608));
    EXPECT_TRUE(frame->listBar()->isVisible());

    for (int mode : {common::kModeCamera, common::kModePlayback, common::kModeTimeGraph, common::kModeKpGraph}) {
        Show(mode);
        const common::FrameGeometry before = Geometry();
        ResizeTo(700, 650);
        EXPECT_EQ(frame->WindowRect().size(), QSize(700, 650)) << mode;
        EXPECT_EQ(Geometry().width, before.width) << mode;
        EXPECT_EQ(Geometry().height, before.height) << mode;
    }
}

// The list bar takes its template's height (393 dialog units, well over the dozen rows a list
// view asks for) as far as the frame's bottom, so the list's scroll bars stay within reach.
TEST_F(FrameTest, TheDataListFillsTheFrameDownToItsBottom) {
    Show(common::kModeDataList);
    ProcessEvents();
    QTreeView* list = frame->dataList();
    ASSERT_TRUE(list->isVisible());
    const QRect inFrame(list->mapTo(frame.get(), QPoint(0, 0)), list->size());
    EXPECT_LE(inFrame.bottom(), frame->height());
    EXPECT_GT(inFrame.height(), frame->height() - frame->listBar()->geometry().top() - 40);
    EXPECT_GT(inFrame.height(), 2 * list->sizeHint().height());
}

TEST_F(FrameTest, SizeRuleDoesNotFightAWindowThatStaysSmaller) {
    Show(common::kModeMonitor);
    // A limit the window system enforces: the rule asks, gets less and accepts it.
    frame->setMaximumHeight(500);
    ResizeTo(1000, 400);
    const int limited = frame->WindowRect().height();
    EXPECT_GT(limited, 400);
    EXPECT_LT(limited, 594);
    ResizeTo(1000, 450);
    EXPECT_EQ(frame->WindowRect().height(), limited);
    // Once the limit is gone the next resize is ruled again.
    frame->setMaximumHeight(QWIDGETSIZE_MAX);
    ResizeTo(1000, 450);
    EXPECT_EQ(frame->WindowRect().size(), QSize(1000, 594));
}

TEST_F(FrameTest, LayoutPerDisplayMode) {
    struct Case {
        int mode;
        QRect rect;
        bool credit, info, readout, list, redraw;
    } cases[] = {
        {common::kModeTimeGraph, {0, 0, 1028, 718}, true, true, false, false, true},
        {common::kModeKpGraph, {0, 0, 1028, 718}, true, true, false, false, true},
        {common::kModeCamera, {0, 0, 1028, 768}, true, true, true, false, false},
        {common::kModePlayback, {0, 0, 1028, 768}, true, true, true, false, false},
        {common::kModeMonitor, {0, 0, 1028, 608}, true, true, false, false, false},
        {common::kModeDataList, {0, 0, 1028, 608}, true, true, false, true, false},
        {common::kModeStillPrint, {0, 0, 1028, 608}, false, false, false, false, false},
        {common::kModeStillSave, {0, 0, 1028, 608}, false, false, false, false, false},
        {common::kModeZoomGraph, {0, 0, 1028, 608}, true, true, false, false, false},
    };
    std::vector<bool> videoShown;
    app::EditHooks().showVideoWindow = [&](bool show) { videoShown.push_back(show); };
    for (const Case& c : cases) {
        Display().redrawRequest.store(0);
        Show(c.mode);
        EXPECT_EQ(frame->WindowRect(), c.rect) << c.mode;
        EXPECT_EQ(frame->creditBar()->isVisible(), c.credit) << c.mode;
        EXPECT_EQ(frame->infoBar()->isVisible(), c.info) << c.mode;
        EXPECT_EQ(frame->readoutBar()->isVisible(), c.readout) << c.mode;
        EXPECT_EQ(frame->listBar()->isVisible(), c.list) << c.mode;
        EXPECT_EQ(Display().redrawRequest.load() == 1, c.redraw) << c.mode;
        ASSERT_FALSE(videoShown.empty());
        EXPECT_EQ(videoShown.back(), c.readout) << c.mode;
    }
    // While printing, the data list display keeps its list bar hidden.
    Display().printing.store(1);
    Show(common::kModeDataList);
    EXPECT_FALSE(frame->listBar()->isVisible());
    Display().printing.store(0);
    // Without a request nothing moves.
    common::SetDisplay(common::kModeCamera);
    frame->ApplyDisplayLayout();
    EXPECT_EQ(frame->WindowRect().height(), 608);
}

TEST_F(FrameTest, RefreshConsumersDoNothingWhileClearAndOneUpdateForSeveralRaises) {
    int infoCalls = 0;
    std::string path = "/data/site/1003.DAT";
    app::EditHooks().dataFilePath = [&] {
        ++infoCalls;
        return path;
    };
    int listRefills = 0;
    app::Commands().SetHandler(app::kCmdShowDataList, [&] { ++listRefills; });
    frame->OnTimer(1);
    EXPECT_EQ(infoCalls, 0);
    EXPECT_EQ(listRefills, 0);

    common::ReadoutTexts t;
    common::SetReadoutField(t.timeText, "2010/03/15 12:34:56");
    common::SetReadoutField(t.airTemperature, "  -3.5");
    common::SetReadoutTexts(t);
    frame->OnTimer(100);
    EXPECT_EQ(Text(frame->readoutBar(), 1109), QString());

    for (int i = 0; i < 3; ++i) {
        common::RaiseRequest(Display().infoBarRequest);
        common::RaiseRequest(Display().readoutRequest);
    }
    frame->OnTimer(100);  // the half-second tick serves the readout only
    EXPECT_EQ(Text(frame->readoutBar(), 1109), QStringLiteral("2010/03/15 12:34:56"));
    EXPECT_EQ(Text(frame->readoutBar(), 1116), QStringLiteral("  -3.5"));
    EXPECT_EQ(infoCalls, 0);
    frame->OnTimer(1);
    frame->OnTimer(1);
    EXPECT_EQ(infoCalls, 1);
    EXPECT_EQ(Text(frame->infoBar(), 1126), QStringLiteral("1003.DAT"));
    path.clear();
    common::RaiseRequest(Display().infoBarRequest);
    frame->OnTimer(1);
    EXPECT_EQ(Text(frame->infoBar(), 1126), QString(16, QLatin1Char(' ')));

    // A text changed without a request stays unseen.
    common::UpdateReadoutTexts([](common::ReadoutTexts& r) { common::SetReadoutField(r.airTemperature, "   1.0"); });
    frame->OnTimer(1);
    EXPECT_EQ(Text(frame->readoutBar(), 1116), QStringLiteral("  -3.5"));

    // Outside the camera displays only the credit bar's time changes.
    Show(common::kModeMonitor);
    common::UpdateReadoutTexts([](common::ReadoutTexts& r) { common::SetReadoutField(r.timeText, "2010/03/15 12:35:00"); });
    common::RaiseRequest(Display().readoutRequest);
    frame->OnTimer(100);
    EXPECT_EQ(Text(frame->creditBar(), 1109), QStringLiteral("2010/03/15 12:35:00"));
    EXPECT_EQ(Text(frame->readoutBar(), 1109), QStringLiteral("2010/03/15 12:34:56"));

    // The data list is refilled only while it shows.
    common::RaiseRequest(Display().dataListRequest);
    frame->OnTimer(1);
    EXPECT_EQ(listRefills, 0);
    Show(common::kModeDataList);
    common::RaiseRequest(Display().dataListRequest);
    common::RaiseRequest(Display().dataListRequest);
    frame->OnTimer(1);
    frame->OnTimer(1);
    EXPECT_EQ(listRefills, 1);
}

TEST_F(FrameTest, ToolbarFollowsThePlaybackDisplayOnRequest) {
    common::SetDisplay(common::kModePlayback);
    frame->OnTimer(1);
    EXPECT_EQ(frame->loadedToolBar(), 128);  // no request yet
    common::RaiseRequest(Display().toolbarRequest);
    frame->OnTimer(1);
    EXPECT_EQ(frame->loadedToolBar(), 130);
    EXPECT_FALSE(frame->positionSlider()->isHidden());
    common::SetDisplay(common::kModeCamera);
    common::RaiseRequest(Display().toolbarRequest);
    frame->OnTimer(1);
    EXPECT_EQ(frame->loadedToolBar(), 128);
    EXPECT_TRUE(frame->positionSlider()->isHidden());
    // The slider follows a playing video, not a paused one.
    bool paused = false;
    app::EditHooks().playbackActive = [] { return true; };
    app::EditHooks().playbackPaused = [&] { return paused; };
    app::EditHooks().playbackPercent = [] { return 42; };
    common::RaiseRequest(Display().readoutRequest);
    frame->OnTimer(100);
    EXPECT_EQ(frame->positionSlider()->value(), 42);
    paused = true;
    frame->positionSlider()->setValue(10);
    common::RaiseRequest(Display().readoutRequest);
    frame->OnTimer(100);
    EXPECT_EQ(frame->positionSlider()->value(), 10);
}

TEST_F(FrameTest, TimerStepsRunInOrder) {
    std::vector<std::string> steps;
    app::ShellHooks& h = app::EditHooks();
    h.updatePlaybackPosition = [&] { steps.push_back("playback"); };
    h.dataFilePath = [&] {
        steps.push_back("info");
        return std::string();
    };
    h.sendGpsTestSentence = [&] { steps.push_back("gps"); };
    h.runTimerHook = [&] {
        steps.push_back("auto");
        return 0;
    };
    h.startPollThread = [&] { steps.push_back("poll"); };
    h.showVideoWindow = [&](bool) { steps.push_back("layout"); };
    common::RaiseRequest(Display().infoBarRequest);
    common::RaiseRequest(Display().relayoutRequest);
    frame->OnTimer(100);
    EXPECT_EQ(steps, std::vector<std::string>{"playback"});
    steps.clear();
    frame->OnTimer(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"playback", "layout", "info", "gps", "auto", "poll"}));
    // The PC clock is refreshed by the tick.
    EXPECT_NE(common::CurrentTime().year, 0);
}

TEST_F(FrameTest, CommandsAreSentByIdAndGatedByTheirRule) {
    int connects = 0;
    bool connected = false;
    app::Commands().SetHandler(app::kCmdConnect, [&] { ++connects; }, [&] { return !connected; });
    frame->UpdateCommandUi();
    QAction* connect = frame->ActionFor(app::kCmdConnect);
    QAction* f1 = frame->KeyAction(QKeySequence(Qt::Key_F1));
    ASSERT_NE(f1, nullptr);
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_TRUE(f1->isEnabled());
    connect->trigger();
    f1->trigger();
    EXPECT_EQ(connects, 2);
    connected = true;
    // The rule is tested again when the command arrives, not only by the update pass.
    EXPECT_FALSE(app::Commands().Run(app::kCmdConnect));
    EXPECT_EQ(connects, 2);
    frame->UpdateCommandUi();
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_FALSE(f1->isEnabled());
    // A command nobody handles is greyed (the paging buttons until their display wires them).
    EXPECT_FALSE(frame->ActionFor(app::kCmdPrevPage)->isEnabled());
    EXPECT_FALSE(platform::FindControl(frame->infoBar(), app::kCmdNextPage)->isEnabled());
}

TEST_F(FrameTest, MenuItemsNameTheirKeyOnceAndTheKeysStillSendTheCommands) {
    // The counts outlive the test body: the table keeps the handlers until the fixture resets it.
    auto runs = std::make_shared<std::map<int, int>>();
    for (int id : {app::kCmdConnect, app::kCmdShowCamera, app::kCmdShowMonitor})
        app::Commands().SetHandler(id, [runs, id] { ++(*runs)[id]; });
    frame->UpdateCommandUi();
    QAction* connect = frame->ActionFor(app::kCmdConnect);
    EXPECT_EQ(connect->text(), QStringLiteral("接続【F1】"));
    // No menu item carries a shortcut of its own, so the menu shows no second key text.
    for (QAction* menu : frame->menuBar()->actions())
        for (QAction* item : menu->menu()->actions()) EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    const struct {
        QKeySequence key;
        int id;
    } keys[] = {{Qt::Key_F1, app::kCmdConnect}, {Qt::Key_F3, app::kCmdShowCamera}, {Qt::Key_F2, app::kCmdShowMonitor}};
    for (const auto& k : keys) {
        QAction* a = frame->KeyAction(k.key);
        ASSERT_NE(a, nullptr) << k.id;
        a->trigger();
        EXPECT_EQ((*runs)[k.id], 1) << k.id;
    }
    EXPECT_EQ(frame->KeyAction(QKeySequence(Qt::Key_Escape)), nullptr);
}

TEST_F(FrameTest, GreyedToolbarButtonsLookGreyed) {
    // The stop button's glyph is black: greyed it must be clearly lighter, and without colour.
    for (int id : {app::kCmdStopRecording, app::kCmdConnect}) {
        const QIcon icon = frame->ActionFor(id)->icon();
        const QImage normal = icon.pixmap(QSize(16, 15), QIcon::Normal).toImage();
        const QImage greyed = icon.pixmap(QSize(16, 15), QIcon::Disabled).toImage();
        ASSERT_EQ(normal.size(), greyed.size()) << id;
        int darkest = 255, coloured = 0;
        for (int y = 0; y < greyed.height(); ++y)
            for (int x = 0; x < greyed.width(); ++x) {
                const QRgb g = greyed.pixel(x, y);
                darkest = std::min(darkest, qGray(g));
                if (qRed(g) != qGreen(g) || qGreen(g) != qBlue(g)) ++coloured;
            }
        EXPECT_GT(darkest, 128) << id;
        EXPECT_EQ(coloured, 0) << id;
    }
}

TEST_F(FrameTest, FunctionAndPagingKeysWorkWhileTheDataListHasTheFocus) {
    std::map<int, int> runs;
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_PageDown, app::kCmdNextPage}, {Qt::Key_PageUp, app::kCmdPrevPage}, {Qt::Key_F1, app::kCmdConnect},
        {Qt::Key_F2, app::kCmdShowMonitor},    {Qt::Key_F3, app::kCmdShowCamera},   {Qt::Key_F9, app::kCmdFileOpen},
        {Qt::Key_F10, app::kCmdShowDataList},  {Qt::Key_F12, app::kCmdShowKpData}};
    for (const auto& [key, id] : keys) app::Commands().SetHandler(id, [&runs, id = id] { ++runs[id]; });
    Show(common::kModeDataList);
    QTreeView* list = frame->dataList();
    QStandardItemModel rows(50, 1);
    for (int i = 0; i < 50; ++i) rows.setItem(i, 0, new QStandardItem(QString::number(i)));
    list->setModel(&rows);
    // F2 is the list's own edit key: it must not start an edit in place of the command.
    list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    list->setCurrentIndex(rows.index(0, 0));
    frame->UpdateCommandUi();
    frame->activateWindow();
    list->setFocus();
    ProcessEvents();
    for (const auto& [key, id] : keys) {
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClick(list, key);
        EXPECT_EQ(runs[id], 1) << id;
    }
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(runs[app::kCmdNextPage], 2);
    // The keys did not move the list's own selection; the arrows, whose ids nothing handles,
    // still do.
    EXPECT_EQ(list->currentIndex().row(), 0);
    ASSERT_NE(frame->KeyAction(QKeySequence(Qt::Key_Down)), nullptr);
    EXPECT_FALSE(frame->KeyAction(QKeySequence(Qt::Key_Down))->isEnabled());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    list->setModel(nullptr);
}

TEST_F(FrameTest, MonitorAndCameraCommandsSwitchTheDisplay) {
    ASSERT_TRUE(app::Commands().Run(app::kCmdShowMonitor));
    ProcessEvents();
    EXPECT_EQ(Display().displayMode.load(), common::kModeMonitor);
    EXPECT_EQ(Display().drawJob.load(), common::kModeMonitor);
    EXPECT_EQ(Display().redrawRequest.load(), 1);
    EXPECT_EQ(frame->WindowRect(), QRect(0, 0, 1028, 608));
    EXPECT_FALSE(frame->readoutBar()->isVisible());
    app::EditHooks().playbackActive = [] { return true; };
    ASSERT_TRUE(app::Commands().Run(app::kCmdShowCamera));
    ProcessEvents();
    EXPECT_EQ(Display().displayMode.load(), common::kModePlayback);
    EXPECT_EQ(frame->loadedToolBar(), 130);
    EXPECT_EQ(frame->WindowRect(), QRect(0, 0, 1028, 768));
    // Locked by the security gate.
    settings::Security().screenSwitch = 1;
    EXPECT_FALSE(app::Commands().Run(app::kCmdShowMonitor));
}

TEST_F(FrameTest, KpDirectionButtonTogglesTheSiteFlag) {
    int direction = 0;
    app::EditHooks().kpDirection = [&] { return direction; };
    app::EditHooks().setKpDirection = [&](int d) { direction = d; };
    auto* button = platform::FindControlAs<QPushButton>(frame->infoBar(), app::kCmdToggleKpDirection);
    frame->UpdateCommandUi();
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(button->text(), QStringLiteral("起点　←　終点"));
    button->click();
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(button->text(), QStringLiteral("起点　→　終点"));
    app::EditHooks().recording = [] { return true; };
    frame->UpdateCommandUi();
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(FrameTest, ListColumnClickRestoresItsDefaultWidth) {
    QTreeView* list = frame->dataList();
    QStandardItemModel columns(1, 29);
    list->setModel(&columns);
    list->setColumnWidth(28, 10);
    app::EditHooks().dataListColumnChars = [](int column) { return column == 28 ? 7 : 19; };
    emit list->header()->sectionClicked(28);
    EXPECT_EQ(list->columnWidth(28), 54);
    list->setModel(nullptr);
}

TEST_F(FrameTest, ClosingDisconnectsAndStopsTheTimers) {
    int disconnects = 0;
    // The disconnect handler runs even when its menu item is locked.
    app::Commands().SetHandler(app::kCmdDisconnect, [&] { ++disconnects; }, [] { return false; });
    frame->close();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(frame->timer1().isActive());
    EXPECT_FALSE(frame->timer100().isActive());
    EXPECT_FALSE(frame->view()->timer().isActive());
    frame.reset();
    EXPECT_EQ(disconnects, 2);  // the destructor runs it once more
}

TEST_F(FrameTest, WorkerRaisesAndValuesOnlyStepAreSafeAcrossThreads) {
    common::SetDisplay(common::kModeMonitor);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        common::ReadoutTexts t;
        int n = 0;
        while (!stop.load()) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%6d.0", n++ % 1000);
            common::SetReadoutField(t.airTemperature, buf);
            common::SetReadoutField(t.roadTemperature, buf);
            common::SetReadoutTexts(t);
            common::RaiseRequest(Display().readoutRequest);
            common::StepToMonitorValues();
        }
    });
    for (int i = 0; i < 200; ++i) {
        const common::ReadoutTexts r = common::GetReadoutTexts();
        EXPECT_STREQ(r.airTemperature, r.roadTemperature);
        common::TakeRequest(Display().readoutRequest);
    }
    stop.store(true);
    worker.join();
    // The step never overwrites another display.
    common::SetDisplay(common::kModeDataList);
    EXPECT_FALSE(common::StepToMonitorValues());
    EXPECT_EQ(Display().displayMode.load(), common::kModeDataList);
}

}  // namespace
