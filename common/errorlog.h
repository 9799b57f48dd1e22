#pragma once
// The program directory and the error log "ERR.LOG" kept in it.
//
// ERR.LOG layout (bytes; every line ends in CR LF):
//   0   22  header  "KESTRAN    0001 KEW \r\n"
//   22  22  index   "YYYYMMDD hhmmss nnnn\r\n" - time of the last entry, next free slot.
//               From slot 10000 on the number takes the blank before it ("...hhmmss12345\r\n"),
//               so the line stays 22 bytes and slot 2 is never touched.
//   44 + (n-2)*66   slot n: "YYYY/MM/DD hh:mm:ss " + 44 text bytes + CR LF for an entry's first
//                   slot, 64 text bytes + CR LF for each of up to 3 continuation slots.
// Entries start in slots 2..30001 (a ring); an entry starting in 30001 may run into 30004.

#include <string>
#include <string_view>

namespace common {

// Saves the current directory as the program directory (once, at the view's creation, before
// any settings file is read) and removes the temporaries that an interrupted save left there.
void SaveWorkDir();
// Sets the program directory explicitly (tests, and a start from another folder).
void SetProgramDir(const std::string& dir);
// The program directory as an absolute path without a trailing '/'.
std::string ProgramDir();
// An absolute path for a file name relative to the program directory (absolute names pass).
std::string ProgramPath(std::string_view name);
// Kept for the callers that "switch back" before relative file access: file names are made
// absolute instead, because the process-wide current directory is shared with the workers.
int RestoreWorkDir();

constexpr int kErrLogFirstSlot = 2;
constexpr int kErrLogRingSlots = 30000;
constexpr std::size_t kErrLogSlotBytes = 66;
constexpr std::size_t kErrLogHeaderBytes = 22;

// Appends one entry (UTF-8 text, stored as CP932 bytes) to ERR.LOG. Safe from any thread;
// failures are silent. Returns 0.
int WriteErrorLog(std::string_view utf8Text);
// The same for a text that already is CP932 bytes.
int WriteErrorLogBytes(std::string_view cp932Text);

// Number of continuation slots an entry of len CP932 bytes takes (0..3).
int ErrLogContinuationSlots(std::size_t len);

}  // namespace common
