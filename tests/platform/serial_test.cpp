// The termios layer on a pseudo-terminal: raw 8N1, every rate of the baud table (including
// those without a B-constant), flow control, exclusive opening and the time-out model.

#include <gtest/gtest.h>

#include <QSettings>
#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/clock.h"
#include "platform/serial.h"
#include "tests/support/isolation.h"
#include "tests/support/pty.h"

namespace {

using platform::Millis;

using ComDevicePath = testsupport::IsolatedTest;

// COM numbers count from 1 and ttyS devices from 0, so COM10 is ttyS9; number 0 is held at ttyS0
// instead of going negative. An entry in the profile takes precedence over this rule.
TEST_F(ComDevicePath, EntryOfTheProfileTheProgramNamesOrTtyS) {
    platform::SetPortProfile("Maker", "program");
    EXPECT_EQ(platform::ComDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(platform::ComDevicePath(0), "/dev/ttyS0");
    EXPECT_EQ(platform::ComDevicePath(10), "/dev/ttyS9");
    {
        // The inner block matters: the settings object writes its file when destroyed, so the
        // entry is on disk before the next lookup.
        QSettings p(QSettings::IniFormat, QSettings::UserScope, "Maker", "program");
        p.setValue("Ports/COM3", "/dev/ttyUSB0");
    }
    EXPECT_EQ(platform::ComDevicePath(3), "/dev/ttyUSB0");
    // Finding the entry under the test's own folder shows that the user's real settings are not
    // touched.
    EXPECT_TRUE(testsupport::ReadFileBytes(dir_.File("config/Maker/program.ini")).find("COM3") != std::string::npos);
    // Without the program's names the layer reads no profile at all.
    platform::SetPortProfile("", "");
    // The COM3 entry still exists in the file, but with empty names the lookup falls back to
    // number minus one.
    EXPECT_EQ(platform::ComDevicePath(3), "/dev/ttyS2");
}

TEST(SerialPort, RawEightNoneOneAtEveryTableRate) {
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    platform::SerialPort port;
    ASSERT_EQ(port.Open(peer.Path()), 0);
    // One open port is reconfigured for each rate and asked for it back, so a rate rounded to a
    // neighbouring standard one would show.
    for (std::uint32_t baud : {2400u, 4800u, 9600u, 14400u, 19200u, 38400u, 56000u, 128000u, 256000u}) {
        SCOPED_TRACE(baud);
        platform::SerialLine line;
        line.baud = baud;
        ASSERT_EQ(port.Configure(line), 0);
        EXPECT_EQ(port.CurrentBaud(), baud);
    }
    struct termios t {};
    ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
    // The character size is a field of several bits, so it is masked and compared as a whole;
    // testing the CS8 bits alone would not be the same check.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    // Any of these flags would let the driver alter, drop or act on bytes of binary data, such as
    // turning CR into LF or treating 0x13 as a stop.
    EXPECT_FALSE(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));

    platform::SerialLine flow;
    // The two kinds of flow control are separate bits and can be on together.
    flow.flow = platform::kFlowRtsCts | platform::kFlowXonXoff;
    ASSERT_EQ(port.Configure(flow), 0);
    ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF));
    // XON and XOFF are the control codes 0x11 and 0x13.
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);

    // CR and LF pass untouched both ways.
    port.SetDtr(true);
    port.SetRts(true);
    EXPECT_EQ(port.Write("a\r\nb\n", 5), 5u);
    // Output processing would have turned each LF into CR LF, making the 5 bytes sent arrive as 7.
    EXPECT_EQ(peer.ReadQuiet(), "a\r\nb\n");
}

TEST(SerialPort, OpensExclusively) {
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    platform::SerialPort first;
    ASSERT_EQ(first.Open(peer.Path()), 0);
    platform::SerialPort second;
    // The second open fails while the first port holds the device, and works once that one is
    // closed.
    EXPECT_EQ(second.Open(peer.Path()), EBUSY);
    first.Close();
    EXPECT_EQ(second.Open(peer.Path()), 0);

    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("plain"), "x");
    platform::SerialPort file;
    // A regular file can be opened but is no terminal, so Open must report an error for it.
    EXPECT_EQ(file.Open(dir.File("plain")), ENOTTY);
    EXPECT_EQ(file.Open(dir.File("missing")), ENOENT);
}

// Every limit is 1000 ms of program time, which the clock's factor of 20 turns into 50 ms of real
// time. A read of n bytes may take 1000 + n x 1000 in total.
class SerialTimeouts : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        platform::SetClock(&clock_);
        ASSERT_TRUE(peer_.ok());
        ASSERT_EQ(port_.Open(peer_.Path()), 0);
        ASSERT_EQ(port_.Configure(platform::SerialLine{}), 0);
        platform::SerialTimeouts t;
        t.readInterval = Millis(1000);
        t.readTotalMultiplier = Millis(1000);
        t.readTotalConstant = Millis(1000);
        t.writeTotalMultiplier = Millis(1000);
        t.writeTotalConstant = Millis(1000);
        port_.SetTimeouts(t);
    }

    platform::ScaledClock clock_{20};
    testsupport::PtyPeer peer_;
    platform::SerialPort port_;
};

TEST_F(SerialTimeouts, TotalAndIntervalLimits) {
    char buf[4];
    Millis t0 = clock_.Now();
    // With no byte received, the interval of 1000 does not end the read, since it counts only
    // between bytes; the total of 1000 + 1 x 1000 does.
    EXPECT_EQ(port_.Read(buf, 1), 0u);
    EXPECT_GE((clock_.Now() - t0).count(), 2000);
    EXPECT_LT((clock_.Now() - t0).count(), 3000);

    t0 = clock_.Now();
    EXPECT_EQ(port_.Read(buf, 3), 0u);  // 1000 + 3 x 1000
    EXPECT_GE((clock_.Now() - t0).count(), 4000);
    EXPECT_LT((clock_.Now() - t0).count(), 4900);

    ASSERT_TRUE(peer_.Write("xy"));
    t0 = clock_.Now();
    EXPECT_EQ(port_.Read(buf, 4), 2u);  // the interval ends it, not the total of 5000
    // The two bytes are already waiting, so the read ends about 1000 after them, though it asked
    // for four.
    EXPECT_GE((clock_.Now() - t0).count(), 1000);
    EXPECT_LT((clock_.Now() - t0).count(), 3000);
    EXPECT_EQ(std::string(buf, 2), "xy");
}

TEST_F(SerialTimeouts, CancelEndsAWaitingRead) {
    // The starting value is one the read cannot return, so the 0 below must come from the thread.
    std::atomic<std::size_t> got{99};
    Millis t0 = clock_.Now();
    std::thread reader([&] {
        char buf[1];
        got = port_.Read(buf, 1);
    });
    // These 5 ms are real time, 100 of the program's, and give the thread a chance to be waiting
    // inside Read.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    port_.Cancel();
    reader.join();
    EXPECT_EQ(got.load(), 0u);
    // Left alone, the read would have lasted 2000, so ending before 1500 shows that the cancel
    // woke it.
    EXPECT_LT((clock_.Now() - t0).count(), 1500);
    char buf[1];
    EXPECT_EQ(port_.Read(buf, 1), 0u);
}

}  // namespace
