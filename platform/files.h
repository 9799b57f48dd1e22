#pragma once
// File helpers that every store of the program uses: bounded reads of regular files only,
// whole-file rewrites that a power cut or a kill cannot leave half-written (nor leave their
// temporary behind), a rename that never replaces, case-insensitive companions and CR LF
// text lines.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest file ReadWholeFile and ReadTextLines take unless told otherwise.
constexpr std::size_t kMaxWholeFileBytes = std::size_t{64} << 20;

// Reads the leading bytes of a regular file, at most maxBytes (a longer file's rest is not
// read). Returns 0, or an errno value with out empty: ENOENT only when the file does not exist,
// EISDIR for a folder, EINVAL for anything else that is no regular file (a FIFO, a device, a
// socket), which is refused without reading or waiting.
int ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::string& out);

// Reads a whole regular file of at most maxBytes. Returns 0 or an errno value as above, EFBIG
// for a longer file.
int ReadFileWhole(const std::string& path, std::string& out, std::size_t maxBytes = kMaxWholeFileBytes);
// The same as a yes/no answer.
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = kMaxWholeFileBytes);

// A short text for an errno value of the readers and writers ("not a regular file" for EINVAL).
std::string FileErrorText(int error);

// Replaces path whole: the bytes go to an unnamed file in the same folder (O_TMPFILE; a named
// "<path>.tmpXXXXXX" where the file system has no unnamed files), which is flushed to disk,
// given a name and renamed over path only after every write and the close succeeded; then
// the folder is flushed. Returns 0 or -1 (errno kept); on -1 path is as it was unless only the
// last step, the folder flush, failed.
// The file gets exactly mode when it is new, else the mode of the old file.
int WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// Removes the temporaries "<name>.tmpXXXXXX" that a save killed between naming its file and
// the rename (or a save of an older version) left in folder. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder);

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
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines,
                   std::size_t maxBytes = kMaxWholeFileBytes);

// Each line followed by "\r\n".
std::string JoinTextLines(const std::vector<std::string>& lines);

// Writes lines with "\r\n" through WriteWholeFile. Returns 0 or -1.
int WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// The actions of the readers and of WriteWholeFile, in their order.
enum class FileStep {
    Open,        // opening the file to read
    Read,        // each read
    CreateTemp,  // creating the file of the new contents (unnamed, or named in the fallback)
    Write,       // writing the bytes and setting the mode
    Sync,        // flushing the new contents to disk
    Link,        // naming the unnamed file "<path>.tmpXXXXXX"
    Close,
    Rename,      // the temporary takes the target's name
    SyncFolder,  // flushing the folder, so the rename survives a power cut
};
// Fault injection for tests: called before each action with the target path; a non-zero errno
// makes that action fail with it. Empty (the default) in the program.
using FileStepHook = std::function<int(FileStep step, const std::string& path)>;
void SetFileStepHook(FileStepHook hook);

}  // namespace platform
