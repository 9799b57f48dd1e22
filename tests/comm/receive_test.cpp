// The receive worker and ReadLastLine on exact bytes put on a pseudo-terminal: which lines are
// stored, what ends a transfer (only "END" ends it well), the line length a transfer keeps, the
// failed reads it tolerates over the whole transfer, and the bounded reading over notices.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "comm/commport.h"
#include "comm/link.h"
#include "comm/terminal.h"
#include "store/receivedlines.h"
#include "tests/comm/commtest.h"
#include "tests/support/pty.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

std::string Record(int hour, int channels = 28) {
    common::DateTimeRecord t;
    t.year = 2026;
    t.month = 1;
    t.day = 5;
    t.hour = static_cast<std::int16_t>(hour);
    double v[28];
    sim::SimulatedValues(t, true, v);
    return sim::FormatTerminalLine(channels, t, v);
}

class ReceiveTest : public commtest::CommFixture {
protected:
    explicit ReceiveTest(double scale = 50.0) : CommFixture(scale) {}

    void SetUp() override {
        CommFixture::SetUp();
        ASSERT_TRUE(peer_.ok());
        MapPort(1, peer_.Path());
        ASSERT_EQ(comm::OpenCommPort(1), 1);
        comm::Link().terminalCom = 1;
    }

    void Put(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        ASSERT_TRUE(peer_.Write(bytes));
    }

    static std::vector<std::string> Stored() {
        std::vector<std::string> out;
        store::RewindLineBuffer();
        for (std::string l = store::ReadBufferedLine(); !l.empty(); l = store::ReadBufferedLine()) out.push_back(l);
        return out;
    }

    testsupport::PtyPeer peer_;
};

TEST_F(ReceiveTest, StoresRecordLinesUpToEnd) {
    const std::string a = Record(1), b = Record(2);
    Put({"?BUSY", a, "garbage without a stamp", b, "END", Record(3)});
    EXPECT_EQ(comm::ReceiveData(), comm::kTransferOk);
    EXPECT_EQ(comm::Link().receiveResult.load(), comm::kTransferOk);
    EXPECT_EQ(Stored(), (std::vector<std::string>{a, b, "END"}));
}

TEST_F(ReceiveTest, OnlyEndEndsATransferWell) {
    Put({Record(1), "ERROR 12", Record(2), "END"});
    EXPECT_EQ(comm::ReceiveData(), comm::kTransferFailed);
    EXPECT_TRUE(Logged(comm::kBadEndLineLog));
    EXPECT_EQ(Stored(), (std::vector<std::string>{Record(1)}));
}

TEST_F(ReceiveTest, LengthsOutsideTheTerminalsAreSkippedWithoutFixingTheLength) {
    // A damaged first line (a stamp, but no length a terminal sends) must not lose the rest.
    const std::string damaged = Record(1).substr(0, 100);
    const std::string a = Record(2), b = Record(3);
    const std::string shorter = Record(4, 12);  // a known length, but not this transfer's
    Put({damaged, a, shorter, b, "END"});
    EXPECT_EQ(comm::ReceiveData(), comm::kTransferOk);
    EXPECT_EQ(Stored(), (std::vector<std::string>{a, b, "END"}));
    EXPECT_TRUE(Logged(comm::kBadLengthLog));
}

TEST_F(ReceiveTest, ATerminalClosedPortEndsTheTransferAsFailed) {
    comm::CloseCommPort(1);
    EXPECT_EQ(comm::ReceiveData(), comm::kTransferFailed);
    EXPECT_EQ(Stored(), std::vector<std::string>{});
}

TEST_F(ReceiveTest, ReadLastLineReadsOverNoticesAndStoresTheLineAndEnd) {
    const std::string a = Record(7);
    Put({"?WAIT", "?WAIT", a});
    EXPECT_EQ(comm::ReadLastLine(), comm::kTransferOk);
    EXPECT_EQ(Stored(), (std::vector<std::string>{a, "END"}));
    EXPECT_EQ(comm::Link().pollLine.Get(), a);
}

TEST_F(ReceiveTest, ReadLastLineFailures) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"silence", {}},
        {"no stamp", {"END"}},
        {"notices only", std::vector<std::string>(comm::kLastLineNoticeLimit + 1, "?WAIT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm::FlushInput(1);
        Put(c.lines);
        EXPECT_EQ(comm::ReadLastLine(), comm::kTransferFailed);
        comm::FlushInput(1);
    }
}

// Silences of whole read time-outs: a slower clock keeps a wide margin around each one.
class ReceiveSilenceTest : public ReceiveTest {
protected:
    ReceiveSilenceTest() : ReceiveTest(5.0) {}

    // Writes the lines of each step after its pause (program time), on another thread.
    std::thread Script(std::vector<std::pair<long long, std::string>> steps) {
        return std::thread([this, steps] {
            for (const auto& [pause, line] : steps) {
                platform::Pause(platform::Millis(pause));
                peer_.Write(line + "\r\n");
            }
        });
    }
};

TEST_F(ReceiveSilenceTest, ThreeFailedReadsOverTheTransferAreTolerated) {
    // 2 s before the worker reads; 3 s of silence (one failed read), 5 s (two more).
    std::thread script = Script({{2500, Record(1)}, {3000, Record(2)}, {5000, Record(3)}, {0, "END"}});
    EXPECT_EQ(comm::ReceiveData(), comm::kTransferOk);
    script.join();
    EXPECT_EQ(Stored(), (std::vector<std::string>{Record(1), Record(2), Record(3), "END"}));
}

TEST_F(ReceiveSilenceTest, TheFourthFailedReadEndsTheTransfer) {
    std::thread script = Script({{2500, Record(1)}, {5000, Record(2)}, {5000, Record(3)}, {0, "END"}});
    EXPECT_EQ(comm::ReceiveData(), comm::kTransferFailed);
    script.join();
}

}  // namespace
