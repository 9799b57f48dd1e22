#pragma once
// File helpers that every store of the program uses: whole-file rewrites that a power cut
// cannot leave half-written, a rename that never replaces, case-insensitive companions and
// CR LF text lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads a whole file. Returns false (and leaves out empty) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over
// path only after every write and the close succeeded. Returns 0 or -1 (errno kept).
// The file gets mode (before the umask) when it is new, else the mode of the old file.
int WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// Renames from to `to` only when `to` does not exist yet: 0 on success, -1 with errno EEXIST
// when it does, -1 with another errno on other failures. Across file systems it copies and
// then deletes the source.
int RenameNoReplace(const std::string& from, const std::string& to);

// The name of an entry in folder that equals name without regard to ASCII case (an exact match
// first). Returns the full path, or nothing.
std::optional<std::string> FindFileNoCase(const std::string& folder, std::string_view name);

// "C:\a\b" -> "C:/a/b".
std::string ToForwardSlashes(std::string_view path);

// Joins a folder and a name with exactly one '/'; an absolute name is returned as it is.
std::string JoinPath(std::string_view folder, std::string_view name);

// Splits text into lines at "\n", dropping one "\r" before each "\n" (and at the end of the last
// line); a final line without a line end is kept.
std::vector<std::string> SplitTextLines(std::string_view text);

// Reads a text file's lines (bytes as stored; no conversion). False when it cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Each line followed by "\r\n".
std::string JoinTextLines(const std::vector<std::string>& lines);

// Writes lines with "\r\n" through WriteWholeFile. Returns 0 or -1.
int WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace platform
