// Names the order a shuffled run took, once an iteration, so that a failure seen in a whole
// run (where only failures are printed) can be run again in the same order with
// --gtest_random_seed.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class SeedPrinter : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest& unit, int iteration) override {
        if (GTEST_FLAG_GET(shuffle))
            std::printf("Iteration %d: shuffled with --gtest_random_seed=%d\n", iteration + 1, unit.random_seed());
        std::fflush(stdout);
    }
};

class SeedEnvironment : public ::testing::Environment {
public:
    SeedEnvironment() { ::testing::UnitTest::GetInstance()->listeners().Append(new SeedPrinter); }
};

[[maybe_unused]] ::testing::Environment* const g_seed = ::testing::AddGlobalTestEnvironment(new SeedEnvironment);

}  // namespace
