#pragma once
// A serial device on POSIX termios with the time-out model the protocols were written for:
// a read ends when all bytes came, when the line stayed silent for the interval after a byte,
// or when the total time (constant + multiplier x bytes) ran out; a write ends when all bytes
// went out or its total time ran out. Every wait is a poll() deadline on the program clock, so
// tests that scale the clock scale these waits too.
//
// COM n names a device through the profile entry "Ports/COMn" of the program's profile (an INI
// file whose organisation and application names the program gives with SetPortProfile), by
// default /dev/ttyS<n-1>; COM 0 is COM1.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace platform {

// The nine rates that a baud index of the settings selects (the terminal's line in the site
// file, the GPS receiver's in the system settings), index 0..8.
constexpr std::array<std::uint32_t, 9> kBaudTable = {2400, 4800, 9600, 14400, 19200, 38400, 56000, 128000, 256000};
// The rate of a baud index; an index outside the table gives 9600.
constexpr std::uint32_t BaudFromIndex(int index) {
    return index >= 0 && index < static_cast<int>(kBaudTable.size()) ? kBaudTable[index] : 9600;
}

// Flow-control bits of SerialLine::flow.
constexpr std::uint8_t kFlowDtrDsr = 1;
constexpr std::uint8_t kFlowRtsCts = 2;
constexpr std::uint8_t kFlowXonXoff = 4;

struct SerialLine {
    std::uint32_t baud = 9600;  // any rate; rates without a B-constant go through BOTHER
    std::uint8_t byteSize = 8;  // 5..8
    std::uint8_t flow = 0;      // kFlow* bits
    std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
};

struct SerialTimeouts {
    Millis readInterval{0};        // 0: no interval limit
    Millis readTotalMultiplier{0};
    Millis readTotalConstant{0};
    Millis writeTotalMultiplier{0};
    Millis writeTotalConstant{0};
};

// The profile that maps COM numbers to devices: the program's own (its organisation and
// application names), set at start-up. Without one, or with empty names, every COM n is
// /dev/ttyS<n-1>.
void SetPortProfile(const std::string& organization, const std::string& application);

// The device path that COM n stands for (n 0..10; 0 is COM1).
std::string ComDevicePath(int com);

class SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for reading and writing, exclusively (TIOCEXCL and an flock, which also
    // holds for root and within this process). Returns 0 or an errno value (EBUSY when another
    // user has it, ENOTTY for a file that is no terminal).
    int Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Raw mode (no CR/LF translation, no echo, no signals), 8N1 or as given, the flow control
    // and the baud rate. Returns 0 or an errno value.
    int Configure(const SerialLine& line);
    void SetTimeouts(const SerialTimeouts& t) { timeouts_ = t; }
    // Modem lines; a pseudo-terminal has none, and its refusal is ignored.
    void SetDtr(bool on);
    void SetRts(bool on);
    // Drops both directions' queues.
    void Purge();
    // Drops what was received and not read yet.
    void PurgeInput();
    // Waits (up to limit, program time) until the driver has sent what was written.
    void Drain(Millis limit);
    // Bytes read under the read time-outs (0 on time-out, error or after Cancel).
    std::size_t Read(void* buf, std::size_t n);
    // Bytes written under the write time-outs.
    std::size_t Write(const void* buf, std::size_t n);
    // Bytes waiting in the receive queue, -1 on error.
    int InQueue() const;
    // Ends waiting reads and writes at once; every later one returns 0 without waiting.
    void Cancel();
    void Close();
    // The device has hung up (a pseudo-terminal whose other end closed, a device unplugged):
    // nothing written reaches anyone any more.
    bool HungUp() const { return hungUp_.load(); }
    // The output baud rate the driver holds (0 when unknown).
    std::uint32_t CurrentBaud() const;
    int Fd() const { return fd_; }

private:
    // Waits for events on the device (or the cancel signal) until deadline; false when the
    // deadline passed or the wait was cancelled.
    bool WaitFor(short events, Millis deadline, bool hasDeadline);

    int fd_ = -1;
    int cancelFd_ = -1;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> hungUp_{false};
    SerialTimeouts timeouts_;
};

// Applies a baud rate through termios2 (BOTHER), for rates with and without a B-constant.
// Returns 0 or an errno value.
int SetTermiosBaud(int fd, std::uint32_t baud);
std::uint32_t GetTermiosBaud(int fd);

}  // namespace platform
