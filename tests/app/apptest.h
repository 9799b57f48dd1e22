#pragma once
// The shared fixture of the application-shell tests: the shared base (every area reset, the
// shell's hooks, commands and creation steps included; a fresh program directory and profile
// folder; the scripted UI seams; a failure for a message box the test did not take), a
// QApplication (offscreen) with the program's widget forms, its bridge and port profile, and a
// fast clock.

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/support/isolation.h"

namespace apptest {

void EnsureQtApp();

class ShellTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets queued events (resizes, posted deletes) run.
    static void ProcessEvents();

    // The base's folder and seam under the names the shell's tests use.
    testsupport::TempDir& dir = dir_;
    testsupport::FakeUi* const ui = &ui_;
    platform::ScaledClock clock{1000.0};
    platform::QtBridge qtBridge;
};

}  // namespace apptest
