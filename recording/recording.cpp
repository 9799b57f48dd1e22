#include "recording/recording.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "comm/link.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "live/derived.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/kpmarkers.h"
#include "store/liverecord.h"

namespace recording {
namespace {

constexpr int kSaveIntervals[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1200, 1800};
// A start passes over at most this many taken seconds (names of an hour of starts).
constexpr int kNameTries = 3600;

struct Recorder {
    RecordingState state;
    int fd = -1;     // the recording data file, open while recording below 10 s
    off_t size = 0;  // its bytes up to the end of its last whole line
};

std::mutex g_mutex;
Recorder g_rec;  // under g_mutex
platform::Guarded<RecordingCameraHooks> g_camera;

// What a step under the lock leaves for after it: nothing of it may run under the lock.
struct Aftermath {
    std::vector<std::string> messages;
    bool setRecordPlay = false;
    bool stopVideo = false;
};

void Finish(const Aftermath& after) {
    for (const std::string& m : after.messages) common::err_disp(m);
    const RecordingCameraHooks hooks = g_camera.Get();
    if (after.setRecordPlay) platform::CallHook(hooks.setPlayState, kEdModeRecord);
    if (after.stopVideo && hooks.stopCameraRecording) {
        platform::UiBridge& bridge = platform::Bridge();
        if (bridge.OnUiThread())
            hooks.stopCameraRecording();
        else
            bridge.Post(hooks.stopCameraRecording);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes a line at the end of fd, whose whole lines end at size: all of it, or nothing. A write
// cut short (a full disk) is taken back, so no reader ever meets half a record.
bool WriteWholeLine(int fd, std::string_view bytes, off_t& size) {
    if (WriteAll(fd, bytes)) {
        size += static_cast<off_t>(bytes.size());
        return true;
    }
    if (::ftruncate(fd, size) != 0) common::WriteErrorLog("瞬時データファイル  切り詰めエラー");
    return false;
}

// Appends a line to a file (created when missing) and closes it; false on any failure, with
// the file as it was.
bool AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    const bool wrote = WriteWholeLine(fd, bytes, size);
    return ::close(fd) == 0 && wrote;
}

// "yymmddhhmmss.DAT.tmp": what the gap fill of an older version left when it was killed.
bool IsOldGapFillTemporary(const std::string& name) {
    if (name.size() != 20) return false;
    for (std::size_t i = 0; i < 12; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    std::string tail = name.substr(12);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".dat.tmp";
}

// Removes the temporaries older versions and killed saves left in the data folder; logged.
void RemoveLeftTemporaries(const std::string& folder) {
    std::vector<std::string> removed = platform::RemoveStaleTemporaries(folder);
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (IsOldGapFillTemporary(name) && ::unlink(platform::JoinPath(folder, name).c_str()) == 0)
                removed.push_back(name);
        }
        ::closedir(d);
    }
    for (const std::string& name : removed) common::WriteErrorLog("一時ファイル削除 " + name);
}

// A line as it goes to disk: its "\n" (or none) becomes CR LF.
std::string DiskLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string out(line);
    out += "\r\n";
    return out;
}

void CloseDataFile(Recorder& r) {
    if (r.fd < 0) return;
    if (::close(r.fd) != 0) common::WriteErrorLog("瞬時データファイル  クローズエラー");
    r.fd = -1;
}

std::string TimeTextForMark() {
    std::string t = store::GetRecordTimeText();
    if (!t.empty()) return t;
    // No record has arrived yet: the mark takes the PC's time in the records' form.
    const common::DateTimeRecord now = common::CurrentTime();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    return buf;
}

// The recording ends without gap filling (a file that cannot be opened); so does the video.
void Abort(Recorder& r, Aftermath& after) {
    r.state.active = 0;
    r.state.awaitingVideo = false;
    CloseDataFile(r);
    after.stopVideo = true;
}

// false when the mark failed and ended the recording.
bool WriteKpLineLocked(Recorder& r, double kp, Aftermath& after) {
    if (r.state.active != 1) return true;
    if (AppendToFile(r.state.kpPath, KpMarkLine(TimeTextForMark(), kp))) return true;
    after.messages.emplace_back(kMsgKpOpen);
    Abort(r, after);
    return false;
}

void StopLocked(Recorder& r, StopVideo video, Aftermath& after) {
    WriteKpLineLocked(r, live::GetKpState().kp, after);
    if (r.state.active != 1) return;
    r.state.active = 0;
    r.state.awaitingVideo = false;
    if (r.state.interval < 10) CloseDataFile(r);
    // The recording stays as it was written; the crew is told its lost seconds are not filled.
    if (FillSecondGaps(r.state.dataPath) != 0) after.messages.emplace_back(kMsgGapFill);
    if (video == StopVideo::Yes) after.stopVideo = true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Seconds of "yyyy/mm/dd hh:mm:ss" on a calendar without time zones (hour 24 is the next
// day's hour 0, as the records write midnight); nothing when the text is no such time.
std::optional<long long> LineSeconds(std::string_view line) {
    int y, mo, d, h, mi, s;
    if (line.size() < 19 || line[4] != '/' || line[7] != '/' || line[10] != ' ' || line[13] != ':' ||
        line[16] != ':')
        return std::nullopt;
    if (!Digits(line, 0, 4, y) || !Digits(line, 5, 2, mo) || !Digits(line, 8, 2, d) || !Digits(line, 11, 2, h) ||
        !Digits(line, 14, 2, mi) || !Digits(line, 17, 2, s))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 24 || mi > 59 || s > 59) return std::nullopt;
    return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400LL + h * 3600LL +
           mi * 60LL + s;
}

// The time text of a gap line, midnight written as the records write it (hour 24).
std::string TimeText(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int y, m, d;
    CivilFromDays(days, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, m, d, static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    std::string text(buf);
    common::NormalizeMidnightTime(text);
    return text;
}

bool AnyCompanionExists(const std::string& base) {
    const std::size_t slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : base.substr(0, slash);
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    for (const char* ext : {".DAT", ".KP", ".wmv"})
        if (platform::FindFileNoCase(folder, name + ext)) return true;
    return false;
}

common::DateTimeRecord NextSecond(const common::DateTimeRecord& t) {
    const long long s = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400LL +
                        t.hour * 3600LL + t.minute * 60LL + t.second + 1;
    int y, m, d;
    CivilFromDays(s / 86400, y, m, d);
    const long long rest = s % 86400;
    return {static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d),
            static_cast<std::int16_t>(rest / 3600), static_cast<std::int16_t>(rest / 60 % 60),
            static_cast<std::int16_t>(rest % 60)};
}

}  // namespace

bool SetRecordingCameraHooks(RecordingCameraHooks hooks) {
    if (!platform::MayChangeRegistry("recording camera hooks")) return false;
    g_camera.Set(std::move(hooks));
    return true;
}

int SaveIntervalSeconds(int index) {
    if (index < 1 || index > 14) return 0;
    return kSaveIntervals[index - 1];
}

RecordingState GetRecordingState() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_rec.state;
}

bool IsRecording() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_rec.state.active == 1;
}

void InitSecondRecording() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        CloseDataFile(g_rec);
        g_rec.state.active = 0;
        g_rec.state.awaitingVideo = false;
    }
    comm::Link().fanOn = 0;
    const double offset = ReadVisibilityOffset();
    live::UpdateKpState([offset](live::KpState& k) { k.visibilityOffset = offset; });
}

StartResult StartSecondRecording() {
    if (IsRecording()) {
        StopSecondRecording();
        return StartResult::Stopped;
    }
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    const int interval = SaveIntervalSeconds(site->record.settings.saveInterval);
    if (interval == 0) {
        common::err_disp(kMsgBadSaveInterval);
        return StartResult::Failed;
    }
    const std::string folder = settings::DataDirectoryPath(site->record);
    const double offset = live::GetKpState().visibilityOffset;
    const bool lpMark = settings::GetSystemSettings().kpLpMark != 0;

    RemoveLeftTemporaries(folder);
    Aftermath after;
    StartResult result = StartResult::Failed;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_rec.state.active == 1) return StartResult::Started;
        common::DateTimeRecord t = common::CurrentTime();
        std::string base = RecordingBaseName(folder, t);
        for (int i = 0; i < kNameTries && AnyCompanionExists(base); ++i) {
            t = NextSecond(t);
            base = RecordingBaseName(folder, t);
        }
        RecordingState& s = g_rec.state;
        s.dataPath = base + ".DAT";
        s.kpPath = base + ".KP";
        s.videoPath = base + ".wmv";
        // O_EXCL: the name was free a moment ago and must still be.
        const int fd = ::open(s.dataPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            after.messages.emplace_back(kMsgRecordingOpen);
        } else {
            s.interval = static_cast<std::int16_t>(interval);
            g_rec.fd = fd;
            g_rec.size = 0;
            if (interval >= 10) CloseDataFile(g_rec);
            // A marker file that cannot be written gets no header; the recording goes on.
            if (!AppendToFile(s.kpPath, KpHeaderLine(offset, lpMark)))
                common::WriteErrorLog("KPファイル  ヘッダ書込みエラー");
            s.active = 1;
            s.linesLeft = kLineLimit;
            s.awaitingVideo = true;
            result = StartResult::Started;
        }
    }
    Finish(after);
    return result;
}

void SecondRecordingVideoSettled() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_rec.state.awaitingVideo = false;
}

void WriteSecondLine(const std::string& line) {
    Aftermath after;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Recorder& r = g_rec;
        RecordingState& s = r.state;
        const LineTarget target = ChooseLineTarget(s.interval, line, s.lastMinute);
        const std::string minute = line.substr(0, 16);
        if (s.active == 1 && !s.awaitingVideo && target != LineTarget::None) {
            // A camera waiting for its first record starts the video with this line. Without a
            // video (no camera, no profile: the camera said so) the lines are written all the
            // same.
            const RecordingCameraHooks hooks = g_camera.Get();
            if (platform::CallHookOr(0, hooks.playMarker) == kEdModeRecordFreeze) after.setRecordPlay = true;
            if (target == LineTarget::RecordingFile) {
                bool go = true;
                if (s.linesLeft == kLineLimit) go = WriteKpLineLocked(r, live::GetKpState().kp, after);
                if (go) {
                    if (--s.linesLeft <= 0) {
                        after.messages.emplace_back(kMsgLineLimit);
                        StopLocked(r, StopVideo::Yes, after);
                    } else if (r.fd < 0 || !WriteWholeLine(r.fd, DiskLine(line), r.size)) {
                        // A full disk: the file ends at its last whole line, and the crew must
                        // know that nothing more is recorded.
                        after.messages.emplace_back(kMsgRecordingWrite);
                        StopLocked(r, StopVideo::Yes, after);
                    }
                }
            } else if (const std::optional<std::string> name = DailyDataFileName(line); !name) {
                common::WriteErrorLog("瞬時データ  日付が不正: " + line.substr(0, 19));
            } else if (!AppendToFile(platform::JoinPath(s.dataPath.substr(0, s.dataPath.rfind('/') + 1), *name),
                                     DiskLine(line))) {
                after.messages.emplace_back(kMsgRecordingOpen);
                Abort(r, after);
            }
        }
        s.lastMinute = minute;
    }
    Finish(after);
}

void StopSecondRecording(StopVideo video) {
    Aftermath after;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        StopLocked(g_rec, video, after);
    }
    Finish(after);
}

void WriteKpLine(double kp) {
    Aftermath after;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        WriteKpLineLocked(g_rec, kp, after);
    }
    Finish(after);
}

std::optional<std::string> FillSecondGapsText(std::string_view text, int* added) {
    if (added) *added = 0;
    const std::vector<std::string> lines = platform::SplitTextLines(text);
    if (lines.size() < 2) return std::nullopt;
    const std::optional<long long> first = LineSeconds(lines[0]);
    if (!first || !LineSeconds(lines[1])) return std::nullopt;

    std::string out;
    out.reserve(text.size() + text.size() / 4);
    auto put = [&](std::string_view l) {
        out.append(l);
        out.append("\r\n");
    };
    long long last = *first;
    std::size_t values = 0;  // the last line with a readable time: the gap lines carry its values
    int gaps = 0;
    put(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::optional<long long> t = LineSeconds(l);
        if (t && *t > last) {
            const std::string_view rest = std::string_view(lines[values]).substr(19);
            for (long long g = last + 1; g < *t && gaps < kLineLimit; ++g) {
                out.append(TimeText(g));
                put(rest);
                ++gaps;
            }
            last = *t;
        }
        if (t) values = i;
        put(l);
    }
    if (added) *added = gaps;
    return out;
}

int FillSecondGaps(const std::string& path, int* added) {
    if (added) *added = 0;
    std::string text;
    if (!platform::ReadWholeFile(path, text)) return -1;
    const std::optional<std::string> filled = FillSecondGapsText(text, added);
    if (!filled) return 0;
    // The original is replaced only by a complete copy on disk, and a kill leaves no temporary.
    if (platform::WriteWholeFile(path, *filled) != 0) {
        if (added) *added = 0;
        return -1;
    }
    return 0;
}

std::string RecordingBaseName(const std::string& dataDirectory, const common::DateTimeRecord& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", t.year % 100, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return platform::JoinPath(dataDirectory, buf);
}

std::optional<std::string> DailyDataFileName(std::string_view line) {
    if (line.size() < 10) return std::nullopt;
    std::string name;
    for (std::size_t at : {2, 3, 5, 6, 8, 9}) {
        if (line[at] < '0' || line[at] > '9') return std::nullopt;
        name += line[at];
    }
    return name + ".DAT";
}

std::string KpHeaderLine(double visibilityOffset, bool lpMark) {
    char buf[512];  // any double whole: the line is never cut
    std::snprintf(buf, sizeof buf, "%8.0f", visibilityOffset);
    std::string line = platform::Utf8ToCp932("視程　OFFSET[mV] = ") + buf;
    if (lpMark) line += ",LP";
    return line + "\r\n";
}

std::string KpMarkLine(std::string_view timeText, double kp) {
    char buf[512];  // any double whole: the line keeps its line end, whatever the KP
    std::snprintf(buf, sizeof buf, ", %8.3f\r\n", kp);
    return std::string(timeText.substr(0, 19)) + buf;
}

LineTarget ChooseLineTarget(int interval, std::string_view line, std::string_view lastMinute) {
    if (interval <= 0 || line.size() < 19) return LineTarget::None;
    int s = 0, m = 0;
    if (!Digits(line, 17, 2, s) || !Digits(line, 14, 2, m)) return LineTarget::None;
    if (interval == 1) return LineTarget::RecordingFile;
    if (interval < 60) {
        if (s % interval != 0) return LineTarget::None;
        return interval < 10 ? LineTarget::RecordingFile : LineTarget::DailyFile;
    }
    // The first line of every (n / 60)-th minute, also when those of seconds 00 or 01 are lost.
    if (s > 2 || line.substr(0, 16) == lastMinute) return LineTarget::None;
    return m % (interval / 60) == 0 ? LineTarget::DailyFile : LineTarget::None;
}

double ProposeKp(double kp, int kpDirection) {
    double whole = std::trunc(kp);
    if (kpDirection != 1 && kp >= 0) whole += 1;
    if (kpDirection == 1 && kp < 0) whole -= 1;
    return whole;
}

double ReadVisibilityOffset() {
    std::string bytes;
    if (settings::ReadBinaryFile(kVisibilityOffsetFile, bytes, 8, 1) != 0 || bytes.size() < 8) return 0.0;
    const double v = platform::BinReader(bytes).F64(0);
    // An offset the dialog could not have set (no number, or far beyond the meter's range)
    // would make every visibility value none or absurd, and the marker file's header too.
    if (store::VisibilityOffsetInRange(v)) return v;
    common::WriteErrorLog(std::string(kVisibilityOffsetFile) + " 範囲外の値");
    return 0.0;
}

int WriteVisibilityOffset(double offset) {
    platform::BinWriter w(8);
    w.PutF64(0, offset);
    return settings::WriteBinaryFile(kVisibilityOffsetFile, w.ImageString(), 8, 1, 0);
}

void ResetRecording() {
    std::lock_guard<std::mutex> lock(g_mutex);
    CloseDataFile(g_rec);
    g_rec = Recorder{};
    g_camera.Set({});
}

}  // namespace recording
