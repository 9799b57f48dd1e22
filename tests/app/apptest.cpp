/*
 * Builds the surroundings of a shell test in layers and takes them down in the opposite direction.
 * ShellTest prepares the Qt application, the isolated base, the platform seams and the program
 * folder; SimFrameTest adds a clock, simulators on pseudo terminals and the wired frame. Ports
 * reach the program through its profile, so they are mapped before anything connects.
 */
#include "tests/app/apptest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QSettings>

#include "app/CSplashWnd.h"
#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "comm/link.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/readouttexts.h"
#include "platform/serial.h"
#include "platform/startup.h"
#include "platform/ui.h"

namespace apptest {

void EnsureQtApp() {
    if (QCoreApplication::instance()) return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static. The object is made once per process and not deleted.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    platform::ApplyStartupSettings();
}

void ShellTest::SetUp() {
    EnsureQtApp();
    IsolatedTest::SetUp();
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
    // The program's own bridge: the shell's workers post to the event loop.
    platform::InstallBridge(&qtBridge);
    app::InstallWindowForms();
    platform::SetPortProfile(app::kProfileOrganization, app::kProfileApplication);
    platform::SetClock(&clock);
    common::SetProgramDir(dir.path());
    const std::string path = dir.path();
    // The creation step would otherwise choose the program folder itself when a view is made. The
    // path is captured by value, since the step runs later.
    ASSERT_TRUE(app::SetViewCreationStep("SaveWorkDir", [path] { common::SetProgramDir(path); }));
    app::CSplashWnd::EnableSplashScreen(false);
}

void ShellTest::MakeFrame(bool show) {
    frame = std::make_unique<app::CMainFrame>();
    ASSERT_EQ(frame->Create(), 0);
    if (!show) return;
    frame->show();
    ProcessEvents();
}

// The frame goes first, while the state it uses still stands; the base resets that state
// afterwards. Events run on both sides of the reset so that posted deletes do not reach the next
// test.
void ShellTest::TearDown() {
    frame.reset();
    if (app::CSplashWnd::Instance()) app::CSplashWnd::HideSplashScreen();
    ProcessEvents();
    IsolatedTest::TearDown();
    ProcessEvents();
}

// Deferred deletes are sent by name because processEvents alone does not run them outside an event
// loop. Three rounds let an event or delete that posts another one finish as well.
void ShellTest::ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Measures real time, not program time: with a clock scale of 50, 300 ms here are 15 s for the
// program.
void SimFrameTest::RunEventsFor(std::chrono::milliseconds d, bool deletes) {
    const auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (deletes) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ShellTest::MapPort(int com, const std::string& path) {
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, app::kProfileOrganization, app::kProfileApplication);
    profile.setValue(QStringLiteral("Ports/COM%1").arg(com), QString::fromStdString(path));
    profile.sync();
}

std::string ShellTest::RunTool(const QString& program, const QStringList& args) {
    QProcess proc;
    proc.start(program, args);
    EXPECT_TRUE(proc.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(proc.exitCode(), 0) << program.toStdString();
    return proc.readAllStandardOutput().toStdString();
}

// Replaces the base's clock and modal handler, so it must follow ShellTest::SetUp. StartTerminal
// reports failures without stopping, hence the explicit check before the frame is made.
void SimFrameTest::SetUp() {
    ShellTest::SetUp();
    platform::SetClock(options_.clock ? options_.clock : &linkClock);
    ui->modalHandler = [](QDialog& d) { return d.exec(); };
    ASSERT_TRUE(gps.OpenPty());
    ASSERT_TRUE(gps.Start());
    MapPort(2, gps.Path());
    if (options_.terminalAtStart) {
        StartTerminal(options_.terminal);
        if (HasFailure()) return;
    }
    if (options_.frameAtStart) StartFrame();
}

// The link is stopped while its terminal still answers; the frame and the simulators follow.
void SimFrameTest::TearDown() {
    if (comm::Link().connected.load()) comm::StopCommunication();
    frame.reset();
    comm::ResetLink();
    term.reset();
    gps.Stop();
    ShellTest::TearDown();
}

sim::TerminalSim& SimFrameTest::StartTerminal(const sim::TerminalOptions& options) {
    term = std::make_unique<sim::TerminalSim>(options);
    EXPECT_TRUE(term->OpenPty());
    EXPECT_TRUE(term->Start());
    MapPort(1, term->Path());
    return *term;
}

// The order decides who wins: the program's wiring, then the test link's hooks, then BeforeFrame,
// and the frame last, as its creation already uses them all.
void SimFrameTest::StartFrame() {
    app::WireAreas();
    if (options_.testLinkConfig) {
        comm::LinkHooks hooks;
        hooks.config = [] {
            comm::LinkConfig c;
            c.connectionType = 3;
            c.loggerPort = 0;
            c.gpsPort = 1;
            return c;
        };
        comm::SetLinkHooks(hooks);
    }
    BeforeFrame();
    MakeFrame();
}

// Clearing the log drops the connect exchange, so later searches find only what the test itself
// caused.
void SimFrameTest::Connect() {
    ASSERT_TRUE(app::Commands().Run(app::kCmdConnect));
    ASSERT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
    term->ClearLog();
}

}  // namespace apptest
