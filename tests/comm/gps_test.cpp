// The GPS receiver: the frame decoder over byte streams, the position columns, the angle
// conversion, both sentences, and the port side against the receiver simulator.

#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "comm/commport.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/datetime.h"
#include "tests/comm/commtest.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using comm::GpsFrame;
using comm::GpsFrameStatus;

// Takes ints so that bytes above 0x7f need no cast at the call. Zero bytes are kept, which a plain
// string literal would cut off at.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

// Decodes from a byte string; the end of the string is a byte that did not arrive.
GpsFrameStatus Decode(const std::string& wire, GpsFrame& frame, std::size_t* consumed = nullptr) {
    std::size_t at = 0;
    // The byte goes through unsigned char, so 0xff arrives as 255 and cannot be mistaken for the
    // -1 that means no byte came. The position moves only when a byte is handed out.
    GpsFrameStatus s = comm::DecodeGpsFrame(
        [&]() -> int { return at < wire.size() ? static_cast<unsigned char>(wire[at++]) : -1; }, frame);
    if (consumed) *consumed = at;
    return s;
}

// The low n bytes of v, lowest first. The value becomes unsigned before the shift, so negative
// numbers give their two's complement bytes: -100 with n = 2 is 9c ff.
std::string Le(std::int64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff);
    return s;
}

// A position message with a correct check character, built by hand from its fields.
std::string PositionMessage(std::int32_t first, std::int32_t second, std::int16_t altitude, std::uint16_t speed,
                            std::uint16_t course) {
    std::string m = "61";
    // Appended on its own, because a literal "61\0" would end at the zero when turned into a
    // string.
    m += '\0';
    m += Le(first, 4) + Le(second, 4) + Le(altitude, 2) + Le(speed, 2) + Le(course, 2);
    unsigned char x = 0;
    // Starts at index 1: the leading '6' is not part of the check. The fields make 17 bytes, so
    // the finished message has 18.
    for (std::size_t i = 1; i < m.size(); ++i) x ^= static_cast<unsigned char>(m[i]);
    return m + static_cast<char>(x);
}

// The time is fixed, so repeated calls give the same text. Tests rely on this when they compare a
// line with a freshly made one.
std::string TerminalLine() {
    common::DateTimeRecord t{2026, 12, 19, 10, 0, 0};
    double values[28];
    sim::SimulatedValues(t, false, values);
    return sim::FormatTerminalLine(28, t, values);
}

// Besides the status, each case pins how many bytes the decoder takes, since a byte too many would
// eat into the next frame. In the first case the trailing 0x55 must stay unread: 10 of 11 bytes
// are consumed. Its data 36 31 10 31 10 passes the check because 31 ^ 10 ^ 31 = 10, the last byte.
TEST(GpsFrameDecoder, Table) {
    struct Case {
        const char* name;
        std::string wire;
        GpsFrameStatus status;
        std::string data;       // for valid frames
        std::size_t consumed;   // bytes taken from the stream
    };
    // The decoder gives up on data byte 257, the first that does not fit, and so leaves the rest
    // of the 300 in the stream.
    const std::string overlong = "\x10" + std::string(300, 'A') + "\x10\x03";
    // The "6" is a separate string because "\x106" would be read as one hex escape. The 255 zeros
    // XOR to zero, which is also the last byte, so the check holds at exactly 256 data bytes.
    const std::string full = "\x10" + std::string("6") + std::string(255, '\0') + "\x10\x03";
    const Case cases[] = {
        {"doubled DLE", Bytes({0x10, 0x36, 0x31, 0x10, 0x10, 0x31, 0x10, 0x10, 0x10, 0x03, 0x55}),
         GpsFrameStatus::Valid, Bytes({0x36, 0x31, 0x10, 0x31, 0x10}), 10},
        {"empty frame", Bytes({0x10, 0x10, 0x03}), GpsFrameStatus::Valid, "", 3},
        {"not a frame start", Bytes({0x41, 0x10, 0x03}), GpsFrameStatus::NotFrameStart, "", 1},
        {"bad DLE", Bytes({0x10, 0x36, 0x10, 0x41, 0x31}), GpsFrameStatus::BadDle, "", 4},
        {"bad XOR", Bytes({0x10, 0x36, 0x31, 0x32, 0x10, 0x03}), GpsFrameStatus::BadCheck, "", 6},
        {"time-out mid-frame", Bytes({0x10, 0x36, 0x31}), GpsFrameStatus::Timeout, "", 3},
        {"time-out after DLE", Bytes({0x10, 0x36, 0x10}), GpsFrameStatus::Timeout, "", 3},
        {"nothing at all", "", GpsFrameStatus::Timeout, "", 0},
        {"300 data bytes", overlong, GpsFrameStatus::TooLong, "", 1 + 257},
        {"256 data bytes fit", full, GpsFrameStatus::Valid, full.substr(1, 256), full.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpsFrame f;
        std::size_t consumed = 0;
        EXPECT_EQ(Decode(c.wire, f, &consumed), c.status);
        EXPECT_EQ(consumed, c.consumed);
        if (c.status == GpsFrameStatus::Valid) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data.data()), f.size), c.data);
        }
        // Holds for the failed frames too, the overlong one included: size never points past the
        // buffer.
        EXPECT_LE(f.size, comm::kGpsFrameCapacity);
    }
}

TEST(GpsFrameDecoder, ReadsTheSimulatorsFrames) {
    sim::GpsPosition p;
    p.altitude = -100;
    p.course = 90.0;
    GpsFrame f;
    ASSERT_EQ(Decode(sim::EncodeGpsFrame(sim::GpsPositionMessage(p)), f), GpsFrameStatus::Valid);
    comm::GpsPosition pos;
    ASSERT_TRUE(comm::ParsePositionMessage(f, pos));
    EXPECT_EQ(pos.altitude, -100);
    // A full circle is 65536 steps, so 90 degrees is 65536 / 4 = 16384.
    EXPECT_EQ(pos.course, 16384);
    // Angles count 1/256 of an arc second: 35 41'23.45" is 128483.45", times 256 gives 32891763.
    EXPECT_EQ(pos.firstAngle, 32891763);  // 35 41'23.45"
}

// The frames are filled in directly, past the decoder, so it is the parser itself that must turn
// these messages away.
TEST(GpsPosition, ShortOrOtherMessagesGiveNoPosition) {
    GpsFrame f;
    comm::GpsPosition pos;
    std::string full = PositionMessage(1, 2, 3, 4, 5);
    for (std::size_t n : {std::size_t(2), std::size_t(12), std::size_t(16)}) {
        f.size = n;
        std::copy(full.begin(), full.begin() + static_cast<long>(n), f.data.begin());
        EXPECT_FALSE(comm::ParsePositionMessage(f, pos)) << n;
    }
    f.size = full.size();
    std::copy(full.begin(), full.end(), f.data.begin());
    EXPECT_TRUE(comm::ParsePositionMessage(f, pos));
    // The length is still that of a full message; only the second byte differs, so length alone
    // must not be enough.
    f.data[1] = '2';
    EXPECT_FALSE(comm::ParsePositionMessage(f, pos));
}

TEST(GpsPosition, ColumnsOfALine) {
    // The altitude always carries its sign.
    struct Case {
        std::int16_t altitude;
        const char* column;
    } cases[] = {{-100, "  -100"}, {100, "  +100"}, {0, "    +0"}, {9999, " +9999"}};
    comm::GpsPosition pos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        GpsFrame f;
        ASSERT_EQ(Decode(sim::EncodeGpsFrame(PositionMessage(32891763, 128795674, c.altitude, 42, 0x4000)), f),
                  GpsFrameStatus::Valid);
        ASSERT_TRUE(comm::ParsePositionMessage(f, pos));
        std::string line = TerminalLine();
        ASSERT_EQ(line.size(), 189u);
        const std::string before = line;
        // The patched part is the 48 characters from 113 to 160, and everything around it must
        // stay as it was. The second angle is written before the first: 128795674 / 256 is
        // 503108.1", or 139 45'08.10", giving 13945 and 810. The course 0x4000 appears in tenths
        // of a degree as 900.
        comm::WriteGpsColumns(line, pos);
        EXPECT_EQ(line.substr(0, 113), before.substr(0, 113));
        EXPECT_EQ(line.substr(113),
                  std::string("    42,   900,") + c.column + ", 13945,   810,  3541,  2345" + before.substr(161));
    }

    // A line too short to hold the columns comes back unchanged, neither padded nor written past
    // its end.
    std::string shortLine(77, ' ');
    comm::WriteGpsColumns(shortLine, pos);
    EXPECT_EQ(shortLine, std::string(77, ' '));
}

// Rounding to hundredths comes before the split into minutes and degrees, so a carry can run
// through both. For 15359, 59.996" rounds to 60.00" and becomes minute 1 with 0 seconds. For
// negative values both parts carry the sign; with -2637 the degrees and minutes are 0 and only
// sec100 shows it.
TEST(ArcSecondsToDegMin, Table) {
    struct Case {
        std::int32_t value;
        int degMin;
        int sec100;
    } cases[] = {
        {32891763, 3541, 2345},    // 35 41'23.45"
        {0, 0, 0},
        {15359, 1, 0},             // 59.996": a full minute, not 0'60.00"
        {921599, 100, 0},          // 0 59'59.996": a full degree
        {-32891763, -3541, -2345},
        {-2637, 0, -1030},         // -10.30": rounded like 10.30"
        {-15359, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        comm::DegMinSec r = comm::ArcSecondsToDegMin(c.value);
        EXPECT_EQ(r.degMin, c.degMin);
        EXPECT_EQ(r.sec100, c.sec100);
    }
    // The same angle as four bytes, lowest first: 0x01f5e373 is 32891763.
    const std::uint8_t bytes[4] = {0x73, 0xe3, 0xf5, 0x01};
    EXPECT_EQ(comm::ArcSecondsToDegMin(bytes).degMin, 3541);
}

// The checksum worked out here on its own: XOR of everything between '$' and '*'.
bool ChecksumHolds(const std::string& s) {
    std::size_t star = s.find('*');
    // Exactly two characters must follow the star, so a sentence that already ends in a line break
    // fails here.
    if (s.empty() || s[0] != '$' || star == std::string::npos || star + 3 != s.size()) return false;
    unsigned x = 0;
    for (std::size_t i = 1; i < star; ++i) x ^= static_cast<unsigned char>(s[i]);
    return std::stoul(s.substr(star + 1), nullptr, 16) == x;
}

// gpsd's decoder, when it is installed, as an outside reader of the sentence.
std::string Gpsdecode(const std::string& sentence, const std::string& dir) {
    std::string in = dir + "/nmea.txt";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the command reads it.
    std::ofstream(in, std::ios::binary) << sentence << "\r\n";
    // Error output is merged in, so that a complaint printed there is also found by the caller's
    // search.
    std::string cmd = "gpsdecode -D 3 -j < '" + in + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

TEST(GpsTestSentence, CarriesTheChecksumOfItsText) {
    EXPECT_EQ(comm::BuildGpsTestSentence(9, 5, 7),
              "$GPGGA,090507.4,4300.2882,N,14128.7755,E,1,6,1.29,00060,M,,M,,*50");
    // Without the program the test still checks each sentence with ChecksumHolds.
    const bool haveGpsdecode = access("/usr/bin/gpsdecode", X_OK) == 0;
    testsupport::TempDir dir;
    const int times[][3] = {{0, 0, 0}, {9, 5, 7}, {12, 34, 56}, {23, 59, 59}, {10, 10, 10}};
    for (const auto& t : times) {
        std::string s = comm::BuildGpsTestSentence(t[0], t[1], t[2]);
        SCOPED_TRACE(s);
        EXPECT_TRUE(ChecksumHolds(s));
        if (haveGpsdecode) {
            std::string out = Gpsdecode(s, dir.path());
            EXPECT_NE(out.find("NMEA0183"), std::string::npos) << out;
            EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
        }
    }
}

TEST(CamcorderSentence, Golden) {
    // The second and fourth arguments are padded to three digits: 81 appears as 081 after 13945.
    EXPECT_EQ(comm::BuildCamcorderSentence(3541, 234, 13945, 81),
              "SONY810202262143900N3541234E13945081+00630200360202262143859B3BbHdACJFMFJWHdACQEgFLHCEABODeDCdCIACICpFZ"
              "fDHIE");
}

class GpsPortTest : public commtest::CommFixture {
protected:
    // The simulator's terminal must exist before its path can be mapped to port 2, and the port
    // must be open before the link is pointed at it. The reset drops a position left by an earlier
    // test.
    void SetUp() override {
        CommFixture::SetUp();
        comm::ResetGpsState();
        ASSERT_TRUE(gps_.OpenPty());
        ASSERT_TRUE(gps_.Start());
        MapPort(2, gps_.Path());
        ASSERT_EQ(comm::OpenCommPort(2, 9600, 0), 1);
        comm::Link().gpsCom = 2;
    }
    void TearDown() override {
        gps_.Stop();
        comm::Link().gpsCom = -1;
        // Cleared here as well, since a test that stops at a failed ASSERT may not reach its own
        // switch-off.
        comm::Link().cameraGpsOn = 0;
        CommFixture::TearDown();
    }

    // Feeds lines through PutGpsIntoRecord until pred holds for one (bounded).
    bool PatchUntil(const std::function<bool(const std::string&)>& pred, std::string* last = nullptr) {
        // Each pass starts from a fresh line, so a position patched in earlier cannot satisfy
        // pred. The sleeps alone bound the wait at about a second.
        for (int i = 0; i < 500; ++i) {
            std::string line = TerminalLine();
            comm::PutGpsIntoRecord(line);
            if (last) *last = line;
            if (pred(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    sim::GpsSim gps_;
};

TEST_F(GpsPortTest, LinesKeepTheLastValidPosition) {
    std::string line = TerminalLine();
    comm::PutGpsIntoRecord(line);
    EXPECT_EQ(line, TerminalLine());  // no position yet

    comm::StartGpsOutput();
    EXPECT_TRUE(gps_.WaitForReceived("frame 36 31 31", platform::Millis(3000)));
    const std::string golden = "  3541,  2345";
    std::string last;
    EXPECT_TRUE(PatchUntil([&](const std::string& l) { return l.substr(148, 13) == golden; }, &last)) << last;

    comm::StopGpsOutput();
    // Waiting until the simulator has seen the stop lets the flush clear leftover position frames,
    // which would otherwise mix with the broken ones sent next.
    EXPECT_TRUE(gps_.WaitForReceived("frame 36 30 30", platform::Millis(3000)));
    comm::FlushInput(2);

    // Broken frames and a short position message are logged or ignored; the lines go on
    // getting the position that was last valid.
    std::string shortMessage = "61";
    shortMessage += '\0';
    // The check character is correct, so the frame passes the decoder and only the missing fields
    // can make it unusable.
    shortMessage += static_cast<char>('1' ^ '\0');
    ASSERT_TRUE(gps_.SendRaw(Bytes({0x10, 0x36, 0x31, 0x32, 0x10, 0x03})));
    // The predicate ignores the line; the loop serves to keep PutGpsIntoRecord reading until the
    // error is logged.
    EXPECT_TRUE(PatchUntil([&](const std::string&) { return Logged("DVD チェックキャラクタコード  エラー"); }));
    ASSERT_TRUE(gps_.SendRaw(Bytes({0x10, 0x36, 0x10, 0x41, 0x10, 0x03})));
    EXPECT_TRUE(PatchUntil([&](const std::string&) { return Logged("DVD DLE/DLE  エラー"); }));
    ASSERT_TRUE(gps_.SendRaw(sim::EncodeGpsFrame(shortMessage)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    line = TerminalLine();
    comm::PutGpsIntoRecord(line);
    // An empty queue shows that the short message was really read, so the unchanged position below
    // is not just a frame still waiting.
    EXPECT_EQ(comm::GetCommInQueue(2), 0);
    EXPECT_EQ(line.substr(148, 13), golden);

    // A frame cut off mid-way: a time-out.
    ASSERT_TRUE(gps_.SendRaw(Bytes({0x10, 0x36})));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    comm::GpsFrame f;
    // A frame that began and broke off gives -2, while an idle line gives -1. The second call also
    // shows that the partial frame was used up.
    EXPECT_EQ(comm::ReadGpsFrame(f), -2);
    EXPECT_TRUE(Logged("DVD 受信タイムアウト"));
    EXPECT_EQ(comm::ReadGpsFrame(f), -1);  // nothing waiting
}

TEST_F(GpsPortTest, CamcorderSentenceGoesOutOnlyWhileSwitchedOn) {
    comm::SendCamcorderSentence(3541, 234, 13945, 81);
    // Closing the fixture's port first means CameraGpsOn has to open it itself. Its argument
    // counts from zero, so 1 is port 2.
    comm::CloseCommPort(2);
    EXPECT_EQ(comm::CameraGpsOn(1), 1);
    comm::SendCamcorderSentence(3541, 234, 13945, 81);
    EXPECT_TRUE(gps_.WaitForReceived(comm::BuildCamcorderSentence(3541, 234, 13945, 81), platform::Millis(3000)));
    comm::CameraGpsOff();
    EXPECT_FALSE(comm::IsCommPortOpen(2));
    // One line in all: the sentence sent before switching on never went out.
    EXPECT_EQ(gps_.ReceivedLines().size(), 1u);
}

}  // namespace
