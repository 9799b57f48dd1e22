/*
 * Converts the loaded record table into KP files and reads such files back into the KP rows and
 * header lines. ConvertToKpFiles loads the data and asks the mode, then ConvertLoadedRecords
 * drives CreateKpFile, the row writers and CloseKpFile once for each section. These step functions
 * share g_open, so one section is open at a time, and a write error is remembered there until the
 * close reports it. Loading goes from LoadKpFile through ParseKpFileText and ParseKpRow to
 * FieldValue. The path of the current file is shared by both directions.
 */
#include "review/kpfiles.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "common/formatting.h"
#include "common/messages.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "review/datalist.h"
#include "review/dataload.h"
#include "settings/sitefile.h"
#include "store/conversions.h"
#include "store/dataline.h"
#include "store/kpmarkers.h"
#include "store/recordtable.h"

namespace review {
namespace {

constexpr std::size_t kLineMax = 255;
constexpr std::size_t kTimeChars = 19;
constexpr std::size_t kFieldMax = 20;
constexpr char kWriteError[] = "KPファイル書き込み　エラー";

std::string g_kpFilePath;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// The file of the section being written, and how the conversion names its sections.
struct OpenKpFile {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::unique_ptr<char[]> buffer;
    // Stays set from the first short write on: WriteLine then skips the remaining lines, and
    // CloseKpFile deletes the file.
    bool failed = false;
    // ConvertLoadedRecords sets this to 0 and CreateKpFile raises it before building the name, so
    // the first section is number 1 and gets no suffix.
    int section = 0;
    // Taken when the section opens, so all rows that WriteKpRow adds to it are formatted from the
    // same site record.
    std::shared_ptr<const settings::SiteState> site;
    std::string row;
};
OpenKpFile g_open;

bool IsMissing(double v) { return v == store::kMissing; }

// Each value brings its comma in front of it, so the row ends without one and the reader can find
// the first value right after the 19 time characters and a comma.
void AppendRow(std::string& out, const store::DataRecord& r, const settings::SiteRecord& rec) {
    char time[64];
    std::snprintf(time, sizeof time, "%04d/%02d/%02d %02d:%02d:%02d", r.time.year, r.time.month, r.time.day,
                  r.time.hour, r.time.minute, r.time.second);
    out += time;
    for (int c = 0; c < settings::kChannels; ++c) {
        const settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(c)];
        out += ',';
        out += common::FormatChannelValue(store::MaskUnusedChannel(ch, r.values[static_cast<std::size_t>(c)]), ch.format);
    }
}

void WriteLine(std::string_view line) {
    if (!g_open.file || g_open.failed) return;
    // The file is opened in binary mode, so the CR LF must be written explicitly. Either part
    // coming up short marks the whole file as failed.
    if (std::fwrite(line.data(), 1, line.size(), g_open.file.get()) != line.size() ||
        std::fwrite("\r\n", 1, 2, g_open.file.get()) != 2)
        g_open.failed = true;
}

// Closes the open file; false when a write or the close failed.
bool CloseOpenFile() {
    // Needs an open file. Releasing the pointer first keeps the deleter from closing the stream a
    // second time; the result of fclose counts because buffered rows may reach the disk only
    // there.
    std::FILE* f = g_open.file.release();
    const bool closed = std::fclose(f) == 0;
    // The stream wrote through the buffer up to its close.
    g_open.buffer.reset();
    return closed && !g_open.failed;
}

// The number of an atoi-read of n characters at pos (blanks first, a sign, digits).
int NumberAt(std::string_view line, std::size_t pos, std::size_t n) {
    // Reading stops at the first character that is no digit, and a range without digits gives 0.
    // The end is cut to the line, so a position past it also gives 0.
    std::size_t i = pos, end = std::min(line.size(), pos + n);
    while (i < end && line[i] == ' ') ++i;
    bool negative = false;
    if (i < end && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    int v = 0;
    for (; i < end && line[i] >= '0' && line[i] <= '9'; ++i) v = v * 10 + (line[i] - '0');
    return negative ? -v : v;
}

float FieldValue(std::string_view field) {
    // Must come first, since back() is undefined on an empty view.
    if (field.empty()) return static_cast<float>(store::kMissing);
    const char last = field.back();
    // Every channel of the direction format is written as its 16-point name, not only the wind
    // direction's: read as a number, each would come back as 0 (north).
    if (last == 'N' || last == 'E' || last == 'S' || last == 'W')
        return static_cast<float>(store::DirectionCodeToDegrees(store::ParseWindDirectionName(field)));
    if (last == ' ') return static_cast<float>(store::kMissing);
    return static_cast<float>(common::ParseNumber(field));
}

bool ParseKpRow(std::string_view line, KpRow& row) {
    // The length is the one test a row has to pass. It also puts the fixed time positions below
    // within the line: in "2024/05/01 09:30:00" the day is at 8 and the minute at 14.
    if (line.size() < kTimeChars) return false;
    row.time.year = static_cast<std::int16_t>(NumberAt(line, 0, 4));
    row.time.month = static_cast<std::int16_t>(NumberAt(line, 5, 2));
    row.time.day = static_cast<std::int16_t>(NumberAt(line, 8, 2));
    row.time.hour = static_cast<std::int16_t>(NumberAt(line, 11, 2));
    row.time.minute = static_cast<std::int16_t>(NumberAt(line, 14, 2));
    row.time.second = static_cast<std::int16_t>(NumberAt(line, 17, 2));
    // Filled beforehand so that channels the line ends before reaching stay missing.
    row.values.fill(static_cast<float>(store::kMissing));
    // Skips the comma after the time. With seven-character values the first field is 20 to 26, its
    // comma is at 27 and the next field starts at 28.
    std::size_t pos = kTimeChars + 1;
    for (int c = 0; c < settings::kChannels && pos < line.size(); ++c) {
        std::size_t j = pos;
        const std::size_t limit = std::min(line.size(), pos + kFieldMax);
        while (j < limit && line[j] != ',' && line[j] != '\r' && line[j] != '\n') ++j;
        std::string_view field = line.substr(pos, j - pos);
        // A field of 20 characters without its end skips the 21st.
        pos = j + 1;
        row.values[static_cast<std::size_t>(c)] = FieldValue(field);
    }
    return true;
}

}  // namespace

std::string& KpFilePath() { return g_kpFilePath; }

std::int32_t KpStep(double km, bool descending) {
    const double h = km * 100.0;
    return static_cast<std::int32_t>(descending ? std::floor(h + 1e-6) : std::ceil(h - 1e-6));
}

std::string KpFileName(const std::string& dataPath, int section) {
    const std::size_t slash = dataPath.find_last_of('/');
    const std::size_t dot = dataPath.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash. "/data/day.DAT" becomes
    // "/data/day_2.CSV" for section 2, while "/data/run.v1/day" keeps its folder name and becomes
    // "/data/run.v1/day.CSV".
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? dataPath.substr(0, dot)
                           : dataPath;
    if (section > 1) base += "_" + std::to_string(section);
    return base + ".CSV";
}

std::string KpFileLine1(const common::DateTimeRecord& t) {
    const std::string blank = platform::Utf8ToCp932("　");
    std::string line;
    for (int i = 0; i < 14; ++i) line += blank;
    line += common::FormatIntFullWidth(t.year, 4) + platform::Utf8ToCp932("年");
    line += common::FormatIntFullWidth(t.month, 2) + platform::Utf8ToCp932("月");
    line += common::FormatIntFullWidth(t.day, 2) + platform::Utf8ToCp932("日");
    line += blank + blank;
    line += common::FormatIntFullWidth(t.hour, 2) + platform::Utf8ToCp932("時");
    line += common::FormatIntFullWidth(t.minute, 2) + platform::Utf8ToCp932("分");
    return line;
}

namespace {
// The member pointer chooses whether names or units are listed. The text passed in heads the time
// column, and each channel follows it with a comma in the order of the row values.
std::string ChannelLine(std::string line, std::string settings::ChannelRecord::*field) {
    const auto site = settings::CurrentSite();
    for (const settings::ChannelRecord& ch : site->record.channels) {
        std::string text = ch.*field;
        // Works on a copy, so the site's own text keeps its blanks.
        common::RemoveBlanks(text);
        line += ',' + text;
    }
    return line;
}
}  // namespace

std::string KpFileLine5() { return ChannelLine(platform::Utf8ToCp932("日時"), &settings::ChannelRecord::name); }
std::string KpFileLine6() { return ChannelLine("", &settings::ChannelRecord::unit); }

std::string KpFileRow(int record) {
    const store::RecordTable& table = store::CurrentRecordTable();
    if (record < 0 || record >= table.count()) return {};
    std::string out;
    AppendRow(out, table.records[static_cast<std::size_t>(record)], settings::CurrentSite()->record);
    return out;
}

void CreateKpFile(int record) {
    const store::RecordTable& table = store::CurrentRecordTable();
    if (record < 0 || record >= table.count() || table.path.empty()) return;
    ++g_open.section;
    g_kpFilePath = KpFileName(table.path, g_open.section);
    GraphHeaderLines& h = HeaderLines();
    // The header lines in memory change even when the file then cannot be opened.
    h.line[0] = KpFileLine1(table.records[static_cast<std::size_t>(record)].time);
    h.line[4] = KpFileLine5();
    h.line[5] = KpFileLine6();
    g_open.failed = false;
    g_open.site = settings::CurrentSite();
    // Resetting closes any stream still open before its buffer is replaced below.
    g_open.file.reset(std::fopen(g_kpFilePath.c_str(), "wb"));
    if (!g_open.file) return;
    // Rows go to the disk in large pieces: a day of seconds is some 20 MB.
    g_open.buffer = std::make_unique<char[]>(1 << 20);
    // setvbuf has to come before the first write to the stream, and the buffer has to outlive the
    // stream; CloseOpenFile frees it only after fclose.
    std::setvbuf(g_open.file.get(), g_open.buffer.get(), _IOFBF, 1 << 20);
    for (int k = 0; k < 6; ++k) WriteLine(k >= 1 && k <= 3 ? std::string() : h.line[static_cast<std::size_t>(k)]);
}

void WriteKpRow(int record) {
    const store::RecordTable& table = store::CurrentRecordTable();
    if (!g_open.file || record < 0 || record >= table.count()) return;
    g_open.row.clear();
    AppendRow(g_open.row, table.records[static_cast<std::size_t>(record)], g_open.site->record);
    WriteLine(g_open.row);
}

void WriteKpRowChecked(int record) {
    if (!g_open.file) return;
    const int wind = g_open.site->roles.windDirection;
    // Without a wind-direction channel there is nothing to check: every step gets its row.
    if (wind >= 0 && wind < settings::kChannels && IsMissing(store::GetRecordValue(record, wind))) return;
    WriteKpRow(record);
}

void CloseKpFile(std::int32_t startStep, std::int32_t endStep) {
    if (!g_open.file) return;
    if (!CloseOpenFile()) {
        std::remove(g_kpFilePath.c_str());
        common::err_disp(kWriteError);
        return;
    }
    char question[600];
    std::snprintf(question, sizeof question, "ファイル名：%s\n区間：%6.2fKm ～ %6.2fKm\n保存しますか？",
                  g_kpFilePath.c_str(), startStep / 100.0, endStep / 100.0);
    // The question comes after the close, so the complete file is already on disk and any answer
    // but OK removes it.
    if (common::AskOkCancel(question) != 0) std::remove(g_kpFilePath.c_str());
}

void ConvertLoadedRecords(int mode) {
    const store::RecordTable& table = store::CurrentRecordTable();
    const auto site = settings::CurrentSite();
    const int kp = site->roles.kp;
    const int n = table.count();
    auto k = [&](int i) { return table.records[static_cast<std::size_t>(i)].values[static_cast<std::size_t>(kp)]; };
    // The first and last records that have a KP. They give the fallback direction and, in mode 1,
    // the range shown in the question.
    int first = -1, last = -1;
    if (kp >= 0 && kp < settings::kChannels)
        for (int i = 0; i < n; ++i)
            if (!IsMissing(k(i))) {
                if (first < 0) first = i;
                last = i;
            }
    if (first < 0) {
        common::err_disp("ＫＰのデータがありません。");
        return;
    }
    const store::KpLandmarks& marks = store::CurrentKpLandmarks();
    // Decided once for the whole conversion, because step() rounds by it and steps are comparable
    // only under one rounding.
    const bool descending = marks.count >= 2 ? marks.marks[1].kp < marks.marks[0].kp : k(last) < k(first);
    auto step = [&](int i) { return KpStep(k(i), descending); };

    g_open.section = 0;
    // Mode 1 writes the records from 0 on into a single file, including those without a KP, and
    // neither fills nor splits at jumps.
    if (mode == 1) {
        CreateKpFile(0);
        for (int i = 0; i < n; ++i) WriteKpRow(i);
        CloseKpFile(step(first), step(last));
        return;
    }
    CreateKpFile(first);
    std::int32_t prev = step(first), start = prev;
    int at = first;  // the last record at step prev
    for (int i = first + 1; i < n; ++i) {
        if (IsMissing(k(i))) continue;
        const std::int32_t cur = step(i);
        // Further records on the same step only move at, so the last of them supplies the row for
        // that step.
        if (cur == prev) {
            at = i;
            continue;
        }
        // The row of the step being left is written before the jump test, so that it lands in the
        // old section when a new one starts.
        WriteKpRowChecked(at);
        const std::int32_t d = cur - prev;
        // A jump of more than 1 km in either direction starts a new file: from step 1005, step
        // 1105 still continues the section and 1106 opens the next.
        if (d < -100 || d > 100) {
            CloseKpFile(start, prev);
            start = cur;
            CreateKpFile(i);
        } else {
            // Steps passed over repeat the row of the last record before them. From 1005 to 1008
            // the loop runs twice, so that record stands for 1005, 1006 and 1007.
            for (std::int32_t s = 1; s < (d > 0 ? d : -d); ++s) WriteKpRowChecked(at);
        }
        prev = cur;
        at = i;
    }
    CloseKpFile(start, prev);
}

void ConvertToKpFiles(const KpModeQuestion& askMode) {
    if (OpenDataFile() != 0) return;
    // An empty function counts as Cancel. The data file is loaded by then and stays loaded.
    const std::optional<int> mode = askMode ? askMode() : std::nullopt;
    if (!mode) return;
    common::g_disp_open("  ファイル変換中  ");
    ConvertLoadedRecords(*mode);
    common::g_disp_close();
}

void ParseKpFileText(std::string_view text, GraphHeaderLines& headers, KpRows& rows) {
    store::LinePieces pieces(text);
    store::LinePiece piece;
    int lines = 0;
    rows.rows.clear();
    // Old contents go before reading, so a text with fewer than six lines leaves the remaining
    // header lines empty.
    headers = GraphHeaderLines{};
    while (pieces.Next(piece)) {
        // What a line holds past its 255th character is no line of its own.
        if (piece.continuation) continue;
        const std::string_view line = piece.text.substr(0, std::min(piece.text.size(), kLineMax));
        if (lines < 6) {
            headers.line[static_cast<std::size_t>(lines++)] = std::string(line);
            continue;
        }
        // Tested before parsing, so lines after the last permitted row are not looked at.
        if (rows.count() >= kKpRowLimit) break;
        KpRow row;
        if (ParseKpRow(line, row)) rows.rows.push_back(row);
    }
}

void LoadKpFile(const KpFileChooser& choose) {
    common::RefreshWithDummyDialog();
    const std::optional<std::string> path =
        choose ? choose(settings::DataDirectoryPath(settings::CurrentSite()->record)) : std::nullopt;
    if (!path) return;
    g_kpFilePath = *path;
    List().kpListFilled = 0;
    std::string text;
    // The file is read whole into a local string before the parser clears anything, which is why a
    // failed read leaves the earlier rows in place, though the path has already changed.
    if (platform::ReadFileWhole(*path, text) != 0) return;
    common::g_disp_open("  ファイル読み取り中  ");
    ParseKpFileText(text, HeaderLines(), CurrentKpRows());
    common::g_disp_close();
}

int KpListColumnChars(int column) {
    static constexpr int kWidths[28] = {6, 6, 5, 5, 4, 4, 4, 6, 6, 6, 6, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    if (column == 0) return 18;
    if (column < 1 || column > 28) return 0;
    // Column 0 is the time, so channel c sits in column c + 1: column 5 shows channel 4 and is 4
    // characters wide.
    return kWidths[column - 1];
}

int KpListPageRows() {
    // With 25000 rows, page 2 has 5000 left; page 3 would come to -5000 and is cut to 0.
    const int rows = CurrentKpRows().count() - List().page * kListPageRows;
    return rows < 0 ? 0 : rows > kListPageRows ? kListPageRows : rows;
}

void ResetKpFiles() {
    g_kpFilePath.clear();
    // Members are assigned in declaration order, so an open stream is closed while its buffer
    // still exists. The file itself stays on disk.
    g_open = OpenKpFile{};
}

}  // namespace review
