// The frame's link commands as the program wires them, against the terminal and GPS receiver
// simulators: the frame's tick polls a standing link and the readout bar shows the records;
// what arrives while a disconnect runs (a second F4, the window's close, a termination signal)
// does nothing until it has ended, and the frame then closes.

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QGuiApplication>
#include <QSettings>
#include <QApplication>
#include <QWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <QTimer>
#include <chrono>
#include <csignal>

#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "common/displaystate.h"
#include "common/messages.h"
#include "live/derived.h"
#include "platform/signals.h"
#include "platform/ui_qt.h"
#include "settings/CPasswordDlg.h"
#include "settings/hooks.h"
#include "settings/password.h"
#include "settings/security.h"
#include "settings/syssettings.h"
#include "tests/app/apptest.h"
#include "tests/support/fakes.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using Steady = std::chrono::steady_clock;

using app::kCmdConnect;
using app::kCmdDisconnect;
using app::kCmdSiteSelect;

// The link's seconds (the fixture's clock, fifty times faster than real time) last long enough
// for a timer to come in between.
class LinkCommandsTest : public apptest::SimFrameTest {
protected:
    void TearDown() override {
        watchdog.stop();
        SimFrameTest::TearDown();
    }

    void Connect() {
        SimFrameTest::Connect();
        if (HasFatalFailure()) return;
        frame->UpdateCommandUi();
        EXPECT_FALSE(frame->ActionFor(kCmdConnect)->isEnabled());
        EXPECT_TRUE(frame->ActionFor(kCmdDisconnect)->isEnabled());
    }

    // Runs during the disconnect's pauses, as the window system and the signal pipe would.
    void DuringTheDisconnect(std::function<void()> what) {
        QObject::connect(&during, &QTimer::timeout, [this, what] {
            if (comm::GetLinkStatus() != comm::LinkStatus::Disconnecting) return;
            frame->UpdateCommandUi();
            disconnectOffered = disconnectOffered || frame->ActionFor(kCmdDisconnect)->isEnabled() ||
                                frame->ActionFor(kCmdConnect)->isEnabled() || app::Commands().IsEnabled(kCmdSiteSelect);
            const Steady::time_point t = Steady::now();
            what();
            longestNested = std::max(longestNested, Steady::now() - t);
            ++nestedRuns;
        });
        during.start(10);
        // A second disconnect that hangs breaks free here, so that the test fails instead of
        // waiting for ever.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            comm::Link().connected = 0;
            comm::Link().pollIdle = 1;
        });
        watchdog.start(20000);
    }

    static int VisibleWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)) ++n;
        return n;
    }

    // Runs the program's own event loop from what `start` does until the program ends; 99 when
    // it has not ended after 20 s.
    static int RunProgramLoop(std::function<void()> start) {
        // Ends left by earlier frames have no loop to end; they are spent here.
        QCoreApplication::sendPostedEvents();
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        hang.start(20000);
        QTimer::singleShot(0, start);
        const int rc = QApplication::exec();
        // The last window's own request to end, left behind when the loop has ended, would end
        // the next test's waits.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        return rc;
    }

    // Lets the frame's own timers run for a while (its close is retried every 100 ms), its
    // deletes too.
    static void RunEventsFor(std::chrono::milliseconds d) { SimFrameTest::RunEventsFor(d, true); }

    QTimer during;
    QTimer watchdog;
    bool disconnectOffered = false;
    int nestedRuns = 0;
    Steady::duration longestNested{0};
};

TEST_F(LinkCommandsTest, TheFrameTickPollsAndTheReadoutBarShowsTheRecords) {
    Connect();
    // The readout bar's labels (the credit bar has a time label too, left empty in this view).
    QLabel* air = platform::FindControlAs<QLabel>(frame.get(), 1116);
    ASSERT_TRUE(air && air->parentWidget());
    QWidget* readout = air->parentWidget();
    auto text = [readout](int id) {
        QLabel* l = platform::FindControlAs<QLabel>(readout, id);
        return l ? l->text().trimmed().toStdString() : std::string();
    };
    // A record shows one tick after its "TEST"; the next one replaces it.
    const Steady::time_point end = Steady::now() + std::chrono::seconds(10);
    while (Steady::now() < end && text(1109).empty()) RunEventsFor(std::chrono::milliseconds(50));
    const std::string first = text(1109);
    ASSERT_EQ(first.size(), 19u) << first;
    EXPECT_FALSE(text(1116).empty());  // the air temperature
    while (Steady::now() < end && text(1109) == first) RunEventsFor(std::chrono::milliseconds(50));
    EXPECT_GT(text(1109), first);
    const std::vector<std::string> received = term->ReceivedLines();
    EXPECT_GE(std::count(received.begin(), received.end(), "TEST"), 3);

    ASSERT_TRUE(app::Commands().Run(kCmdDisconnect));
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
}

TEST_F(LinkCommandsTest, ASecondDisconnectAndACloseDuringTheFirstWaitForItThenTheFrameCloses) {
    Connect();
    int refused = 0;
    DuringTheDisconnect([&] {
        // F4 again (queued behind the pause), the close path's direct call, the close button.
        if (!app::Commands().Run(kCmdDisconnect)) ++refused;
        app::Commands().InvokeHandler(kCmdDisconnect);
        frame->close();
    });
    ASSERT_TRUE(app::Commands().Run(kCmdDisconnect));
    during.stop();

    EXPECT_TRUE(watchdog.isActive()) << "a nested disconnect hung";
    EXPECT_GT(nestedRuns, 0);
    EXPECT_EQ(refused, nestedRuns);
    EXPECT_LT(longestNested, std::chrono::milliseconds(200));
    EXPECT_FALSE(disconnectOffered);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_EQ(term->ReceivedBytes(), "+\r");  // hung up once
    EXPECT_FALSE(comm::IsCommPortOpen(1));
    EXPECT_FALSE(comm::IsCommPortOpen(2));
    // The close that came meanwhile is carried out now: the frame goes, and with it the program.
    EXPECT_TRUE(frame->isVisible());
    RunEventsFor(std::chrono::milliseconds(400));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->timer1().isActive());
    // No window is left that would keep the program's event loop running.
    EXPECT_EQ(VisibleWindows(), 0);
    EXPECT_EQ(term->ReceivedBytes(), "+\r");
}

TEST_F(LinkCommandsTest, ATerminationSignalDuringADisconnectLetsItEndAndThenCloses) {
    platform::InstallQuitOnSignals(app::CloseOnSignal);
    Connect();
    bool raised = false;
    DuringTheDisconnect([&] {
        if (!raised) ::raise(SIGTERM);
        raised = true;
    });
    ASSERT_TRUE(app::Commands().Run(kCmdDisconnect));
    during.stop();
    EXPECT_TRUE(raised);
    EXPECT_TRUE(watchdog.isActive()) << "the close during the disconnect hung";
    EXPECT_LT(longestNested, std::chrono::milliseconds(200));
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(term->ReceivedBytes(), "+\r");
    // The frame stayed until the disconnect had ended, and goes now.
    EXPECT_TRUE(frame->isVisible());
    RunEventsFor(std::chrono::milliseconds(400));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(VisibleWindows(), 0);
}

TEST_F(LinkCommandsTest, ATerminationSignalAfterPagingDuringADisconnectEndsTheProgram) {
    platform::InstallQuitOnSignals(app::CloseOnSignal);
    Connect();
    // The monitor display paged (each page command makes and deletes a native window), then F4;
    // the signal comes while the disconnect's message window is up.
    ASSERT_TRUE(app::Commands().Run(app::kCmdShowMonitor));
    for (int page : {app::kCmdNextPage, app::kCmdNextPage, app::kCmdNextPage, app::kCmdNextPage, app::kCmdPrevPage, app::kCmdPrevPage}) ASSERT_TRUE(app::Commands().Run(page));
    bool raised = false;
    DuringTheDisconnect([&] {
        if (!raised && common::g_disp_is_open()) ::raise(SIGTERM);
        raised = raised || common::g_disp_is_open();
    });
    const int rc = RunProgramLoop([] { app::Commands().Run(kCmdDisconnect); });
    during.stop();
    EXPECT_TRUE(raised);
    EXPECT_EQ(rc, 0) << "the program did not end";
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(term->ReceivedBytes(), "+\r");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->timer1().isActive());
    EXPECT_EQ(VisibleWindows(), 0);
}

TEST_F(LinkCommandsTest, ATerminationSignalWhileAStepsMessageWindowIsUpEndsTheProgram) {
    // Whichever window comes first among the program's windows, the step's message window (which
    // the user cannot close) neither keeps the frame open nor the program running.
    platform::InstallQuitOnSignals(app::CloseOnSignal);
    common::g_disp_open("  ファイル読み取り中  ");
    const int rc = RunProgramLoop([] { ::raise(SIGTERM); });
    EXPECT_EQ(rc, 0) << "the program did not end";
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->timer1().isActive());
    EXPECT_EQ(VisibleWindows(), 0);
    common::g_disp_close();
}

TEST_F(LinkCommandsTest, ClosingWhileConnectedDisconnectsFirst) {
    Connect();
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(term->ReceivedBytes(), "+\r");
    EXPECT_FALSE(app::Commands().IsEnabled(kCmdDisconnect));
}


TEST_F(LinkCommandsTest, ConnectAndDisconnectRunTheirStepsInOrder) {
    std::vector<std::string> steps;
    auto held = [] { return comm::Link().commandHolds.load() ? " (line held)" : ""; };
    app::ShellHooks& h = app::EditHooks();
    h.initSecondRecording = [&] { steps.push_back("initSecondRecording"); };
    h.startCameraPreview = [&] {
        steps.push_back(std::string("startCameraPreview ") + (comm::Link().connected.load() ? "connected" : "not connected"));
    };
    h.stopSecondRecording = [&] { steps.push_back(std::string("stopSecondRecording") + held()); };
    h.stopCameraPreview = [&] { steps.push_back(std::string("stopCameraPreview") + held()); };
    h.turnFanOff = [&] { steps.push_back(std::string("turnFanOff") + held()); };
    comm::LinkHooks link;
    link.config = [] {
        comm::LinkConfig c;
        c.connectionType = 3;
        c.gpsPort = 1;
        return c;
    };
    // The link clears the trend ring once at its start and once as it stops.
    link.clearTrend = [&] { steps.push_back(std::string("link clears the trend") + held()); };
    comm::SetLinkHooks(link);
    live::UpdateKpState([](live::KpState& kp) { kp.lastDistance = 0.25; });
    ASSERT_TRUE(app::Commands().Run(app::kCmdShowMonitor));

    Connect();
    EXPECT_EQ(steps, (std::vector<std::string>{"initSecondRecording", "link clears the trend",
                                               "startCameraPreview connected"}));
    EXPECT_EQ(live::GetKpState().lastDistance, 0.0);
    EXPECT_EQ(common::Display().displayMode.load(), common::kModeCamera);
    EXPECT_EQ(frame->WindowRect(), QRect(0, 0, 1028, 768));

    steps.clear();
    common::Display().redrawRequest = 0;
    ASSERT_TRUE(app::Commands().Run(kCmdDisconnect));
    EXPECT_EQ(steps, (std::vector<std::string>{"stopSecondRecording (line held)", "stopCameraPreview (line held)",
                                               "turnFanOff (line held)", "link clears the trend (line held)"}));
    EXPECT_FALSE(comm::Link().commandHolds.load());  // given back
    EXPECT_EQ(comm::Link().lineHeld.load(), 0);
    EXPECT_EQ(common::Display().redrawRequest.load(), 1);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(term->ReceivedBytes(), "+\r");

    // Not connected: F4 does nothing at all.
    steps.clear();
    app::Commands().InvokeHandler(kCmdDisconnect);
    EXPECT_TRUE(steps.empty());
}

TEST_F(LinkCommandsTest, AFailedConnectStillStartsTheCameraPreview) {
    std::vector<std::string> steps;
    app::EditHooks().startCameraPreview = [&] { steps.push_back("startCameraPreview"); };
    term->SetFault(sim::Fault::Silence);
    ui->modalHandler = [](QDialog& d) { return d.exec(); };
    app::Commands().Run(kCmdConnect);
    ui->TakeMessages();
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(steps, std::vector<std::string>{"startCameraPreview"});
}

TEST_F(LinkCommandsTest, LockedConnectKeysDoNothingUntilThePasswordIsEntered) {
    settings::Security().connect = 1;
    ASSERT_TRUE(settings::StorePassword("road-7"));
    frame->UpdateCommandUi();
    frame->activateWindow();
    frame->setFocus();
    ProcessEvents();
    EXPECT_FALSE(frame->ActionFor(kCmdConnect)->isEnabled());
    EXPECT_FALSE(frame->KeyAction(QKeySequence(Qt::Key_F1))->isEnabled());
    EXPECT_FALSE(frame->ActionFor(kCmdDisconnect)->isEnabled());
    // A shortcut that still arrives is refused by the rule itself.
    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_FALSE(app::Commands().Run(kCmdConnect));
    ProcessEvents();
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_TRUE(term->ReceivedBytes().empty());

    // A wrong password leaves it locked; the right one releases it for the run.
    std::vector<std::string> typed = {"road-6", "road-7"};
    ui->modalHandler = [&](QDialog& d) {
        auto* entry = platform::FindControlAs<QLineEdit>(&d, settings::CPasswordDlg::kIdEntry);
        for (const std::string& t : typed) {
            entry->setText(QString::fromStdString(t));
            platform::FindControlAs<QPushButton>(&d, 1)->click();
            if (d.result() == QDialog::Accepted) break;
        }
        return d.result();
    };
    EXPECT_TRUE(frame->KeyAction(QKeySequence(Qt::CTRL | Qt::Key_W))->isEnabled());
    ASSERT_TRUE(app::Commands().Run(app::kCmdUnlockSecurity));
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{settings::kPasswordWrongText});
    EXPECT_TRUE(settings::SecurityReleased());
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->ActionFor(app::kCmdUnlockSecurity)->isEnabled());
    // Both follow their own rules now.
    EXPECT_TRUE(frame->ActionFor(kCmdConnect)->isEnabled());
    EXPECT_FALSE(frame->ActionFor(kCmdDisconnect)->isEnabled());
    ui->modalHandler = [](QDialog& d) { return d.exec(); };
    QTest::keyClick(frame.get(), Qt::Key_F1);
    ProcessEvents();
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
    frame->UpdateCommandUi();
    EXPECT_TRUE(frame->ActionFor(kCmdDisconnect)->isEnabled());
    // The connecting window has gone: the keys go to the frame again.
    frame->activateWindow();
    frame->setFocus();
    ProcessEvents();
    QTest::keyClick(frame.get(), Qt::Key_F4);
    ProcessEvents();
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);

    // The profile holds a hash, never the password.
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, app::kProfileOrganization, app::kProfileApplication);
    const std::string text = testsupport::ReadFileBytes(profile.fileName().toStdString());
    EXPECT_EQ(text.find("road-7"), std::string::npos) << text;
    EXPECT_NE(text.find("argon2id"), std::string::npos) << text;
    EXPECT_TRUE(settings::CheckStoredPassword("road-7"));
}

TEST_F(LinkCommandsTest, GpsTestSendsItsSentenceAndLeavesTheLinksPortOpen) {
    settings::SystemSettings s = settings::GetSystemSettings();
    s.gpsPort = 1;
    s.gpsBaud = 42;  // out of the table: the port opens at the table's default
    settings::SetSystemSettings(s);
    ASSERT_TRUE(app::Commands().Run(app::kCmdGpsSimulator));
    ASSERT_EQ(comm::Link().gpsTestOn.load(), 1);
    frame->OnTimer(1);
    frame->OnTimer(1);
    const Steady::time_point end = Steady::now() + std::chrono::seconds(5);
    while (Steady::now() < end && gps.ReceivedLines().size() < 2) RunEventsFor(std::chrono::milliseconds(20));
    const std::vector<std::string> lines = gps.ReceivedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("$GPGGA,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(",4300.2882,N,14128.7755,E,"), std::string::npos) << lines[0];
    ASSERT_TRUE(app::Commands().Run(app::kCmdGpsSimulator));
    EXPECT_EQ(comm::Link().gpsTestOn.load(), 0);
    EXPECT_FALSE(comm::IsCommPortOpen(2));

    // With the link standing the test shares the receiver's port and never closes it.
    Connect();
    ASSERT_TRUE(comm::IsCommPortOpen(2));
    ASSERT_TRUE(app::Commands().Run(app::kCmdGpsSimulator));
    ASSERT_TRUE(app::Commands().Run(app::kCmdGpsSimulator));
    EXPECT_EQ(comm::Link().gpsTestOn.load(), 0);
    EXPECT_TRUE(comm::IsCommPortOpen(2));
    ASSERT_TRUE(app::Commands().Run(kCmdDisconnect));
}

}  // namespace
