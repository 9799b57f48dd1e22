// The simulators driven over their pseudo-terminals with plain POSIX reads and writes, the way
// the program's serial layer sees them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>

#include "tests/support/fakes.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using platform::Millis;

// Program time runs 20 times faster: the modem's 3 s answer takes 150 ms.
class ScaledTime : public ::testing::Test {
protected:
    void SetUp() override { platform::SetClock(&clock_); }
    // The installed clock is a member of this fixture, so it has to be withdrawn before the
    // fixture is destroyed. Simulators and ports are locals of the test bodies and are gone by
    // then.
    void TearDown() override { platform::SetClock(nullptr); }
    // Sleeps in program time: Wait(Millis(1000)) takes about 50 ms of real time at the factor of
    // 20.
    static void Wait(Millis d) { platform::GetClock().Sleep(d); }

private:
    platform::ScaledClock clock_{20.0};
};

// The other end of a simulator's line, opened like a serial port.
class Port {
public:
    // Raw mode matters here: the tests compare exact bytes, and a cooked line would turn CR into
    // LF and echo the simulator's output back to it as commands. O_NOCTTY keeps the line from
    // becoming the test's controlling terminal. A failed open shows only through ok().
    explicit Port(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0) {
            termios t{};
            tcgetattr(fd_, &t);
            cfmakeraw(&t);
            tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~Port() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // The assertion leaves only Send, not the test that called it; a short write marks the test as
    // failed and the test goes on.
    void Send(const std::string& s) { ASSERT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // Everything that arrives within `program` time (scaled to real time by the clock).
    std::string ReadFor(Millis program) { return Read(program, {}); }
    // Reads until `end` has arrived (or the time is up) and returns all bytes read.
    std::string ReadUntil(const std::string& end, Millis program = Millis(5000)) { return Read(program, end); }

private:
    // Reads until the program-time deadline, or until `end` (when not empty) has arrived.
    std::string Read(Millis program, const std::string& end) {
        std::string out;
        const Millis deadline = platform::GetClock().Now() + program;
        while (end.empty() || out.find(end) == std::string::npos) {
            // The deadline is in program time while poll waits in real time, so the remaining wait
            // is worked out afresh on each round.
            int ms = platform::PollTimeoutMs(deadline);
            // With an `end` to look for, the deadline is final. Without one, the loop polls once
            // more with a timeout of 0, picks up bytes that are already waiting, and leaves when
            // there are none.
            if (ms == 0 && !end.empty()) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) break;
            char buf[4096];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    int fd_ = -1;
};

// Returns the complete lines without their endings. Text after the last CR LF is dropped, so a
// line cut off by a timed read is not counted: "a\r\nb" gives just "a".
std::vector<std::string> SplitCrLf(const std::string& s) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t e = s.find("\r\n", pos);
        if (e == std::string::npos) break;
        out.push_back(s.substr(pos, e - pos));
        pos = e + 2;
    }
    return out;
}

// Checks a line against the terminal's layout: stamp, and every column in its width.
void ExpectDataLine(const std::string& line, int channels) {
    // A wrong length ends the check here, because the loops below index into the line. For 12
    // channels, 77 is 20 for the stamp with its comma, 11 commas between columns and 46 for the
    // columns themselves; for 28 channels, 189 is 20 + 27 + 142.
    ASSERT_EQ(line.size(), channels == 28 ? 189u : 77u) << line;
    // "yyyy/mm/dd hh:mm:ss,"
    const std::string shape = "dddd/dd/dd dd:dd:dd,";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = line[i];
        const bool ok = shape[i] == 'd' ? (c >= '0' && c <= '9') : c == shape[i];
        EXPECT_TRUE(ok) << "column " << i << " of " << line;
    }
    std::size_t pos = 20;
    for (int c = 0; c < channels; ++c) {
        std::size_t w = static_cast<std::size_t>(sim::ColumnWidth(c));
        std::string field = line.substr(pos, w);
        EXPECT_EQ(field.find(','), std::string::npos) << "column " << c << " of " << line;
        pos += w;
        // There is no comma after the last column, so pos must land exactly on the end of the
        // line.
        if (c + 1 < channels) {
            EXPECT_EQ(line[pos], ',') << "after column " << c;
            ++pos;
        }
    }
    EXPECT_EQ(pos, line.size());
}

// The common starting point of the tests. The clock starts at 01:30:10, so the newest hourly
// record is the one of 01:00:00, and 30 hours are stored; the expected stamps and line counts
// below depend on these values.
sim::TerminalOptions Direct(int channels = 28) {
    sim::TerminalOptions o;
    o.channels = channels;
    o.mode = sim::Mode::Direct;
    o.clockStart = common::DateTimeRecord{2009, 1, 6, 1, 30, 10};
    o.generateHours = 30;
    return o;
}

sim::TerminalOptions Modem() {
    sim::TerminalOptions o = Direct();
    o.mode = sim::Mode::Modem;
    return o;
}

using TerminalSimTest = ScaledTime;

TEST_F(TerminalSimTest, DirectHandshakeAndUnknownCommands) {
    sim::TerminalSim t(Direct());
    ASSERT_TRUE(t.Start());
    {
        // The inner scope closes this port before the second one opens the same path.
        Port p(t.Path());
        ASSERT_TRUE(p.ok());
        p.Send("CONNECT\r");
        EXPECT_EQ(p.ReadUntil("\r\n"), "READY\r\n");
        p.Send("\nHELLO\r");  // the LF of a CR LF ending is ignored
        EXPECT_EQ(p.ReadUntil("\r\n"), "???\r\n");
        // A lone "+" gets no answer, but it does appear among the received lines below.
        p.Send("+\r");
        EXPECT_EQ(p.ReadFor(Millis(500)), "");
    }
    // The line survives the other end closing it, as a port that is opened again.
    Port again(t.Path());
    again.Send("CONNECT\r");
    EXPECT_EQ(again.ReadUntil("\r\n"), "READY\r\n");

    // The record of received lines and sent bytes runs on across the closing and reopening of the
    // port.
    EXPECT_EQ(t.ReceivedLines(), (std::vector<std::string>{"CONNECT", "HELLO", "+", "CONNECT"}));
    EXPECT_EQ(t.SentBytes(), "READY\r\n???\r\nREADY\r\n");
}

TEST_F(TerminalSimTest, TestIsAnsweredWithTheCurrentLine) {
    for (int channels : {28, 12}) {
        SCOPED_TRACE(channels);
        sim::TerminalSim t(Direct(channels));
        ASSERT_TRUE(t.Start());
        Port p(t.Path());
        p.Send("TEST\r");
        std::vector<std::string> lines = SplitCrLf(p.ReadUntil("\r\n"));
        ASSERT_EQ(lines.size(), 1u);
        ExpectDataLine(lines[0], channels);
        // Compares up to the minute only, as the clock keeps running. It starts at second 10, so
        // about 50 s of program time, 2.5 s of real time, remain before the minute changes.
        EXPECT_EQ(lines[0].compare(0, 17, "2009/01/06 01:30:"), 0) << lines[0];
        // The clock moves on: a TEST two seconds later carries a later stamp.
        Wait(Millis(2000));
        p.Send("TEST\r");
        std::vector<std::string> later = SplitCrLf(p.ReadUntil("\r\n"));
        ASSERT_EQ(later.size(), 1u);
        // The stamp has fixed-width fields from year down to second, so comparing it as text
        // orders it by time.
        EXPECT_GT(later[0].substr(0, 19), lines[0].substr(0, 19));
    }
}

TEST_F(TerminalSimTest, DataCommandsSendTheNewestHourlyRecords) {
    struct Case {
        const char* command;
        std::vector<std::string> stamps;
        // Whether the reply closes with END. LAST DATA sends none, so its reply has no marker to
        // wait for and is read for a fixed time instead.
        bool end;
    };
    // Counting back from 01:00 on the 6th, DATA 3 crosses midnight into the 5th, and the lines
    // come oldest first. DATA 0 is answered with END alone.
    const std::vector<Case> cases = {
        {"DATA 3", {"2009/01/05 23:00:00", "2009/01/06 00:00:00", "2009/01/06 01:00:00"}, true},
        {"DATA 1", {"2009/01/06 01:00:00"}, true},
        {"LAST DATA", {"2009/01/06 01:00:00"}, false},
        {"DATA 0", {}, true},
    };
    sim::TerminalSim t(Direct());
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        p.Send(std::string(c.command) + "\r");
        std::string got = c.end ? p.ReadUntil("END\r\n") : p.ReadFor(Millis(1000));
        std::vector<std::string> lines = SplitCrLf(got);
        ASSERT_EQ(lines.size(), c.stamps.size() + (c.end ? 1 : 0)) << got;
        for (std::size_t i = 0; i < c.stamps.size(); ++i) {
            ExpectDataLine(lines[i], 28);
            EXPECT_EQ(lines[i].substr(0, 19), c.stamps[i]);
        }
        if (c.end) {
            EXPECT_EQ(lines.back(), "END");
        }
    }
    // More hours than stored: all of them; DAY-DATA and DATA are the old terminal's words.
    for (auto [command, count] : {std::pair{"DATA 120", 30u}, {"DAY-DATA", 24u}, {"DATA", 30u}}) {
        p.Send(std::string(command) + "\r");
        std::vector<std::string> lines = SplitCrLf(p.ReadUntil("END\r\n"));
        // One line more than the records, for END: DATA 120 finds 30 stored hours and gives 31
        // lines.
        EXPECT_EQ(lines.size(), count + 1) << command;
    }
}

TEST_F(TerminalSimTest, StopEndsATransferWithoutEnd) {
    sim::TerminalOptions o = Direct();
    // The gap between lines keeps the transfer running long enough for STOP to arrive in the
    // middle of it.
    o.lineInterval = Millis(1000);
    sim::TerminalSim t(o);
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    p.Send("DATA 30\r");
    // Once the first line is in, the transfer is known to have begun; only then does STOP have
    // something to end.
    p.ReadUntil("\r\n");
    p.Send("STOP\r");
    std::string rest = p.ReadFor(Millis(4000));
    EXPECT_EQ(rest.find("END"), std::string::npos);
    // A few lines may still follow, since some can be on their way when STOP is handled.
    EXPECT_LT(SplitCrLf(rest).size(), 5u);
}

TEST_F(TerminalSimTest, MaintenanceCommands) {
    sim::TerminalSim t(Direct());
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    p.Send("FAN ON\r");
    EXPECT_EQ(p.ReadUntil("\r\n"), "OK\r\n");
    EXPECT_TRUE(t.FanOn());
    p.Send("SET=16,2\r");
    EXPECT_EQ(p.ReadUntil("\r\n"), "OK\r\n");
    EXPECT_EQ(t.MeasuringMode(16), 2);
    // 17 is refused with NG, while 16 was accepted just above.
    p.Send("SET=17,0\r");
    EXPECT_EQ(p.ReadUntil("\r\n"), "NG\r\n");

    // DATE= and TIME= arrive in two writes (command word, then the text with CR).
    p.Send("DATE=");
    p.Send("2010/02/03\r");
    p.Send("TIME=");
    p.Send("04:05:06\r");
    p.Send("DATE=");
    p.Send("98/12/31\r");  // the old terminal's form
    // DATE= and TIME= are not answered. The quiet read checks that and also gives the simulator
    // time to take in all the writes before its clock is read.
    EXPECT_EQ(p.ReadFor(Millis(500)), "");
    common::DateTimeRecord now = t.TerminalTime();
    // The two-digit year 98 becomes 1998. Setting the date again leaves the time set before it in
    // place, hence 04:05 below; the seconds are not compared because the clock runs on.
    EXPECT_EQ(now.year, 1998);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 31);
    EXPECT_EQ(now.hour, 4);
    EXPECT_EQ(now.minute, 5);

    p.Send("CLEAR\r");
    EXPECT_EQ(p.ReadUntil("\r\n"), "OK\r\n");
    p.Send("DATA 5\r");
    // CLEAR has emptied the stored records, so nothing comes before END.
    EXPECT_EQ(p.ReadUntil("END\r\n"), "END\r\n");
}

TEST_F(TerminalSimTest, RecordsLoadedFromAFile) {
    testsupport::TempDir dir;
    double v[28];
    common::DateTimeRecord t1{2009, 3, 1, 1, 0, 0}, t2{2009, 3, 1, 2, 0, 0};
    sim::SimulatedValues(t1, true, v);
    std::string a = sim::FormatTerminalLine(28, t1, v);
    sim::SimulatedValues(t2, true, v);
    std::string b = sim::FormatTerminalLine(28, t2, v);
    // A month file keeps the comma after the last column; an old-form line is taken as it is.
    std::string old = "98/03/01 03:00:00,  1, 2.0, 3.0";
    // The file mixes what is kept with what is not. The comma after the last column is removed,
    // "junk" is skipped, the "?NOTICE" line is kept in its place, and loading stops at END, so the
    // second copy of a never shows up in the reply.
    testsupport::WriteFileBytes(dir.File("m.dat"), a + ",\r\n" + "junk\r\n" + b + ",\r\n" + "?NOTICE\r\n" + old +
                                               "\r\nEND\r\n" + a + "\r\n");

    sim::TerminalOptions o = Direct();
    o.recordsFile = dir.File("m.dat");
    sim::TerminalSim t(o);
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    p.Send("DATA 10\r");
    EXPECT_EQ(p.ReadUntil("END\r\n"), a + "\r\n" + b + "\r\n?NOTICE\r\n" + old + "\r\nEND\r\n");

    sim::TerminalOptions missing = Direct();
    missing.recordsFile = dir.File("none.dat");
    sim::TerminalSim bad(missing);
    std::string error;
    // A records file that cannot be read makes Start fail, with the file's name in the error text.
    EXPECT_FALSE(bad.Start(&error));
    EXPECT_NE(error.find("none.dat"), std::string::npos);
}

TEST_F(TerminalSimTest, Faults) {
    sim::TerminalSim t(Direct());
    ASSERT_TRUE(t.Start());
    Port p(t.Path());

    // One simulator goes through all the faults in turn, so each step reads its replies to the end
    // before the next fault is set; leftovers would be taken for the next answer.
    t.SetFault(sim::Fault::Silence);
    p.Send("CONNECT\r");
    p.Send("TEST\r");
    EXPECT_EQ(p.ReadFor(Millis(1000)), "");

    t.SetFault(sim::Fault::Garbage);
    for (int i = 0; i < 5; ++i) {
        p.Send("TEST\r");
        std::vector<std::string> lines = SplitCrLf(p.ReadUntil("\r\n"));
        ASSERT_EQ(lines.size(), 1u);
        const std::string& g = lines[0];
        // Garbage must not pass for a valid reply. A slash at index 4 would look like a stamp with
        // a four-digit year, at index 2 like one with two digits, a leading E like END and a
        // leading ? like a notice.
        EXPECT_FALSE(g.size() > 4 && g[4] == '/');
        EXPECT_FALSE(g.size() > 2 && g[2] == '/');
        EXPECT_NE(g[0], 'E');
        EXPECT_NE(g[0], '?');
    }

    // The number is the length that is left: 100 characters of the usual 189, still closed with CR
    // LF.
    t.SetFault(sim::Fault::ShortLines, 100);
    p.Send("TEST\r");
    std::vector<std::string> lines = SplitCrLf(p.ReadUntil("\r\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 100u);

    // Here the number counts the lines sent before the transfer breaks off: two of the five asked
    // for, and no END.
    t.SetFault(sim::Fault::DropTransfer, 2);
    p.Send("DATA 5\r");
    std::string got = p.ReadFor(Millis(1500));
    EXPECT_EQ(SplitCrLf(got).size(), 2u) << got;
    EXPECT_EQ(got.find("END"), std::string::npos);

    t.SetFault(sim::Fault::SlowTransfer, 1000);
    p.Send("DATA 2\r");
    // With a delay of 1000 ms, even the first line is not there after 700 ms. The two records and
    // END then follow.
    EXPECT_EQ(p.ReadFor(Millis(700)), "");
    std::vector<std::string> slow = SplitCrLf(p.ReadUntil("END\r\n", Millis(4000)));
    EXPECT_EQ(slow.size(), 3u);

    t.SetFault(sim::Fault::None);
    p.Send("CONNECT\r");
    EXPECT_EQ(p.ReadUntil("\r\n"), "READY\r\n");
    // SendRaw puts a line on the wire that no command asked for.
    ASSERT_TRUE(t.SendRaw("?BUSY\r\n"));
    EXPECT_EQ(p.ReadUntil("\r\n"), "?BUSY\r\n");
}

TEST_F(TerminalSimTest, ContinuousOutputComesUnasked) {
    sim::TerminalOptions o = Direct(12);
    o.mode = sim::Mode::Continuous;
    sim::TerminalSim t(o);
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    // Nothing is sent first. The window of 3500 ms has room for at least two whole lines, and a
    // line cut off at its end is dropped by SplitCrLf.
    std::vector<std::string> lines = SplitCrLf(p.ReadFor(Millis(3500)));
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& l : lines) ExpectDataLine(l, 12);
    EXPECT_NE(lines[0].substr(0, 19), lines[1].substr(0, 19));
}

// The PC's modem dialogue: each command with CR; echo until E0, result codes until Q1.
struct DialCase {
    // The dial command without the number, which the test sends in a second write.
    const char* dial;
    // The letter DialMethod() must report, P or T.
    char method;
    // True when the terminal sends READY by itself after the connection, false when it waits for
    // CONNECT.
    bool announce;
};
// Test names and failure reports show the case, not its bytes (which hold a pointer).
void PrintTo(const DialCase& c, std::ostream* os) { *os << c.dial << (c.announce ? ", announced" : ", asked"); }

class ModemDialogue : public ScaledTime, public ::testing::WithParamInterface<DialCase> {};

TEST_P(ModemDialogue, DialsConnectsAndHangsUp) {
    const DialCase& c = GetParam();
    sim::TerminalOptions o = Modem();
    o.announceReady = c.announce;
    sim::TerminalSim t(o);
    ASSERT_TRUE(t.Start());
    Port p(t.Path());

    p.Send("ATZ\r");
    // The echo of the command with its CR comes first, then the result code between its own line
    // ends. ATE0 below is still echoed itself; the echo is gone from the next command on.
    EXPECT_EQ(p.ReadUntil("OK\r\n"), "ATZ\r\r\nOK\r\n");
    p.Send("ATE0\r");
    EXPECT_EQ(p.ReadUntil("OK\r\n"), "ATE0\r\r\nOK\r\n");
    p.Send("AT\\N2\r");
    EXPECT_EQ(p.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    p.Send("ATS0=2\r");
    EXPECT_EQ(p.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    p.Send("ATQ1\r");
    // ATQ1 silences its own OK as well, so from here on the modem's commands give nothing to wait
    // for.
    EXPECT_EQ(p.ReadFor(Millis(500)), "");
    // Before the call the terminal cannot be reached.
    p.Send("CONNECT\r");
    EXPECT_EQ(p.ReadFor(Millis(500)), "");

    p.Send(c.dial);
    // The two writes count as one command, because only the CR ends it; the list of received lines
    // below shows them joined.
    p.Send("0312345678\r");
    // The modem answers 3 s after dialling, so the line is still silent after 1500 ms. The read of
    // 3000 ms in the other branch reaches to 4500 ms and is thus past the answer.
    EXPECT_EQ(p.ReadFor(Millis(1500)), "");  // still ringing
    if (c.announce) {
        EXPECT_EQ(p.ReadUntil("\r\n"), "READY\r\n");
    } else {
        EXPECT_EQ(p.ReadFor(Millis(3000)), "");  // carrier, but the terminal waits to be asked
        p.Send("CONNECT\r");
        EXPECT_EQ(p.ReadUntil("\r\n"), "READY\r\n");
    }
    EXPECT_TRUE(t.CarrierUp());
    EXPECT_EQ(t.DialMethod(), c.method);
    EXPECT_EQ(t.LastDialled(), "0312345678");
    p.Send("TEST\r");
    // at(0) throws when no line came, which fails the test instead of reading past an empty list.
    ExpectDataLine(SplitCrLf(p.ReadUntil("\r\n")).at(0), 28);

    // The hang-up: "+" three times 50 ms apart, a pause, then ATH0.
    Wait(Millis(1000));
    for (int i = 0; i < 3; ++i) {
        p.Send("+");
        Wait(Millis(50));
    }
    Wait(Millis(1000));
    // The escape only brings the modem back to its command line; the call is still up until ATH0.
    EXPECT_TRUE(t.CarrierUp());
    p.Send("ATH0\r");
    // Result codes are off, so no OK tells when ATH0 has been handled. The received line serves as
    // the signal before the carrier is checked.
    ASSERT_TRUE(t.WaitForReceived("ATH0", Millis(2000)));
    EXPECT_FALSE(t.CarrierUp());
    p.Send("ATZ\r");
    EXPECT_EQ(p.ReadUntil("OK\r\n"), "\r\nOK\r\n");  // the reset brings the result codes back

    std::vector<std::string> received = t.ReceivedLines();
    // CONNECT sent before the call is listed although nobody answered it, and "+++" stands as an
    // entry of its own although no CR followed it.
    std::vector<std::string> expected = {"ATZ", "ATE0", "AT\\N2", "ATS0=2", "ATQ1", "CONNECT",
                                         std::string(c.dial) + "0312345678"};
    if (!c.announce) expected.push_back("CONNECT");
    for (const char* s : {"TEST", "+++", "ATH0", "ATZ"}) expected.push_back(s);
    EXPECT_EQ(received, expected);
}

INSTANTIATE_TEST_SUITE_P(Dialling, ModemDialogue,
                         ::testing::Values(DialCase{"ATDP", 'P', true}, DialCase{"ATDT", 'T', true},
                                           DialCase{"ATDP", 'P', false}),
                         [](const ::testing::TestParamInfo<DialCase>& i) {
                             // Gives PulseAnnounced, ToneAnnounced and PulseAsked. GoogleTest
                             // needs these names to be unique and free of spaces and punctuation,
                             // so a new case must differ in method or announce, or the naming must
                             // change.
                             return std::string(i.param.method == 'P' ? "Pulse" : "Tone") +
                                    (i.param.announce ? "Announced" : "Asked");
                         });

TEST_F(TerminalSimTest, PlusWithCrOnAModemLineIsNoEscape) {
    sim::TerminalSim t(Modem());
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    p.Send("ATDT1\r");
    // Echo and result codes are still on in this test, so other text may come before READY, and it
    // is searched for rather than compared.
    EXPECT_NE(p.ReadUntil("READY\r\n").find("READY"), std::string::npos);
    p.Send("+\r");
    ASSERT_TRUE(t.WaitForReceived("+", Millis(2000)));
    // Leaves the pause that would follow a real escape. If the modem had taken "+" for one,
    // CONNECT would reach its command line and not the terminal.
    Wait(Millis(1000));
    p.Send("CONNECT\r");
    EXPECT_EQ(p.ReadUntil("\r\n"), "READY\r\n");
    EXPECT_TRUE(t.CarrierUp());
}

TEST_F(TerminalSimTest, HangUpSequenceWithoutACall) {
    // A cancelled dialogue hangs up a modem that has no call: the "+" characters are only
    // typed into the command line, and the modem still finds the ATH0 after them.
    sim::TerminalSim t(Modem());
    ASSERT_TRUE(t.Start());
    Port p(t.Path());
    p.Send("ATE0\r");
    p.ReadUntil("OK\r\n");
    p.Send("+++");
    Wait(Millis(1000));
    p.Send("ATH0\r");
    EXPECT_EQ(p.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    EXPECT_FALSE(t.CarrierUp());
}

// ---- GPS -----------------------------------------------------------------------------------

// An independent reading of the receiver's frames: unstuffing, the check, the fields.
struct Frame {
    // The bytes between the frame's start and its end with the stuffing removed; the check byte is
    // still the last of them.
    std::string data;
    bool ok = false;
};

// A frame opens with 0x10 and closes with 0x10 0x03; inside it, a data byte of 0x10 is sent twice.
// Bytes outside a frame are skipped, so other text on the line does no harm.
std::vector<Frame> DecodeFrames(const std::string& bytes) {
    std::vector<Frame> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != 0x10) {
            ++i;
            continue;
        }
        Frame f;
        ++i;
        bool closed = false;
        while (i < bytes.size()) {
            char c = bytes[i++];
            if (c != 0x10) {
                f.data += c;
                continue;
            }
            if (i >= bytes.size()) break;
            char n = bytes[i++];
            if (n == 0x10) {
                f.data += n;
            } else {
                closed = n == 0x03;
                break;
            }
        }
        // A frame that is cut off, as at the end of a timed read, or broken by an unexpected byte
        // after 0x10 ends the decoding; the frames before it are still returned.
        if (!closed) break;
        unsigned char x = 0;
        // The check covers everything after the first byte, and including the check byte makes the
        // result 0: for 36 31 31, 31 xor 31 is 0. The size test below keeps an empty frame from
        // passing, as its result would be 0 too.
        for (std::size_t k = 1; k < f.data.size(); ++k) x ^= static_cast<unsigned char>(f.data[k]);
        f.ok = f.data.size() >= 2 && x == 0;
        out.push_back(f);
    }
    return out;
}

// Reads n bytes, lowest first. A signed value with its top bit set has 2^(8n) taken off: 9c ff is
// 65436, less 65536 gives -100. The caller keeps at + n within d, and long must be wider than n
// bytes, since the last shift is by 8n bits.
long Le(const std::string& d, std::size_t at, int n, bool isSigned) {
    unsigned long v = 0;
    for (int k = 0; k < n; ++k) v |= static_cast<unsigned long>(static_cast<unsigned char>(d[at + k])) << (8 * k);
    if (isSigned && (v & (1ul << (8 * n - 1)))) return static_cast<long>(v) - (1l << (8 * n));
    return static_cast<long>(v);
}

TEST(GpsFrames, StuffingAndCheck) {
    // Both 0x10 bytes of the data are doubled, including the last one, which stands right before
    // the closing 0x10 0x03. Five bytes become seven, and ten with the framing.
    EXPECT_EQ(sim::EncodeGpsFrame(std::string("\x36\x31\x10\x31\x10", 5)),
              std::string("\x10\x36\x31\x10\x10\x31\x10\x10\x10\x03", 10));
    EXPECT_EQ(sim::EncodeGpsFrame("611"), std::string("\x10\x36\x31\x31\x10\x03", 6));

    sim::GpsPosition pos;
    pos.latitude = 35.0 + 41.0 / 60 + 23.45 / 3600;
    pos.longitude = 139.0 + 45.0 / 60 + 8.1 / 3600;
    pos.altitude = -100;
    pos.speed = 16;  // 0x10: a stuffed byte inside the message
    pos.course = 90.0;
    std::string d = sim::GpsPositionMessage(pos);
    ASSERT_EQ(d.size(), 18u);
    EXPECT_EQ(d.substr(0, 2), "61");
    // Angles are sent in 1/256 of an arc second: 35° 41' 23.45" is 128483.45 seconds, times 256 is
    // 32891763.2, rounded to 32891763.
    EXPECT_EQ(Le(d, 3, 4, true), 32891763);
    EXPECT_EQ(Le(d, 7, 4, true), std::lround((139 * 3600 + 45 * 60 + 8.1) * 256));
    EXPECT_EQ(d.substr(11, 2), std::string("\x9c\xff", 2));
    EXPECT_EQ(Le(d, 13, 2, false), 16);
    // 90 degrees is 0x4000, a quarter of 65536, low byte first. The explicit length is needed
    // because the text begins with a zero byte, which would otherwise end it.
    EXPECT_EQ(d.substr(15, 2), std::string("\x00\x40", 2));
    std::vector<Frame> frames = DecodeFrames(sim::EncodeGpsFrame(d));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].ok);
    EXPECT_EQ(frames[0].data, d);
}

using GpsSimTest = ScaledTime;

TEST_F(GpsSimTest, StartAndStopFramesSwitchThePositionOutput) {
    sim::GpsOptions o;
    o.interval = Millis(500);
    sim::GpsSim g(o);
    sim::GpsPosition pos;
    pos.latitude = 43.0 + 0.2882 / 60;
    pos.longitude = 141.0 + 28.7755 / 60;
    pos.course = 180.0;
    g.SetPosition(pos);
    ASSERT_TRUE(g.Start());
    Port p(g.Path());
    // The receiver stays silent until it gets a start frame.
    EXPECT_EQ(p.ReadFor(Millis(1000)), "");

    p.Send(std::string("\x10\x36\x31\x31\x10\x03", 6));
    std::vector<Frame> frames = DecodeFrames(p.ReadFor(Millis(2200)));
    // At one message every 500 ms, about four fit into 2200 ms; asking for three leaves room for a
    // late start.
    ASSERT_GE(frames.size(), 3u);
    for (const Frame& f : frames) {
        EXPECT_TRUE(f.ok);
        EXPECT_EQ(f.data, sim::GpsPositionMessage(pos));
    }
    EXPECT_TRUE(g.OutputOn());

    // The test sentence shares the line with the frames.
    p.Send("$GPGGA,090507.4,4300.2882,N\r");
    p.Send(std::string("\x10\x36\x30\x30\x10\x03", 6));
    // Makes sure the stop frame has been handled before the silence is measured.
    ASSERT_TRUE(g.WaitForReceived("frame 36 30 30", Millis(2000)));
    // Clears away messages sent before the stop took effect. The next read then spans three
    // intervals and must stay empty.
    p.ReadFor(Millis(600));
    EXPECT_EQ(p.ReadFor(Millis(1500)), "");
    EXPECT_FALSE(g.OutputOn());
    std::vector<std::string> lines = g.ReceivedLines();
    // Frames are logged as the word "frame" and their bytes in hex, sentences as plain text
    // without the CR, in the order they arrived.
    EXPECT_EQ(lines, (std::vector<std::string>{"frame 36 31 31", "$GPGGA,090507.4,4300.2882,N", "frame 36 30 30"}));
}

}  // namespace
