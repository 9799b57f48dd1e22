#pragma once
// The port table and the line helpers that every protocol of the program runs on. A caller
// names a port by its COM number; an operation on a number whose port is not open (or outside
// the table, such as the -1 kept for a port that failed to open) does nothing and returns 0.
//
// Each open port reads with a 1000 ms interval and 1000 ms + 1000 ms per requested byte in
// total, and writes with 1000 ms + 1000 ms per byte, so a one-byte read on a silent line gives
// up after about 2 s; callers count their attempts with that in mind.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/serial.h"

namespace comm {

// COM numbers 0..10 (0 names COM1 as well).
constexpr int kPortTableSize = 11;

// The serial layer's baud table (a settings index to its rate, 9600 outside it) and its
// flow-control bits (SetCommFlowControl), under the names the port's callers use.
using platform::BaudFromIndex;
using platform::kBaudTable;
using platform::kFlowDtrDsr;
using platform::kFlowRtsCts;
using platform::kFlowXonXoff;

// Settings for the next opening. Initially RTS/CTS and 9600 baud.
void SetCommFlowControl(std::uint8_t flags);
void SetCommBaudRate(std::uint32_t baud);

// 1 when the port is open and set up, else 0 (the reason is in the error log). A failed
// opening leaves nothing behind, and a COM number that is already open stays open: the caller
// need not (and must not) close it after a failure.
int OpenCommPort(std::int16_t com);
// The same with the baud rate and flow control given here, set and used under one lock, for
// callers on different threads.
int OpenCommPort(std::int16_t com, std::uint32_t baud, std::uint8_t flow);
// Applies the line settings of an open port again: non-zero when accepted.
int SetupConnection(std::int16_t com);
// 1, or 0 when the port was not open.
int CloseCommPort(std::int16_t com);
bool IsCommPortOpen(std::int16_t com);

// Bytes read (0 on time-out or error).
int ReadCommPort(std::int16_t com, void* buf, std::size_t n);
// 1 when every byte was written, 0 on failure.
int WriteCommPort(std::int16_t com, const void* bytes, std::size_t n);
// Bytes waiting in the receive queue.
std::int16_t GetCommInQueue(std::int16_t com);

int SendString(std::int16_t com, std::string_view text);
// The text and then CR (or CR LF); 1 only when both writes succeeded. An empty text sends only
// the terminator.
int SendStringCR(std::int16_t com, std::string_view text);
int SendStringCRLF(std::int16_t com, std::string_view text);
// Reads and drops what is waiting, in reads of at most 256 bytes; never waits for more.
void FlushInput(std::int16_t com);
// One line ending in CR into buf (capacity n). LF bytes are not kept. 0: the line without its
// CR, NUL-terminated; -1: n bytes came without CR (no NUL); -2: a byte did not arrive.
int ReadLineCR(std::int16_t com, char* buf, std::size_t n);
// Sleeps on the program clock (the one pause on the user-interface thread); returns 0.
int SleepSeconds(int seconds);

}  // namespace comm
