#pragma once
// The figures of the About box: total memory, free disk space of the file system that holds
// the program directory (with its mount point where a drive letter would stand), the program
// file's time stamp. Texts are UTF-8.

#include <cstdint>
#include <ctime>
#include <string>

namespace app {

// "%llu KB" of the machine's total physical memory; "" when it cannot be read.
std::string TotalMemoryText();
// Free space in kilobytes of the file system holding dir, without overflow above 4 GB.
// False when it cannot be read.
bool FreeDiskKb(const std::string& dir, std::uint64_t& kb, std::string& mountPoint);
// "%llu KB (ﾄﾞﾗｲﾌﾞ <mount point>)", or "不明" when the free space cannot be read.
std::string FreeDiskText(const std::string& dir);
// The mount point of the file system holding path (the topmost folder on the same device).
std::string MountPointOf(const std::string& path);
// A file's modification time as "%Y-%m-%d %H.%M.%S" in local time; time 0 when it cannot be read.
std::string FileTimeText(const std::string& path);
std::string FormatLocalTime(std::time_t t);

}  // namespace app
