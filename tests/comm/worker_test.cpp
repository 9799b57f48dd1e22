// The link's worker threads: a bounded join that is logged when it runs out, a worker that
// counts as running until it really ends, and work handed to it for its end.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "comm/worker.h"
#include "common/errorlog.h"
#include "platform/cp932.h"
#include "tests/support/fakes.h"

namespace {

using platform::Millis;

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override { common::SetProgramDir(dir.path()); }
    bool Logged(const std::string& text) const {
        return platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir.File("ERR.LOG"))).find(text) != std::string::npos;
    }
    // A worker that runs until released.
    std::function<void()> Held() {
        return [this] {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }

    testsupport::TempDir dir;
    std::atomic<bool> release{false};
};

TEST_F(WorkerTest, AJoinThatTimesOutLeavesTheWorkerRunningAndNoSecondOneStarts) {
    comm::WorkerThread w;
    ASSERT_TRUE(w.Start(Held()));
    EXPECT_FALSE(w.Join(Millis(50)));
    EXPECT_TRUE(Logged("スレッド終了待ちタイムアウト"));
    EXPECT_TRUE(w.Running());
    std::atomic<int> seconds{0};
    EXPECT_FALSE(w.Start([&] { ++seconds; }));
    EXPECT_FALSE(w.Join(Millis(20)));  // still there, still counted

    release = true;
    EXPECT_TRUE(w.Join(Millis(10000)));
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.Start([&] { ++seconds; }));
    EXPECT_TRUE(w.Join(Millis(10000)));
    EXPECT_EQ(seconds.load(), 1);
}

TEST_F(WorkerTest, WorkHandedToARunningWorkerRunsAtItsEnd) {
    comm::WorkerThread w;
    bool now = false;
    EXPECT_FALSE(w.AfterEnd([&] { now = true; }));  // no worker: at once
    EXPECT_TRUE(now);

    ASSERT_TRUE(w.Start(Held()));
    std::atomic<bool> after{false};
    std::atomic<bool> stillRunningThen{false};
    EXPECT_TRUE(w.AfterEnd([&] {
        after = true;
        stillRunningThen = w.Running();
    }));
    EXPECT_FALSE(after.load());
    release = true;
    EXPECT_TRUE(w.Join(Millis(10000)));
    EXPECT_TRUE(after.load());
    EXPECT_TRUE(stillRunningThen.load());  // the handed-over work is part of the worker's end
}

}  // namespace
