#include "comm/gps.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "comm/commport.h"
#include "comm/link.h"
#include "common/datetime.h"
#include "common/errorlog.h"
#include "platform/guarded.h"

namespace comm {
namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEtx = 0x03;

// The last valid position, kept apart from the frame being read: a broken frame never touches
// what the record lines get.
platform::Guarded<std::optional<GpsPosition>> g_position;

// The test sentence's own port, when it opened one.
std::mutex g_testMutex;
std::int16_t g_testCom = -1;
bool g_testOwnsPort = false;

std::int32_t Le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void PutText(std::string& line, std::size_t offset, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    // Every field fits its 6 characters; the clamp only guards the comma after the column.
    std::size_t len = std::strlen(text);
    const char* from = len > 6 ? text + (len - 6) : text;
    line.replace(offset, 6, from, 6);
}

}  // namespace

GpsFrameStatus DecodeGpsFrame(const std::function<int()>& nextByte, GpsFrame& frame) {
    frame.size = 0;
    int b = nextByte();
    if (b < 0) return GpsFrameStatus::Timeout;
    if (b != kDle) return GpsFrameStatus::NotFrameStart;
    for (;;) {
        b = nextByte();
        if (b < 0) return GpsFrameStatus::Timeout;
        if (b == kDle) {
            int next = nextByte();
            if (next < 0) return GpsFrameStatus::Timeout;
            if (next == kEtx) break;
            if (next != kDle) return GpsFrameStatus::BadDle;
        }
        if (frame.size == kGpsFrameCapacity) return GpsFrameStatus::TooLong;
        frame.data[frame.size++] = static_cast<std::uint8_t>(b);
    }
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < frame.size; ++i) check ^= frame.data[i];
    return check == 0 ? GpsFrameStatus::Valid : GpsFrameStatus::BadCheck;
}

bool ParsePositionMessage(const GpsFrame& frame, GpsPosition& position) {
    if (frame.size < 17 || frame.data[0] != '6' || frame.data[1] != '1') return false;
    const std::uint8_t* d = frame.data.data();
    position.firstAngle = Le32(d + 3);
    position.secondAngle = Le32(d + 7);
    position.altitude = static_cast<std::int16_t>(Le16(d + 11));
    position.speed = Le16(d + 13);
    position.course = Le16(d + 15);
    return true;
}

DegMinSec ArcSecondsToDegMin(std::int32_t value) {
    // Worked on the magnitude so that a negative angle rounds like a positive one, in whole
    // hundredths of a second so that 59.995 s becomes the next minute instead of "60.00".
    const double x = std::fabs(static_cast<double>(value) / 256.0);
    long long hundredths = static_cast<long long>(x * 100.0 + 0.5);
    long long wholeSeconds = hundredths / 100;
    DegMinSec r;
    const int sign = value < 0 ? -1 : 1;
    r.degMin = sign * static_cast<int>(wholeSeconds / 3600 * 100 + wholeSeconds % 3600 / 60);
    r.sec100 = sign * static_cast<int>(wholeSeconds % 60 * 100 + hundredths % 100);
    return r;
}

DegMinSec ArcSecondsToDegMin(const std::uint8_t bytes[4]) { return ArcSecondsToDegMin(Le32(bytes)); }

void WriteGpsColumns(std::string& line, const GpsPosition& p) {
    if (line.size() < kGpsFirstSecOffset + 6) return;
    DegMinSec first = ArcSecondsToDegMin(p.firstAngle);
    DegMinSec second = ArcSecondsToDegMin(p.secondAngle);
    PutText(line, kGpsFirstDegMinOffset, "%6d", first.degMin);
    PutText(line, kGpsFirstSecOffset, "%6d", first.sec100);
    PutText(line, kGpsSecondDegMinOffset, "%6d", second.degMin);
    PutText(line, kGpsSecondSecOffset, "%6d", second.sec100);
    PutText(line, kGpsAltitudeOffset, "%+6d", p.altitude);
    PutText(line, kGpsSpeedOffset, "%6d", p.speed);
    PutText(line, kGpsCourseOffset, "%6d", static_cast<int>((static_cast<std::uint32_t>(p.course) * 3600u) >> 16));
}

int ReadGpsFrame(GpsFrame& frame) {
    const std::int16_t com = Link().gpsCom.load();
    if (GetCommInQueue(com) <= 0) return -1;
    auto next = [com]() -> int {
        std::uint8_t b = 0;
        return ReadCommPort(com, &b, 1) == 1 ? b : -1;
    };
    switch (DecodeGpsFrame(next, frame)) {
        case GpsFrameStatus::Valid:
            return 0;
        case GpsFrameStatus::Timeout:
            common::WriteErrorLog("DVD 受信タイムアウト");
            return -2;
        case GpsFrameStatus::NotFrameStart:
            FlushInput(com);
            return -1;
        case GpsFrameStatus::BadDle:
        case GpsFrameStatus::TooLong:
            common::WriteErrorLog("DVD DLE/DLE  エラー");
            FlushInput(com);
            return -1;
        case GpsFrameStatus::BadCheck:
            common::WriteErrorLog("DVD チェックキャラクタコード  エラー");
            FlushInput(com);
            return -1;
    }
    return -1;
}

void StartGpsOutput() {
    ResetGpsPosition();
    static const char start[] = {0x10, 0x36, 0x31, 0x31, 0x10, 0x03};
    SendString(Link().gpsCom.load(), std::string_view(start, sizeof start));
}

bool StopGpsOutput() {
    static const char stop[] = {0x10, 0x36, 0x30, 0x30, 0x10, 0x03};
    const std::int16_t com = Link().gpsCom.load();
    if (SendString(com, std::string_view(stop, sizeof stop)) != 1) return false;
    SleepSeconds(1);
    FlushInput(com);
    return true;
}

void PutGpsIntoRecord(std::string& line) {
    if (Link().gpsCom.load() == -1) return;
    GpsFrame frame;
    GpsPosition position;
    if (ReadGpsFrame(frame) == 0 && ParsePositionMessage(frame, position)) {
        g_position.Set(position);
    }
    if (LastGpsPosition(position)) WriteGpsColumns(line, position);
}

void ResetGpsPosition() {
    g_position.Set(std::nullopt);
}

void ResetGpsState() {
    ResetGpsPosition();
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_testCom = -1;
    g_testOwnsPort = false;
}

bool LastGpsPosition(GpsPosition& position) {
    const std::optional<GpsPosition> last = g_position.Get();
    if (last) position = *last;
    return last.has_value();
}

std::string NmeaChecksum(const std::string& sentence) {
    std::size_t from = sentence.find('$');
    from = from == std::string::npos ? 0 : from + 1;
    std::size_t to = sentence.find('*', from);
    if (to == std::string::npos) to = sentence.size();
    unsigned char x = 0;
    for (std::size_t i = from; i < to; ++i) x ^= static_cast<unsigned char>(sentence[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", x);
    return hex;
}

std::string BuildGpsTestSentence(int hour, int minute, int second) {
    char text[96];
    std::snprintf(text, sizeof text, "$GPGGA,%02d%02d%02d.4,4300.2882,N,14128.7755,E,1,6,1.29,00060,M,,M,,", hour,
                  minute, second);
    std::string sentence = text;
    return sentence + "*" + NmeaChecksum(sentence);
}

int GpsTestSentenceOn(int gpsPort, int gpsBaudIndex) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    if (Link().gpsTestOn.load() == 1) return 1;
    const auto com = static_cast<std::int16_t>(gpsPort + 1);
    if (IsCommPortOpen(com)) {
        // The link (or the playback) holds this port: send on it, and leave it to its owner.
        g_testOwnsPort = false;
    } else if (OpenCommPort(com, BaudFromIndex(gpsBaudIndex), 0)) {
        g_testOwnsPort = true;
    } else {
        return 0;
    }
    g_testCom = com;
    Link().gpsTestOn = 1;
    return 1;
}

void GpsTestSentenceOff() {
    std::int16_t com;
    bool owns;
    {
        std::lock_guard<std::mutex> lock(g_testMutex);
        if (Link().gpsTestOn.load() != 1) return;
        Link().gpsTestOn = 0;
        com = g_testCom;
        owns = g_testOwnsPort;
        g_testOwnsPort = false;
        g_testCom = -1;
    }
    // The pause lets the window paint and the 1 s tick run, which takes the same lock.
    SleepSeconds(1);
    if (owns) CloseCommPort(com);
}

void OnGpsSimulatorCommand(int gpsPort, int gpsBaudIndex) {
    if (Link().gpsTestOn.load() == 1)
        GpsTestSentenceOff();
    else
        GpsTestSentenceOn(gpsPort, gpsBaudIndex);
}

void SendGpsTestSentence(const common::DateTimeRecord& now) {
    std::int16_t com;
    {
        std::lock_guard<std::mutex> lock(g_testMutex);
        if (Link().gpsTestOn.load() != 1) return;
        com = g_testCom;
    }
    SendStringCR(com, BuildGpsTestSentence(now.hour, now.minute, now.second));
}

std::string BuildCamcorderSentence(int latDegMin, int latSecTenths, int lonDegMin, int lonSecTenths) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "SONY810202262143900N%04d%03dE%05d%03d+00630200360202262143859B3BbHdACJFMFJWHdACQEgFLHCEABODeDCdCIA"
                  "CICpFZfDHIE",
                  latDegMin, latSecTenths, lonDegMin, lonSecTenths);
    return text;
}

int CameraGpsOn(int gpsPort) {
    LinkState& link = Link();
    link.cameraGpsOn = 0;
    const auto com = static_cast<std::int16_t>(gpsPort + 1);
    link.gpsCom = com;
    if (!OpenCommPort(com, 9600, 0)) return 0;
    link.cameraGpsOn = 1;
    return 1;
}

void CameraGpsOff() {
    LinkState& link = Link();
    if (link.cameraGpsOn.load() != 1) return;
    link.cameraGpsOn = 0;
    SleepSeconds(1);
    CloseCommPort(link.gpsCom.load());
}

void SendCamcorderSentence(int latDegMin, int latSecTenths, int lonDegMin, int lonSecTenths) {
    if (Link().cameraGpsOn.load() != 1) return;
    SendStringCRLF(Link().gpsCom.load(), BuildCamcorderSentence(latDegMin, latSecTenths, lonDegMin, lonSecTenths));
}

}  // namespace comm
