#pragma once
// The shared fixture of the application-shell tests: a QApplication (offscreen), a fresh
// program directory, the scripted UI seams, a fast clock, and the shell's global records,
// hooks, commands and creation steps back at their start values.

#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"
#include "tests/support/fakes.h"

namespace apptest {

void EnsureQtApp();

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets queued events (resizes, posted deletes) run.
    static void ProcessEvents();

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::FakeUi> ui;
    platform::ScaledClock clock{1000.0};
};

}  // namespace apptest
