#include <gtest/gtest.h>

#include "tools/terminal-sim/terminalsim.h"

TEST(TerminalLine, Lengths) {
    double v[28];
    common::DateTimeRecord t{2009, 1, 5, 10, 23, 45};
    sim::SimulatedValues(t, false, v);
    EXPECT_EQ(sim::FormatTerminalLine(28, t, v).size(), 189u);
    EXPECT_EQ(sim::FormatTerminalLine(12, t, v).size(), 77u);
}
