#pragma once
// A data-terminal simulator and a GPS-receiver simulator for development and protocol tests.
//
// TerminalSim plays the data terminal on a serial line: either on a pseudo-terminal pair that
// it opens itself (the program under test opens the slave path) or on a real device. It
// answers the terminal commands from a store of hourly records, plays a modem in front of the
// terminal when asked, and can misbehave on request. GpsSim plays the GPS receiver on its own
// line: DLE-framed binary messages with an XOR check.
//
// Every wait of the simulators goes through platform::GetClock(), so a test that installs a
// platform::ScaledClock runs the modem's and the terminal's delays scaled down as well. The
// terminal's own clock (the time stamps of its lines) also runs on program time: it starts at
// the PC's local time (or a given time) and advances with GetClock().Now().
//
// Lines sent by the terminal end in CR LF. Lines it receives end in CR; LF is ignored.
//
// Thread safety: open the line before Start; every other public member may be called from any
// thread while the worker runs.
//
// A pseudo-terminal keeps its exclusive-open flag (TIOCEXCL) after the last close of the slave,
// since the simulator holds the master: a program that opens the slave exclusively must clear
// the flag (TIOCNXCL) before it closes the port, or its next open fails with EBUSY (root is
// exempt, so tests running as root do not notice).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/datetime.h"
#include "platform/clock.h"

namespace sim {

using platform::Millis;

// How the terminal is reached.
enum class Mode {
    Modem,       // a modem answers AT commands; after ATDP/ATDT the call connects and the
                 // terminal is reached through it; "+++" with guard times escapes to commands
    Direct,      // a direct line: "CONNECT" is answered "READY" (connectReply)
    Continuous,  // the terminal sends its current line once a second on its own
};

// Misbehaviour on request (SetFault). Faults touch only what the terminal sends; the modem
// part of a Modem line keeps answering.
enum class Fault {
    None,
    Silence,       // nothing is sent at all
    Garbage,       // every line the terminal would send is replaced by bytes that are no line
                   // of the protocol (no '/' at offset 2 or 4), still ended by CR LF
    ShortLines,    // every data line is cut to `param` characters (default 100)
    DropTransfer,  // a DATA transfer stops after `param` lines: no further line, no "END"
    SlowTransfer,  // the lines of a DATA transfer (and its "END") come `param` ms apart
                   // (default 2500), so that a reader times out before each of them
};

// One entry of the simulator's log, in the order things happened.
struct LogEntry {
    enum class Kind {
        Received,  // a line received (without its CR; LF removed), or "+++" of an escape
        Sent,      // exactly the bytes of one write, as handed to the line
        Event,     // a note of the simulator ("carrier", "hang-up", "escape", "dropped 12")
    };
    Kind kind;
    Millis at;  // program time (GetClock().Now())
    std::string bytes;
};

// The store of hourly records the terminal answers DATA with; each entry is a line exactly as
// the terminal sends it (without CR LF).
struct RecordStore {
    std::vector<std::string> lines;
};

struct TerminalOptions {
    int channels = 28;  // 28 (lines of 189 characters) or 12 (77 characters); see oldDialect
    // The old terminal: it takes only its own command words ("DATA" for every stored record,
    // "DAY-DATA", "LAST DATA", "DATE=" with a two-digit year) and answers "???" to the current
    // dialect's "DATA n"; its lines carry the old stamp "yy/mm/dd hh:mm:ss" and 7, 10, 15, 18
    // or 26 channels (lines of 51, 62, 87, 102 or 142 characters; any other count gives 26).
    bool oldDialect = false;
    Mode mode = Mode::Direct;

    // Modem: time from the dial command to the carrier.
    Millis answerDelay{3000};
    // Modem: when the carrier comes the terminal announces itself with "READY"; when false it
    // waits to be asked with "CONNECT".
    bool announceReady = true;
    // Modem: the silence the "+++" escape needs after its last '+'.
    Millis escapeGuard{500};

    // The terminal's answer to "CONNECT" (and its announcement on a modem line). "???" is the
    // answer of a terminal that is connected already; any other text is no usable answer.
    std::string connectReply = "READY";

    // Pause between two lines of a DATA transfer (so that "STOP" can land mid-transfer).
    Millis lineInterval{20};
    // Continuous mode: the period of the terminal's own lines.
    Millis continuousInterval{1000};

    // The terminal's clock at Start(); empty means the PC's local time.
    std::optional<common::DateTimeRecord> clockStart;
    // The pace of the terminal's clock against program time: 1 keeps step with the PC, 0.96 is
    // a terminal whose seconds last 1/0.96 s (its clock falls behind), 1.04 one that runs ahead.
    double clockRate = 1.0;
    // The store: loaded from recordsFile when it is not empty, else `generateHours` hourly
    // records ending at the last full hour of the terminal's clock.
    std::string recordsFile;
    int generateHours = 7 * 24;
    // A new hourly record is added to the store at every full hour of the terminal's clock.
    bool growHourly = true;

    // Line speed for OpenDevice (a pseudo-terminal has none).
    int baud = 9600;
};

class TerminalSim {
public:
    explicit TerminalSim(TerminalOptions options = {});
    ~TerminalSim();  // stops the worker and closes the line
    TerminalSim(const TerminalSim&) = delete;
    TerminalSim& operator=(const TerminalSim&) = delete;

    // Opens a pseudo-terminal pair in raw mode and keeps both ends; Path() is the slave's name.
    // The simulator holds the slave open itself, so the program under test may open and close
    // it any number of times. False (and *error) on failure.
    bool OpenPty(std::string* error = nullptr);
    // Uses a real serial device (raw, 8N1, options.baud). False (and *error) on failure.
    bool OpenDevice(const std::string& path, std::string* error = nullptr);
    // The path the program under test opens (the pty slave or the device).
    std::string Path() const;

    // Fills the store as the options say (called by Start when nothing was loaded yet).
    // False (and *error) when the records file cannot be read or holds no record line.
    bool PrepareStore(std::string* error = nullptr);
    // Replaces the store with lines read from a file: every line whose time stamp has '/' at
    // offset 4 (yyyy/mm/dd) or 2 (yy/mm/dd) is kept, a trailing comma and CR LF are removed,
    // reading stops at a line starting with "END". Lines starting with "?" are kept as they are
    // (the terminal's notices, which readers skip).
    bool LoadRecords(const std::string& path, std::string* error = nullptr);
    // Replaces the store with `hours` generated hourly records, the last one stamped `last`
    // (minutes and seconds are set to 0).
    void GenerateRecords(int hours, const common::DateTimeRecord& last);
    RecordStore Store() const;

    // Starts the worker thread (opening a pty first when no line is open). False on failure.
    bool Start(std::string* error = nullptr);
    // Stops and joins the worker. The line stays open; Start may be called again.
    void Stop();
    bool Running() const;

    void SetFault(Fault fault, int param = 0);
    // Sends bytes now, past the command handling and the fault (a notice line "?...\r\n", a
    // line of a length no terminal sends). False when no line is open.
    bool SendRaw(const std::string& bytes);

    // The log and views of it.
    std::vector<LogEntry> Log() const;
    std::vector<LogEntry> TakeLog();                  // the log, emptied in the same step
    std::vector<std::string> ReceivedLines() const;  // the Received entries in order
    std::string SentBytes() const;                    // all Sent entries joined
    std::string ReceivedBytes() const;                // every byte received, unaltered
    void ClearLog();
    // Waits (program time) until a line equal to `line` has been received; true when it was.
    bool WaitForReceived(const std::string& line, Millis timeout) const;
    // Waits until at least `count` Sent entries are in the log.
    bool WaitForSentCount(std::size_t count, Millis timeout) const;

    // State seen by the terminal and its modem.
    std::string LastDialled() const;  // the number of the last dial command ("" before)
    char DialMethod() const;          // 'P' or 'T' of the last dial command, 0 before
    bool CarrierUp() const;           // Modem: a call stands
    bool FanOn() const;
    int MeasuringMode(int n) const;   // SET=n,m for n 1..16; -1 when never set
    // The terminal's clock now (DATE= and TIME= move it).
    common::DateTimeRecord TerminalTime() const;
    // The line "TEST" would be answered with now.
    std::string CurrentLine() const;
    // The first moment (program time) after `after` at which the terminal's clock turns to its
    // next second.
    Millis NextSecondEdge(Millis after) const;
    // The terminal's clock at program time `at` (DATE= and TIME= moves included).
    common::DateTimeRecord TerminalTimeAt(Millis at) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- The terminal's line format ----------------------------------------------------------

// One data line as the terminal sends it: "yyyy/mm/dd hh:mm:ss," and the columns of `channels`
// (12 or 28) without a trailing comma; 77 or 189 characters. A value of -32767 gives a blank
// column. Values that do not fit their column's width are clamped so the length holds.
std::string FormatTerminalLine(int channels, const common::DateTimeRecord& t, const double* values);
// The same in the old terminal's form: "yy/mm/dd hh:mm:ss," and `channels` (7, 10, 15, 18 or 26)
// fields that fill the old line lengths (51, 62, 87, 102, 142); column 0 is the wind direction
// as a 16-point code 1..16.
std::string FormatOldTerminalLine(int channels, const common::DateTimeRecord& t, const double* values);
// The simulated measurement of every channel at a time (28 values; deterministic).
void SimulatedValues(const common::DateTimeRecord& t, bool hourly, double out[28]);
// The width of column c (0..27) in the terminal's line.
int ColumnWidth(int column);

// ---- The GPS receiver --------------------------------------------------------------------

struct GpsPosition {
    double latitude = 35.0 + 41.0 / 60 + 23.45 / 3600;    // degrees, north positive
    double longitude = 139.0 + 45.0 / 60 + 8.1 / 3600;    // degrees, east positive
    int altitude = 60;                                     // metres
    int speed = 0;                                         // as the receiver counts it
    double course = 0.0;                                   // degrees, 0..360
};

// A frame on the wire for the message bytes `data` (identifier first, check character last):
// DLE, the bytes with every 0x10 doubled, DLE ETX.
std::string EncodeGpsFrame(const std::string& data);
// The message bytes of a position message: "6", "1", one unused byte, the latitude and the
// longitude (signed 32-bit, 1/256 arc-second), altitude (signed 16-bit), speed, course
// (unsigned 16-bit, a full turn = 65536), then the check character that makes the XOR of
// bytes 1 to the last 0. All fields little-endian.
std::string GpsPositionMessage(const GpsPosition& p);
// The check character for message bytes 1..end (the XOR of them).
unsigned char GpsCheck(const std::string& dataWithoutCheck);

struct GpsOptions {
    Millis interval{1000};  // between two position frames while output is on
    bool outputOn = false;  // output before the first start command
    int baud = 9600;        // for OpenDevice
};

class GpsSim {
public:
    explicit GpsSim(GpsOptions options = {});
    ~GpsSim();
    GpsSim(const GpsSim&) = delete;
    GpsSim& operator=(const GpsSim&) = delete;

    bool OpenPty(std::string* error = nullptr);
    bool OpenDevice(const std::string& path, std::string* error = nullptr);
    std::string Path() const;

    bool Start(std::string* error = nullptr);
    void Stop();

    void SetPosition(const GpsPosition& p);
    GpsPosition Position() const;
    bool OutputOn() const;  // switched by the start and stop frames
    // Sends one frame of arbitrary bytes now (tests of the decoder's error paths).
    bool SendRaw(const std::string& bytes);

    // Received: decoded frames are logged as "frame " + hex of their data bytes; text sentences
    // (ending in CR or CR LF) as their text. Sent: each frame's bytes.
    std::vector<LogEntry> Log() const;
    std::vector<LogEntry> TakeLog();
    std::vector<std::string> ReceivedLines() const;
    std::string SentBytes() const;
    void ClearLog();
    bool WaitForReceived(const std::string& line, Millis timeout) const;
    bool WaitForSentCount(std::size_t count, Millis timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
