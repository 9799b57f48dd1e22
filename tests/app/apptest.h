#pragma once
// The shared fixtures of the application-shell tests. ShellTest: the shared base (every area
// reset, the shell's hooks, commands and creation steps included; a fresh program directory and
// profile folder; the scripted UI seams; a failure for a message box the test did not take), a
// QApplication (offscreen) with the program's widget forms, its bridge and port profile, and a
// fast clock. SimFrameTest: besides, the terminal and GPS receiver simulators on the profile's
// COM1 and COM2 and the program's frame, wired as the program wires it.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>

#include "app/CMainFrame.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/support/isolation.h"
#include "tools/terminal-sim/terminalsim.h"

namespace apptest {

void EnsureQtApp();

class ShellTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets queued events (resizes, posted deletes) run.
    static void ProcessEvents();

    // Points COM n of the program's port profile at path.
    static void MapPort(int com, const std::string& path);
    // Runs a command-line tool to its end (it must succeed); its standard output.
    static std::string RunTool(const QString& program, const QStringList& args);
    // The program's frame made (its view's creation loads the files) and, unless told, shown;
    // closed by TearDown if the test has not closed it.
    void MakeFrame(bool show = true);
    std::unique_ptr<app::CMainFrame> frame;

    // The base's folder and seam under the names the shell's tests use.
    testsupport::TempDir& dir = dir_;
    testsupport::FakeUi* const ui = &ui_;
    platform::ScaledClock clock{1000.0};
    platform::QtBridge qtBridge;
};

// Where the tests against the simulators differ.
struct SimFrameOptions {
    // Program time against real time while the simulators run.
    double clockScale = 50.0;
    // A clock of the test's own (a settable wall clock) instead; it must outlive the test.
    platform::Clock* clock = nullptr;
    // The terminal simulator on COM1 from the start, with these options; otherwise the test
    // starts it (StartTerminal) when it knows how the terminal behaves, or goes without.
    bool terminalAtStart = true;
    sim::TerminalOptions terminal{};
    // The link's configuration from the test: a direct line, the terminal on COM1 and the
    // receiver on COM2. Otherwise the program's own (the site and the system settings).
    bool testLinkConfig = true;
    // The frame made and shown at the start; otherwise the test starts it (StartFrame) once its
    // files are written.
    bool frameAtStart = true;
};

class SimFrameTest : public ShellTest {
protected:
    explicit SimFrameTest(SimFrameOptions options = {}) : options_(options), linkClock(options.clockScale) {}

    // The clock, a modal handler that runs the dialogs for real (the connecting dialog among
    // them), the receiver on COM2, then as the options say the terminal and the frame.
    void SetUp() override;
    // The link ended, the frame closed, the simulators stopped.
    void TearDown() override;

    // What a test installs over the program's wiring before the frame is made (hooks, seams,
    // its modal handler).
    virtual void BeforeFrame() {}

    // The terminal simulator on COM1.
    sim::TerminalSim& StartTerminal(const sim::TerminalOptions& options = {});
    // The program's start: the areas wired, the link's configuration, the frame made and shown
    // (its view's creation loads the files).
    void StartFrame();
    // F1: the link stands; the terminal's log starts afresh.
    void Connect();
    // Lets the event loop run for a while: the frame's timers, the workers' queued calls. With
    // deletes, the deletes posted meanwhile run too, as the program's own loop would run them.
    static void RunEventsFor(std::chrono::milliseconds d, bool deletes = false);

    SimFrameOptions options_;
    platform::ScaledClock linkClock;
    std::unique_ptr<sim::TerminalSim> term;
    sim::GpsSim gps;
};

}  // namespace apptest
