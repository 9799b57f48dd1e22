#include "common/errorlog.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "common/datetime.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/guarded.h"

namespace common {
namespace {

platform::Guarded<std::string> g_programDir;

// One entry at a time: reading the index, rewriting it and writing the slots belong together.
std::mutex g_logMutex;

constexpr const char* kHeader = "KESTRAN    0001 KEW \r\n";

std::string CurrentDir() {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) return buf;
    return ".";
}

bool PWriteAll(int fd, const std::string& s, off_t off) {
    const char* p = s.data();
    std::size_t n = s.size();
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        off += w;
    }
    return true;
}

off_t SlotOffset(int n) {
    return static_cast<off_t>(2 * kErrLogHeaderBytes) + static_cast<off_t>(n - kErrLogFirstSlot) * 66;
}

// The next slot named by the index line, or kErrLogFirstSlot when the line is damaged. The line
// is read as three blank-separated tokens (the date, the time and the slot number), so both
// forms a number of five digits takes are read: this program's, joined to the time to keep
// the line 22 bytes, and an older unit's, whose blank pushes the line end one byte on.
int ReadNextSlot(int fd, off_t fileSize) {
    char line[kErrLogHeaderBytes + 1];
    if (fileSize < static_cast<off_t>(2 * kErrLogHeaderBytes)) return kErrLogFirstSlot;
    const ssize_t got = ::pread(fd, line, sizeof line, kErrLogHeaderBytes);
    if (got < static_cast<ssize_t>(kErrLogHeaderBytes)) return kErrLogFirstSlot;
    // Date 0-7, a blank, time 9-14.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        if (line[i] < '0' || line[i] > '9') return kErrLogFirstSlot;
    if (line[8] != ' ') return kErrLogFirstSlot;
    std::size_t at = 15;
    while (at < static_cast<std::size_t>(got) && line[at] == ' ') ++at;
    int n = 0;
    int digits = 0;
    while (at < static_cast<std::size_t>(got) && line[at] >= '0' && line[at] <= '9' && digits < 5) {
        n = n * 10 + (line[at++] - '0');
        ++digits;
    }
    // The number ends the line; at most five digits.
    if (digits == 0 || at >= static_cast<std::size_t>(got) || (line[at] != '\r' && line[at] != '\n'))
        return kErrLogFirstSlot;
    if (n < kErrLogFirstSlot) return kErrLogFirstSlot;
    if (n - kErrLogFirstSlot >= kErrLogRingSlots) return kErrLogFirstSlot;
    // An index pointing past the end of a truncated file would leave a hole: start again.
    if (SlotOffset(n) > fileSize) return kErrLogFirstSlot;
    return n;
}

std::string IndexLine(const DateTimeRecord& t, int next) {
    char buf[64];
    if (next < 10000)
        std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d %04d\r\n", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, next);
    else
        std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d%05d\r\n", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, next);
    std::string s(buf);
    s.resize(kErrLogHeaderBytes, ' ');  // fields out of range never widen the line
    s[20] = '\r';
    s[21] = '\n';
    return s;
}

}  // namespace

void SaveWorkDir() {
    SetProgramDir(CurrentDir());
    // A save killed between naming its new file and the rename leaves that file behind; it is
    // never the newest contents of anything, since the rename had not happened.
    for (const std::string& name : platform::RemoveStaleTemporaries(ProgramDir()))
        WriteErrorLog("一時ファイル削除 " + name);
}

void SetProgramDir(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    g_programDir.Set(d);
}

std::string ProgramDir() {
    std::string dir = g_programDir.Get();
    return dir.empty() ? CurrentDir() : dir;
}

std::string ProgramPath(std::string_view name) { return platform::JoinPath(ProgramDir(), name); }

int RestoreWorkDir() { return 0; }

int ErrLogContinuationSlots(std::size_t len) {
    if (len <= 44) return 0;
    if (len <= 108) return 1;
    if (len <= 172) return 2;
    return 3;
}

int WriteErrorLog(std::string_view utf8Text) { return WriteErrorLogBytes(platform::Utf8ToCp932(utf8Text)); }

int WriteErrorLogBytes(std::string_view text) {
    const std::string path = ProgramPath("ERR.LOG");
    std::lock_guard<std::mutex> lock(g_logMutex);

    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    bool created = false;
    if (fd < 0) {
        if (errno != ENOENT) return 0;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return 0;
        created = true;
    }
    struct stat st {};
    // Anything but a regular file (a FIFO, a device) in its place is never written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    int n = kErrLogFirstSlot;
    if (created || st.st_size < static_cast<off_t>(kErrLogHeaderBytes)) {
        if (!PWriteAll(fd, kHeader, 0)) {
            ::close(fd);
            return 0;
        }
    } else {
        n = ReadNextSlot(fd, st.st_size);
    }

    const int cont = ErrLogContinuationSlots(text.size());
    const DateTimeRecord t = CurrentTime();

    std::string out;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string first(stamp);
    first.resize(20, ' ');
    std::string body(text.substr(0, std::min<std::size_t>(text.size(), 44)));
    body.resize(44, ' ');
    out = first + body + "\r\n";
    for (int i = 0; i < cont; ++i) {
        std::size_t from = 44 + static_cast<std::size_t>(i) * 64;
        std::string part = from < text.size() ? std::string(text.substr(from, 64)) : std::string();
        part.resize(64, ' ');
        out += part + "\r\n";
    }

    bool ok = PWriteAll(fd, IndexLine(t, n + cont + 1), kErrLogHeaderBytes);
    if (ok) PWriteAll(fd, out, SlotOffset(n));
    ::close(fd);
    return 0;
}

}  // namespace common
