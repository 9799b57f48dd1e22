#pragma once
// The GPS receiver on its own port: DLE-framed binary messages with an XOR check character,
// start and stop commands, the position message written into the GPS columns of a 28-column
// record line, and the two text sentences sent on the GPS port (the test sentence each second
// and the camcorder sentence during video playback).
//
// Frame: 0x10, data (a data byte 0x10 is sent twice), 0x10 0x03. Data byte 0 is the message
// identifier; the XOR of data bytes 1..last (the check character included) is 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace common {
struct DateTimeRecord;
}

namespace comm {

constexpr std::size_t kGpsFrameCapacity = 256;

struct GpsFrame {
    std::array<std::uint8_t, kGpsFrameCapacity> data{};
    std::size_t size = 0;
};

enum class GpsFrameStatus {
    Valid,
    NotFrameStart,  // the first byte is not DLE
    BadDle,         // DLE followed by neither DLE nor ETX
    BadCheck,       // the XOR check failed
    TooLong,        // more data bytes than the frame buffer holds
    Timeout,        // a byte did not arrive
};

// Decodes one frame from a byte stream. nextByte gives the next byte (0..255), or -1 when none
// arrived in time. Reads no further than the frame's DLE ETX (or the byte that broke it).
GpsFrameStatus DecodeGpsFrame(const std::function<int()>& nextByte, GpsFrame& frame);

struct GpsPosition {
    std::int32_t firstAngle = 0;   // 1/256 arc-second
    std::int32_t secondAngle = 0;  // 1/256 arc-second
    std::int16_t altitude = 0;
    std::uint16_t speed = 0;
    std::uint16_t course = 0;      // a full turn = 65536
};

// True for a position message ("6", "1") long enough to carry every field.
bool ParsePositionMessage(const GpsFrame& frame, GpsPosition& position);

struct DegMinSec {
    int degMin = 0;  // degrees x 100 + minutes
    int sec100 = 0;  // seconds x 100
};
// An angle in 1/256 arc-second as degrees and minutes, and seconds rounded to hundredths;
// 60.00 seconds carry into the next minute, a negative angle gives both parts negative.
DegMinSec ArcSecondsToDegMin(std::int32_t value);
DegMinSec ArcSecondsToDegMin(const std::uint8_t bytes[4]);

// Column offsets of a 28-column line and the texts written there.
constexpr std::size_t kGpsSpeedOffset = 113;
constexpr std::size_t kGpsCourseOffset = 120;
constexpr std::size_t kGpsAltitudeOffset = 127;
constexpr std::size_t kGpsSecondDegMinOffset = 134;
constexpr std::size_t kGpsSecondSecOffset = 141;
constexpr std::size_t kGpsFirstDegMinOffset = 148;
constexpr std::size_t kGpsFirstSecOffset = 155;
// Writes the seven 6-character texts over their columns; a line too short to hold them all
// is left alone.
void WriteGpsColumns(std::string& line, const GpsPosition& position);

// Port side (the GPS port is LinkState::gpsCom).
// 0 a valid frame, -1 nothing waiting or a bad frame (logged, input dropped), -2 a byte did not
// arrive (logged).
int ReadGpsFrame(GpsFrame& frame);
void StartGpsOutput();
// Sends the stop frame, sleeps 1 s and drops the port's input. False, at once, when the frame did
// not go out (the port is closed or its line dead).
bool StopGpsOutput();
// Reads a frame when one waits and writes the latest valid position into the line's GPS
// columns (also when no new frame came). Nothing when the GPS port is not open.
void PutGpsIntoRecord(std::string& line);
// Forgets the last position (a new receiver session starts).
void ResetGpsPosition();
// The GPS state of the process back at its start: no position and no test sentence's port
// (ports are not closed here; their owner closes them). Part of comm::ResetLink.
void ResetGpsState();
bool LastGpsPosition(GpsPosition& position);

// "$GPGGA,hhmmss.4,...*hh" with the checksum of its text.
std::string BuildGpsTestSentence(int hour, int minute, int second);
// The two hex digits of an NMEA checksum: XOR of the bytes between '$' and '*'.
std::string NmeaChecksum(const std::string& sentenceBody);
// Switches the test sentence on: opens COM gpsPort + 1 (no flow control) unless that port is
// already open, in which case the sentence shares it and switching off leaves it open.
// Returns 1 when on.
int GpsTestSentenceOn(int gpsPort, int gpsBaudIndex);
void GpsTestSentenceOff();
// The frame's hidden GPS test command: switches the test sentence on when it is off, else off.
void OnGpsSimulatorCommand(int gpsPort, int gpsBaudIndex);
// The frame's 1 s tick: sends the sentence with the time of now when the test is on.
void SendGpsTestSentence(const common::DateTimeRecord& now);

std::string BuildCamcorderSentence(int latDegMin, int latSecTenths, int lonDegMin, int lonSecTenths);
// Playback start with the camcorder output asked for: opens COM gpsPort + 1 at 9600 baud.
// Returns 1 when the sentence will be sent.
int CameraGpsOn(int gpsPort);
// Playback end: closes the port again when it was opened for the sentence.
void CameraGpsOff();
// Sends the camcorder sentence with CR LF when the output is on.
void SendCamcorderSentence(int latDegMin, int latSecTenths, int lonDegMin, int lonSecTenths);

}  // namespace comm
