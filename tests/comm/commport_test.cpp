// The port table and line helpers over a pseudo-terminal whose far end the test drives byte
// by byte.

#include <atomic>
#include <cstring>
#include <thread>

#include "comm/commport.h"
#include "tests/comm/commtest.h"
#include "tests/support/pty.h"

namespace {

using commtest::CommFixture;
using testsupport::PtyPeer;

class CommPortTest : public CommFixture {
protected:
    CommPortTest() : CommFixture(20.0) {}

    void SetUp() override {
        CommFixture::SetUp();
        ASSERT_TRUE(peer_.ok());
        MapPort(1, peer_.Path());
        ASSERT_EQ(comm::OpenCommPort(1, 9600, 0), 1);
    }
    PtyPeer peer_;
};

struct LineCase {
    const char* name;
    std::string input;
    std::size_t capacity;
    int result;
    std::string text;  // the buffer's text (the first `capacity` bytes when the result is -1)
};

TEST_F(CommPortTest, ReadLineCRTable) {
    const LineCase cases[] = {
        {"cr lf", "abc\r\n", 80, 0, "abc"},
        {"lf inside a line is dropped", "12\n3\r", 80, 0, "123"},
        {"bare lf before the line", "\nxyz\r", 80, 0, "xyz"},
        {"empty line", "\r", 80, 0, ""},
        {"buffer full", "abcdef\r", 3, -1, "abc"},
        {"capacity one", "x\r", 1, -1, "x"},
        {"silence", "", 80, -2, ""},
        {"line cut off by silence", "ab", 80, -2, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        comm::FlushInput(1);
        ASSERT_TRUE(peer_.Write(c.input));
        char buf[96];
        std::memset(buf, '#', sizeof buf);
        int r = comm::ReadLineCR(1, buf, c.capacity);
        EXPECT_EQ(r, c.result);
        if (r == 0) {
            EXPECT_EQ(std::string(buf), c.text);
        } else if (r == -1) {
            EXPECT_EQ(std::string(buf, c.capacity), c.text);
            EXPECT_EQ(buf[c.capacity], '#');  // no NUL written past the capacity
        }
    }
}

TEST_F(CommPortTest, LineEndsCarryOverToTheNextRead) {
    ASSERT_TRUE(peer_.Write("first\r\nsecond\r\n"));
    char buf[32];
    ASSERT_EQ(comm::ReadLineCR(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "first");
    ASSERT_EQ(comm::ReadLineCR(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "second");

    // A full buffer leaves the CR for the next read.
    ASSERT_TRUE(peer_.Write("x\r"));
    ASSERT_EQ(comm::ReadLineCR(1, buf, 1), -1);
    ASSERT_EQ(comm::ReadLineCR(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(CommPortTest, SilentReadsGiveUpAfterTheirTimeOuts) {
    // One byte: 1000 ms + 1000 ms per byte of total time.
    char buf[8];
    platform::Millis t0 = Now();
    EXPECT_EQ(comm::ReadLineCR(1, buf, sizeof buf), -2);
    platform::Millis took = Now() - t0;
    EXPECT_GE(took.count(), 2000);
    EXPECT_LT(took.count(), 3000);  // not 1000 + 2 x 1000

    // Bytes that came and then stopped: the read ends 1000 ms after the last one, long before
    // its total time (1000 + 1000 x 64 ms) runs out.
    ASSERT_TRUE(peer_.Write("abc"));
    char big[64];
    t0 = Now();
    EXPECT_EQ(comm::ReadCommPort(1, big, sizeof big), 3);
    took = Now() - t0;
    EXPECT_GE(took.count(), 1000);
    EXPECT_LT(took.count(), 3000);
}

TEST_F(CommPortTest, FlushInputDropsWhatWaitsWithoutWaiting) {
    platform::Millis t0 = Now();
    comm::FlushInput(1);
    EXPECT_LT((Now() - t0).count(), 1000);  // waiting for a byte would take 1000

    ASSERT_TRUE(peer_.Write(std::string(600, 'z')));
    // Let the bytes reach the receive queue.
    for (int i = 0; i < 200 && comm::GetCommInQueue(1) < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(comm::GetCommInQueue(1), 600);
    t0 = Now();
    comm::FlushInput(1);
    EXPECT_LT((Now() - t0).count(), 1000);  // waiting for a byte would take 1000
    EXPECT_EQ(comm::GetCommInQueue(1), 0);
}

TEST_F(CommPortTest, SendsExactBytes) {
    EXPECT_EQ(comm::SendString(1, "ATDP"), 1);
    EXPECT_EQ(comm::SendStringCR(1, "0123"), 1);
    EXPECT_EQ(comm::SendStringCR(1, ""), 1);
    EXPECT_EQ(comm::SendStringCRLF(1, "SONY"), 1);
    EXPECT_EQ(peer_.ReadQuiet(), "ATDP0123\r\rSONY\r\n");
}

TEST_F(CommPortTest, ClosedAndInvalidPortsFailQuietly) {
    for (std::int16_t com : {std::int16_t(-1), std::int16_t(5), std::int16_t(11), std::int16_t(200)}) {
        SCOPED_TRACE(com);
        char buf[8];
        platform::Millis t0 = Now();
        EXPECT_EQ(comm::ReadLineCR(com, buf, sizeof buf), -2);
        EXPECT_EQ(comm::ReadCommPort(com, buf, 1), 0);
        EXPECT_EQ(comm::WriteCommPort(com, "x", 1), 0);
        EXPECT_EQ(comm::SendStringCR(com, "TEST"), 0);
        EXPECT_EQ(comm::GetCommInQueue(com), 0);
        EXPECT_EQ(comm::CloseCommPort(com), 0);
        EXPECT_EQ(comm::SetupConnection(com), 0);
        comm::FlushInput(com);
        EXPECT_LT((Now() - t0).count(), 1000);
    }
    EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CommPortTest, ReopeningAnOpenPortKeepsIt) {
    EXPECT_EQ(comm::OpenCommPort(1, 9600, 0), 0);
    EXPECT_TRUE(Logged("npTTYInfo Create Error!!  "));
    // The failed opening left the port that was open alone.
    EXPECT_TRUE(comm::IsCommPortOpen(1));
    EXPECT_EQ(comm::SendStringCR(1, "TEST"), 1);
    EXPECT_EQ(peer_.ReadQuiet(), "TEST\r");
}

TEST_F(CommPortTest, OpeningFailuresAreLoggedAndLeaveNothingOpen) {
    // COM0 names COM1's device, which is held already.
    EXPECT_EQ(comm::OpenCommPort(0, 9600, 0), 0);
    EXPECT_TRUE(Logged("COM CreateFile ERROR(16)"));  // EBUSY
    EXPECT_FALSE(comm::IsCommPortOpen(0));

    MapPort(3, dir_.File("no-such-device"));
    EXPECT_EQ(comm::OpenCommPort(3, 9600, 0), 0);
    EXPECT_TRUE(Logged("COM CreateFile ERROR(2)"));  // ENOENT
    EXPECT_FALSE(comm::IsCommPortOpen(3));
    EXPECT_TRUE(comm::IsCommPortOpen(1));
}

TEST_F(CommPortTest, FailedFirstWriteIsReported) {
    // With XON/XOFF the far end can stop our output: the text's write then runs out of time
    // (1000 + 4 x 1000 ms), and the far end lets the terminator through afterwards.
    comm::CloseCommPort(1);
    ASSERT_EQ(comm::OpenCommPort(1, 9600, comm::kFlowXonXoff), 1);
    ASSERT_TRUE(peer_.Write("\x13"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::Millis t0 = Now();
    std::atomic<bool> stop{false};
    std::thread releaser([&] {
        while (!stop && Now() - t0 < platform::Millis(6000)) std::this_thread::sleep_for(std::chrono::microseconds(200));
        peer_.Write("\x11");
    });
    int r = comm::SendStringCR(1, "TEST");
    stop = true;
    releaser.join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(peer_.ReadQuiet(), "\r");
}

TEST(BaudTable, NineRatesAndAFallback) {
    const std::uint32_t expected[] = {2400, 4800, 9600, 14400, 19200, 38400, 56000, 128000, 256000};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(comm::BaudFromIndex(i), expected[i]);
    EXPECT_EQ(comm::BaudFromIndex(-1), 9600u);
    EXPECT_EQ(comm::BaudFromIndex(9), 9600u);
}

TEST(SleepSeconds, RunsOnTheProgramClock) {
    platform::ScaledClock clock(1000);
    platform::SetClock(&clock);
    platform::Millis t0 = clock.Now();
    EXPECT_EQ(comm::SleepSeconds(3), 0);
    EXPECT_GE((clock.Now() - t0).count(), 3000);
    platform::SetClock(nullptr);
}

}  // namespace
