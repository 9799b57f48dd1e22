// "monitor.dat": its 20 bytes, the start-up load with its defaults and the page clamp, and the
// page changes with their refusals at either end.

#include <sys/stat.h>

#include <string>

#include "common/displaystate.h"
#include "monitor/monitorstate.h"
#include "store/liverecord.h"
#include "tests/monitor/monitortest.h"
#include "tests/support/fakes.h"

namespace {

using monitortest::MonitorFixture;

// The file of a page with the reserved values 0..8, little-endian, written byte by byte.
std::string MonitorFile(std::int16_t page) {
    std::string image;
    auto put = [&](std::int16_t v) {
        image += static_cast<char>(v & 0xFF);
        image += static_cast<char>((v >> 8) & 0xFF);
    };
    put(page);
    for (std::int16_t r = 0; r < 9; ++r) put(r);
    return image;
}

class MonitorStateTest : public MonitorFixture {
protected:
    std::string File() const { return testsupport::ReadFileBytes(dir.File("monitor.dat")); }
};

TEST_F(MonitorStateTest, MissingFileGivesPageZeroAndIsWritten) {
    store::SetLiveValues(store::ChannelValues{});  // all 0
    common::Display().drawRequest.store(common::kDrawFull);
    monitor::LoadMonitorSettings();
    EXPECT_EQ(monitor::CurrentMonitorPage(), 0);
    EXPECT_EQ(File(), MonitorFile(0));
    for (double v : store::GetLiveValues()) EXPECT_EQ(v, store::kMissing);
    EXPECT_EQ(common::Display().drawRequest.load(), common::kDrawRest);
}

TEST_F(MonitorStateTest, LoadKeepsReservedValuesAndClampsThePage) {
    const struct {
        std::int16_t stored;
        int page;
    } cases[] = {{3, 3}, {4, 4}, {0, 0}, {7, 4}, {-2, 0}, {32767, 4}, {-32768, 0}};
    for (const auto& c : cases) {
        std::string image = MonitorFile(c.stored);
        image[10] = '\x34', image[11] = '\x12';  // reserved value 4 is 0x1234
        testsupport::WriteFileBytes(dir.File("monitor.dat"), image);
        monitor::ResetMonitor();
        monitor::LoadMonitorSettings();
        EXPECT_EQ(monitor::CurrentMonitorPage(), c.page) << c.stored;
        EXPECT_EQ(monitor::GetMonitorState().reserved[4], 0x1234);
        EXPECT_EQ(File(), image) << "a load writes nothing";
    }
    // A file too short for the ten values is written anew.
    testsupport::WriteFileBytes(dir.File("monitor.dat"), MonitorFile(3).substr(0, 19));
    monitor::LoadMonitorSettings();
    EXPECT_EQ(monitor::CurrentMonitorPage(), 0);
    EXPECT_EQ(File(), MonitorFile(0));
}

TEST_F(MonitorStateTest, PagingStepsThroughFiveViewsAndRefusesAtTheEnds) {
    monitor::LoadMonitorSettings();
    // Back from page 0: refused, nothing written.
    std::remove(dir.File("monitor.dat").c_str());
    EXPECT_EQ(monitor::ChangeMonitorPage(monitor::kPageBack), -1);
    EXPECT_EQ(File(), "");
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(monitor::ChangeMonitorPage(monitor::kPageForward), 0);
        EXPECT_EQ(monitor::CurrentMonitorPage(), page);
        EXPECT_EQ(File(), MonitorFile(static_cast<std::int16_t>(page)));
    }
    // Forward from the 2 x 2 grid: refused.
    std::remove(dir.File("monitor.dat").c_str());
    EXPECT_EQ(monitor::ChangeMonitorPage(monitor::kPageForward), -1);
    EXPECT_EQ(monitor::CurrentMonitorPage(), 4);
    EXPECT_EQ(File(), "");
    // Another code changes nothing, but the state is written.
    EXPECT_EQ(monitor::ChangeMonitorPage(1234), 0);
    EXPECT_EQ(File(), MonitorFile(4));
    EXPECT_EQ(monitor::ChangeMonitorPage(monitor::kPageBack), 0);
    EXPECT_EQ(monitor::CurrentMonitorPage(), 3);
}

TEST_F(MonitorStateTest, FailedWriteStillChangesThePage) {
    monitor::LoadMonitorSettings();
    // A folder in the file's place: the write cannot replace it.
    std::remove(dir.File("monitor.dat").c_str());
    ASSERT_EQ(::mkdir(dir.File("monitor.dat").c_str(), 0755), 0);
    EXPECT_EQ(monitor::ChangeMonitorPage(monitor::kPageForward), 0);
    EXPECT_EQ(monitor::CurrentMonitorPage(), 1);
    ::rmdir(dir.File("monitor.dat").c_str());
}

}  // namespace
