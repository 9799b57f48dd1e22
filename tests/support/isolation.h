#pragma once
// The base of the fixtures: every area's process-wide state back at its start values before
// and after each test, a fresh folder (the profile folder of QSettings inside it), the
// scripted user-interface seams installed, and a failure for every message box the test did
// not take (FakeUi::TakeMessages), so that a test passes alone, in any order and on a repeat.

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace testsupport {

// Resets the process-wide state of every area the test program links: one reset function an
// area, highest layer first, so an area's reset (joining its workers, closing its windows)
// still finds the clock, the seams and the forms below it as the test left them. Each test
// program defines it once, in tests/<folder>/areas.cpp.
void ResetAreas();

class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir_;
    FakeUi ui_;
    FakeBridge bridge_;
};

// QSettings' user folder (the program's profile and the port map) for the test: dir, or the
// folder the program started with when dir is empty. Part of IsolatedTest.
void SetProfileFolder(const std::string& dir);

}  // namespace testsupport
