/*
 * Reads, rewrites, renames and looks up files through POSIX calls. Reads funnel through
 * ReadRegularFile, which refuses what is not a regular file and bounds the size; text reads then
 * split the bytes into lines. Writes end in WriteWholeFile, which fills a temporary, syncs it,
 * renames it over the target and syncs the folder. Both paths ask the shared g_hook before their
 * steps, so a test can make a single step fail.
 */
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/guarded.h"
#include "platform/hooks.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform {
namespace {

// write() may take fewer bytes than asked, so p and n advance by what it took: of 100 bytes with
// 60 written, the next call gets the last 40. On false, part of the data may already be in the
// file.
bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// "a/b" gives "a" and "/b" gives "/". A bare "b" gives ".", since an empty string cannot be opened
// as a folder.
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Stands in for a rename between file systems. The source is deleted only after the copy is
// written, synced and closed; until then a failure removes the copy and leaves the source. If just
// the final unlink fails, the result is -1 and both files exist.
int CopyThenDelete(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return -1;
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return -1;
    // O_EXCL keeps the no-replace promise across file systems too.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        int e = errno;
        ::close(in);
        errno = e;
        return -1;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) { ok = false; break; }
        if (r == 0) break;
        if (!WriteAll(out, buf, static_cast<std::size_t>(r))) { ok = false; break; }
    }
    int e = errno;
    ::close(in);
    if (ok && ::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    if (!ok) {
        ::unlink(to.c_str());
        errno = e ? e : EIO;
        return -1;
    }
    if (::unlink(from.c_str()) != 0) return -1;
    return 0;
}

Guarded<FileStepHook> g_hook;

// Get copies the hook out of the lock, so the hook runs unlocked and may itself call
// SetFileStepHook. With no hook set the step passes as 0.
int Step(FileStep step, const std::string& path) { return CallHookOr(0, g_hook.Get(), step, path); }

// Serves both readers: with whole set an over-long file gives EFBIG, otherwise reading stops at
// maxBytes. For maxBytes 10 a whole read takes up to 11 bytes, and an 11th proves the file too
// long. At SIZE_MAX nothing is added, since the sum would wrap to 0.
int ReadRegularFile(const std::string& path, std::size_t maxBytes, bool whole, std::string& out) {
    out.clear();
    if (int e = Step(FileStep::Open, path)) return e;
    // Non-blocking, so that a FIFO without a writer cannot hang the open; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    // One byte more than allowed tells a whole-file reader that the file is too long.
    const std::size_t limit = whole && maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    if (error == 0) out.reserve(std::min<std::size_t>(limit, static_cast<std::size_t>(st.st_size)));
    char buf[65536];
    while (error == 0 && out.size() < limit) {
        if ((error = Step(FileStep::Read, path)) != 0) break;
        ssize_t r = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            error = errno;
            break;
        }
        if (r == 0) break;
        out.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    if (error == 0 && whole && out.size() > maxBytes) error = EFBIG;
    if (error != 0) out.clear();
    return error;
}

// Gives the unnamed file fd a fresh temporary name next to path. 0 or an errno value.
int LinkUnnamed(int fd, const std::string& path, std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return errno ? errno : EIO;
        name = path + ".tmp";
        for (unsigned char r : random) name += kChars[r % (sizeof kChars - 1)];
        // The /proc entry is a symbolic link to the open file, hence AT_SYMLINK_FOLLOW. linkat
        // never replaces a name, so a taken one shows as EEXIST and brings another random try, up
        // to 100.
        if (::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        // Without /proc the descriptor itself can be linked (this needs more rights).
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != EEXIST) {
            const int e = errno;
            name.clear();
            return e;
        }
    }
    name.clear();
    return EEXIST;
}

// "<name>.tmp" and six letters or digits, as mkstemp and LinkUnnamed make them.
bool IsTemporaryName(const std::string& name) {
    // At least one character must precede the tail: "a.tmpAb12Cd" qualifies, ".tmpAb12Cd" alone
    // does not.
    constexpr std::size_t kTail = 10;  // ".tmp" + 6
    if (name.size() <= kTail || name.compare(name.size() - kTail, 4, ".tmp") != 0) return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

int ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::string& out) {
    return ReadRegularFile(path, maxBytes, false, out);
}

int ReadFileWhole(const std::string& path, std::string& out, std::size_t maxBytes) {
    return ReadRegularFile(path, maxBytes, true, out);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    return ReadFileWhole(path, out, maxBytes) == 0;
}

std::string FileErrorText(int error) {
    if (error == EINVAL) return "not a regular file";
    return std::strerror(error);
}

int WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    const std::string folder = FolderOf(path);

    // An unnamed file leaves nothing behind when the program dies while it is written; it is
    // only named once its contents are on disk, directly before the rename.
    std::string tmpName;
    int fd = -1;
    // An injected errno goes the same way as a real open failure, so a hook that returns
    // EOPNOTSUPP leads into the mkstemp fallback.
    if (int e = Step(FileStep::CreateTemp, path))
        errno = e;
    else
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files say so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
        tmpName = path + ".tmpXXXXXX";
        fd = ::mkstemp(tmpName.data());
        if (fd < 0) return -1;
    }
    // Takes the error by value because close and unlink may change errno. fd must be -1 and
    // tmpName empty once there is nothing left to close or remove.
    auto fail = [&](int e) {
        if (fd >= 0) ::close(fd);
        if (!tmpName.empty()) ::unlink(tmpName.c_str());
        errno = e;
        return -1;
    };

    if (int e = Step(FileStep::Write, path)) return fail(e);
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail(errno);
    // The new file starts as 0600; give it the old file's mode (or the requested one).
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(errno);
    if (int e = Step(FileStep::Sync, path)) return fail(e);
    if (::fsync(fd) != 0) return fail(errno);
    if (tmpName.empty()) {
        if (int e = Step(FileStep::Link, path)) return fail(e);
        if (int e = LinkUnnamed(fd, path, tmpName)) return fail(e);
    }
    if (int e = Step(FileStep::Close, path)) return fail(e);
    const int closed = ::close(fd);
    // Reset before the result is checked: the descriptor is gone even when close reports an error,
    // and fail must not close it again.
    fd = -1;
    if (closed != 0) return fail(errno);
    if (int e = Step(FileStep::Rename, path)) return fail(e);
    if (::rename(tmpName.c_str(), path.c_str()) != 0) return fail(errno);
    // The temporary name is gone after the rename, so a failing folder sync must not try to unlink
    // it.
    tmpName.clear();

    // The rename is only durable once the folder is synced.
    if (int e = Step(FileStep::SyncFolder, path)) return fail(e);
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return -1;
    const bool synced = ::fsync(dfd) == 0;
    const int e = errno;
    if (::close(dfd) != 0 || !synced) {
        errno = synced ? errno : e;
        return -1;
    }
    return 0;
}

// Goes by name and file type alone, so it must not run while WriteWholeFile works in the same
// folder: a named temporary would match and vanish before its rename.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder) {
    std::vector<std::string> removed;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return removed;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!IsTemporaryName(name)) continue;
        const std::string path = JoinPath(folder, name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(name);
    }
    ::closedir(d);
    return removed;
}

// The kernel checks and renames in one step, so no other process can create the target in between.
// The fallback keeps that through link(); if the unlink after it fails, -1 comes back while the
// file has both names.
int RenameNoReplace(const std::string& from, const std::string& to) {
    long r = ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r == 0) return 0;
    if (errno == EXDEV) return CopyThenDelete(from, to);
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without RENAME_NOREPLACE: link() refuses an existing target as well.
        if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : -1;
        if (errno == EXDEV) return CopyThenDelete(from, to);
    }
    return -1;
}

// Trying the exact name first also saves the folder scan. Otherwise the first match that readdir
// delivers wins: with "A.DAT" and "a.Dat" present, asking for "a.dat" may give either.
std::optional<std::string> FindFileNoCase(const std::string& folder, std::string_view name) {
    std::string exact = JoinPath(folder, name);
    if (::access(exact.c_str(), F_OK) == 0) return exact;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    std::string want(name);
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, want.c_str()) == 0) {
            found = JoinPath(folder, e->d_name);
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string ToForwardSlashes(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// "a" and "b" give "a/b", as do "a/" and "b". An empty folder gives the bare name, which stays
// relative to the working directory.
std::string JoinPath(std::string_view folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    if (folder.empty()) return std::string(name);
    std::string s(folder);
    if (s.back() != '/') s.push_back('/');
    s.append(name);
    return s;
}

// "a\r\nb\n" gives "a" and "b": the closing line end opens no further line, while "a\n\n" gives
// "a" and an empty one. Empty text gives no lines.
std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        lines.emplace_back(text.substr(start, len));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t maxBytes) {
    std::string text;
    if (!ReadWholeFile(path, text, maxBytes)) {
        lines.clear();
        return false;
    }
    lines = SplitTextLines(text);
    return true;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

int WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    return WriteWholeFile(path, JoinTextLines(lines));
}

void SetFileStepHook(FileStepHook hook) { g_hook.Set(std::move(hook)); }

}  // namespace platform
