#include "collect/monthmerge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "common/datetime.h"
#include "common/errorlog.h"
#include "common/formatting.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/dataline.h"
#include "store/monthtable.h"
#include "store/receivedlines.h"

namespace collect {
namespace {

platform::Guarded<platform::FileStepHook> g_stepHook;

int Step(platform::FileStep step, const std::string& path) {
    return platform::CallHookOr(0, g_stepHook.Get(), step, path);
}

bool Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool StartsWithEnd(std::string_view line) { return line.substr(0, 3) == "END"; }

// The column count a line is rebuilt with on its own: 12 or 28.
int RebuiltColumns(std::string_view line) { return store::DetectChannelCount(line) > 12 ? 28 : 12; }

// The rebuilt form of a line with CR LF, at least columns wide; empty when the line carries no
// record. A line narrower than its month is widened rather than rebuilt from its own length:
// with only its own count of channels placed, a column that a higher channel reads would be
// blanked, and the loader reads a month by the width of its first line.
std::string Rebuilt(std::string_view line, bool map, const settings::SiteRecord& site, int columns) {
    store::ParsedRecord p = store::ParseRecord(line, store::DetectChannelCount(line), map, site);
    if (!p.ok || p.text.empty()) return std::string();
    if (p.fieldCount < columns) p.text = store::BuildRecordText(line, p.values, columns, site);
    p.text.back() = '\r';
    p.text += '\n';
    return p.text;
}

int SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int r = ::fsync(fd);
    return (::close(fd) == 0 && r == 0) ? 0 : -1;
}

// One month of received lines merged into its file. 0 or -1 (logged).
int MergeIntoMonthFile(const std::string& folder, const std::vector<std::string>& lines,
                       const settings::SiteRecord& site) {
    const std::string name = MonthFileName(lines.front());
    const std::string path = platform::FindFileNoCase(folder, name).value_or(platform::JoinPath(folder, name));
    std::string existing;
    const int read = platform::ReadFileWhole(path, existing);
    if (read != 0 && read != ENOENT) {
        // A month file that cannot be read is never replaced by the received lines alone.
        common::WriteErrorLog(std::string(kMergeReadLog) + " " + name + " " + platform::FileErrorText(read));
        return -1;
    }
    const MonthMergeResult merged = MergeMonthText(existing, lines, site);
    if (merged.status != 0) {
        common::WriteErrorLog(merged.log);
        return -1;
    }
    if (!merged.log.empty()) common::WriteErrorLog(merged.log);
    return ReplaceMonthFile(folder, path, merged.text);
}

}  // namespace

std::int32_t MergeKey(std::string_view line) {
    std::int16_t day = 0, hour = 0, minute = 0, second = 0;
    common::ParseDayTime(line, day, hour, minute, second);
    return ((static_cast<std::int32_t>(day) * 256 + hour) * 256 + minute) * 256 + second;
}

bool HasValidRecordTime(std::string_view line) {
    const bool current = store::IsCurrentForm(line);
    if (!current && (line.size() < 3 || line[2] != '/')) return false;
    const std::size_t base = current ? 2 : 0;  // the offsets of the two-digit year form
    // yy/mm/dd hh:mm:ss
    if (current && !Digits(line, 0, 2)) return false;
    if (!Digits(line, base, 2) || !Digits(line, base + 3, 2) || !Digits(line, base + 6, 2) ||
        !Digits(line, base + 9, 2) || !Digits(line, base + 12, 2) || !Digits(line, base + 15, 2))
        return false;
    if (line[base + 5] != '/' || line[base + 8] != ' ' || line[base + 11] != ':' || line[base + 14] != ':')
        return false;
    common::DateTimeRecord t;
    if (!store::ParseRecordTime(line, t)) return false;
    if (t.month < 1 || t.month > 12) return false;
    if (t.day < 1 || t.day > common::GetDaysInMonth(t)) return false;
    if (t.minute > 59 || t.second > 59) return false;
    if (t.hour == 24 && (t.minute != 0 || t.second > 1)) return false;
    // Midnight has become 24:00 of the day before; any other hour 00 is no hourly record, and
    // the month loader would refuse the whole month at it.
    return store::MonthTableHolds(t);
}

std::string MonthFileName(std::string_view line) {
    std::int16_t year = 0, month = 0;
    common::ParseYearMonth(line, year, month);
    char name[32];
    std::snprintf(name, sizeof name, "%02d%02d.DAT", year, month);
    return name;
}

MonthMergeResult MergeMonthText(std::string_view existingText, const std::vector<std::string>& received,
                                const settings::SiteRecord& site) {
    MonthMergeResult out;
    // The existing lines up to "END"; a line without a valid time has no place in the month.
    std::vector<std::string> existing;
    int badExisting = 0;
    if (!existingText.empty()) {
        for (std::string& line : platform::SplitTextLines(existingText)) {
            if (StartsWithEnd(line)) break;
            if (!HasValidRecordTime(line)) {
                if (!line.empty()) ++badExisting;
                continue;
            }
            existing.push_back(std::move(line));
        }
        if (existing.empty()) out.log = kMergeNoInputLog;
    }
    if (badExisting > 0) {
        if (!out.log.empty()) out.log += "\n";
        out.log += std::string(kMergeBadTimeLog) + " " + std::to_string(badExisting);
    }

    // Every line of the month as wide as the widest, existing or received.
    int columns = 12;
    for (const std::string& line : existing) columns = std::max(columns, RebuiltColumns(line));
    for (const std::string& line : received) columns = std::max(columns, RebuiltColumns(line));

    std::string& text = out.text;
    text.reserve((existing.size() + received.size()) * (store::kRebuiltLength28 + 1) + 8);
    std::size_t next = 0;
    // A line the merge wrote before is its own rebuilt form: copied as it is, which is what
    // rebuilding it would give, without reading and writing each of its numbers.
    const store::NamedColumns named = store::RebuildNamedColumns(site, columns);
    auto writeExisting = [&] {
        const std::string& line = existing[next++];
        if (store::LineInRebuiltForm(line, columns, named)) {
            text.append(line);
            text += "\r\n";
        } else {
            text += Rebuilt(line, false, site, columns);
        }
    };
    auto writeNew = [&](const std::string& line) { text += Rebuilt(line, true, site, columns); };
    for (const std::string& line : received) {
        if (next >= existing.size()) {
            writeNew(line);
            continue;
        }
        const std::int32_t t = MergeKey(line);
        std::int32_t k = MergeKey(existing[next]);
        if (k > t) {
            writeNew(line);
        } else if (k == t) {
            // The line already in the file stays; the received one of the same time is dropped.
            writeExisting();
        } else {
            bool equalSeen = false;
            for (;;) {
                writeExisting();
                if (next >= existing.size()) {
                    if (!equalSeen) writeNew(line);
                    break;
                }
                k = MergeKey(existing[next]);
                if (k < t) continue;
                if (k == t) {
                    equalSeen = true;
                    continue;
                }
                if (!equalSeen) writeNew(line);
                break;
            }
        }
    }
    if (next < existing.size()) {
        // Lines of the file lie after the last received one: the month stays as it was.
        out.status = -1;
        out.log = kMergeNotAtEndLog;
        out.text.clear();
        return out;
    }
    text += "END\r\n";
    return out;
}

int ReplaceMonthFile(const std::string& folder, const std::string& path, std::string_view text) {
    const std::string temp = platform::JoinPath(folder, kMergeTempName);
    int fd = -1;
    if (const int e = Step(platform::FileStep::CreateTemp, temp)) {
        errno = e;
    } else {
        // A temporary left behind (or anything put in its place) is never written through.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        common::WriteErrorLog(kMergeTempCreateLog);
        return -1;
    }
    auto abandon = [&](const char* log) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        common::WriteErrorLog(log);
        return -1;
    };
    std::size_t done = 0;
    while (done < text.size()) {
        if (Step(platform::FileStep::Write, temp) != 0) return abandon(kMergeWriteLog);
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(kMergeWriteLog);
        done += static_cast<std::size_t>(n);
    }
    // The new month is on the disk before it takes the old one's name.
    if (Step(platform::FileStep::Sync, temp) != 0 || ::fsync(fd) != 0) return abandon(kMergeCloseLog);
    const int closeFault = Step(platform::FileStep::Close, temp);
    const int closed = ::close(fd);
    fd = -1;
    if (closeFault != 0 || closed != 0) return abandon(kMergeCloseLog);
    // One rename replaces the month file: it is the old file or the new one at every moment.
    if (Step(platform::FileStep::Rename, path) != 0 || ::rename(temp.c_str(), path.c_str()) != 0)
        return abandon(kMergeRenameLog);
    if (Step(platform::FileStep::SyncFolder, folder) != 0 || SyncFolder(folder) != 0)
        common::WriteErrorLog("データフォルダ同期失敗");
    return 0;
}

int StoreReceivedDataInto(const std::string& folder, const settings::SiteRecord& site) {
    store::RewindLineBuffer();
    int months = 0;
    int failed = 0;
    std::vector<std::string> month;
    std::string monthName;
    auto flush = [&] {
        if (month.empty()) return true;
        ++months;
        const int r = MergeIntoMonthFile(folder, month, site);
        month.clear();
        if (r != 0) failed = 1;
        return r == 0;
    };
    for (;;) {
        std::string line = store::ReadBufferedLine();
        if (line.empty() || line == "END") break;
        common::NormalizeMidnightTime(line);
        if (!HasValidRecordTime(line)) {
            common::WriteErrorLog(std::string(kMergeBadTimeLog) + " " + line.substr(0, 19));
            continue;
        }
        const std::string name = MonthFileName(line);
        if (!month.empty() && name != monthName && !flush()) break;
        monthName = name;
        month.push_back(std::move(line));
    }
    if (failed == 0) flush();
    // No line stored at all is a failed collection too.
    return (failed != 0 || months == 0) ? 4 : 0;
}

int StoreReceivedData() {
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    return StoreReceivedDataInto(settings::DataDirectoryPath(site->record), site->record);
}

void SetMonthFileStepHook(platform::FileStepHook hook) { g_stepHook.Set(std::move(hook)); }

}  // namespace collect
