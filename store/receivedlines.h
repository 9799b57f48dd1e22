#pragma once
// The received lines: the raw lines of one data transfer from the terminal, stored back to back
// with a NUL after each, read back in order by the monthly merge. The receive worker writes
// while the user-interface thread waits in the collection dialog, and the merge reads only
// after that dialog ended; a small lock keeps even a misuse from tearing a line.

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

// The readers' line buffer: a stored line fits it with at most 199 characters.
constexpr std::size_t kReceivedLineBuffer = 200;

// Back to the start of the stored lines (reading and writing).
void RewindLineBuffer();
// Writes the line (up to a NUL in it) and its NUL at the position and moves past them.
void WriteBufferedLine(std::string_view line);
// The next stored line; "" at the end of the stored data. A stored line too long for the
// readers' buffer is skipped whole (it is no terminal record), so its tail never comes back
// as a line of its own.
std::string ReadBufferedLine();

// Back to the start: nothing stored.
void ResetReceivedLines();

}  // namespace store
