#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform {
namespace {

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

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ::close(fd);
            out.clear();
            return false;
        }
        if (r == 0) break;
        out.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return true;
}

int WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    std::string tmp = path + ".tmpXXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return -1;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    int e = errno;
    // mkstemp makes the file 0600; give it the old file's mode (or the requested one).
    if (ok && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) { ok = false; e = errno; }
    if (ok && ::fsync(fd) != 0) { ok = false; e = errno; }
    if (::close(fd) != 0 && ok) { ok = false; e = errno; }
    if (ok && ::rename(name.data(), path.c_str()) != 0) { ok = false; e = errno; }
    if (!ok) {
        ::unlink(name.data());
        errno = e;
        return -1;
    }
    // The rename is only durable once the folder is synced.
    int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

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

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    if (folder.empty()) return std::string(name);
    std::string s(folder);
    if (s.back() != '/') s.push_back('/');
    s.append(name);
    return s;
}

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

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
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

}  // namespace platform
