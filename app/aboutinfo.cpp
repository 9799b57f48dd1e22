#include "app/aboutinfo.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

namespace app {

std::string TotalMemoryText() {
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return {};
    unsigned long long kb = static_cast<unsigned long long>(si.totalram) * si.mem_unit / 1024;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llu KB", kb);
    return buf;
}

std::string MountPointOf(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return path;
    std::filesystem::path cur(resolved);
    struct stat st {};
    if (::stat(cur.c_str(), &st) != 0) return cur.string();
    const dev_t dev = st.st_dev;
    while (cur != cur.root_path()) {
        const std::filesystem::path parent = cur.parent_path();
        struct stat ps {};
        if (::stat(parent.c_str(), &ps) != 0 || ps.st_dev != dev) break;
        cur = parent;
    }
    return cur.string();
}

bool FreeDiskKb(const std::string& dir, std::uint64_t& kb, std::string& mountPoint) {
    struct statvfs vs {};
    if (::statvfs(dir.c_str(), &vs) != 0) return false;
    kb = static_cast<std::uint64_t>(vs.f_bavail) * vs.f_frsize / 1024;
    mountPoint = MountPointOf(dir);
    return true;
}

std::string FreeDiskText(const std::string& dir) {
    std::uint64_t kb = 0;
    std::string mount;
    if (!FreeDiskKb(dir, kb, mount)) return "不明";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llu KB (ﾄﾞﾗｲﾌﾞ ", static_cast<unsigned long long>(kb));
    return std::string(buf) + mount + ")";
}

std::string FormatLocalTime(std::time_t t) {
    std::tm tm {};
    if (!::localtime_r(&t, &tm)) return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H.%M.%S", &tm);
    return buf;
}

std::string FileTimeText(const std::string& path) {
    struct stat st {};
    std::time_t t = 0;
    if (::stat(path.c_str(), &st) == 0) t = st.st_mtime;
    return FormatLocalTime(t);
}

}  // namespace app
