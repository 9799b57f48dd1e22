#pragma once
// The base of the fixtures: every area's process-wide state back at its start values before
// and after each test, a fresh folder, the scripted user-interface seams installed, and a
// failure for every message box the test did not take (FakeUi::TakeMessages), so that a test
// passes alone, in any order and on a repeat.

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace testsupport {

// Resets the process-wide state of every area the test program links, lowest layer first:
// one reset function an area. Each test program defines it once, in tests/<folder>/areas.cpp.
void ResetAreas();

class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir_;
    FakeUi ui_;
    FakeBridge bridge_;
};

}  // namespace testsupport
