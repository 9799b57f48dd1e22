/*
 * Holds one mark for each of 31 days in a single table and carries it between the ".WEA" file, the
 * dialog's array and the drawn symbols. Reading finds the file, loads it whole and parses it into
 * the table; writing turns the month's days back into text and replaces the file. The month's
 * length comes from the record table first, so its records must belong to the same data file.
 * Values from the file and the dialog pass MarkOf, but WeatherMarks() hands out the table itself,
 * so the code that indexes or draws by a mark checks the range again.
 */
#include "store/weathermarks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "common/datetime.h"
#include "common/drawinglayer.h"
#include "platform/files.h"
#include "store/recordtable.h"

namespace store {
namespace {

constexpr std::size_t kValueMax = 20;

// Zeroed entries would be mark 0, a real one, so the table is filled before its first use.
WeatherMarkTable g_marks = [] {
    WeatherMarkTable t;
    t.fill(kNoMark);
    return t;
}();

struct MarkText {
    const char* name;
    const char* button;
};
// Index 16 is the dialog's "no mark".
constexpr MarkText kMarkTexts[kMarkKinds + 1] = {
    {"快晴", "  快晴  "},     {"晴", "   晴   "},       {"曇", "   曇   "},       {"薄曇", "  薄曇  "},
    {"雨", "   雨   "},       {"霧雨", "  霧雨  "},     {"小雨", "  小雨  "},     {"にわか雨", "にわか雨"},
    {"みぞれ", " みぞれ "},   {"あられ", " あられ "},   {"ひょう", " ひょう "},   {"雷雲", "  雷雲  "},
    {"雪", "   雪   "},       {"小雪", "  小雪  "},     {"吹雪", "  吹雪  "},     {"にわか雪", "にわか雪"},
    {"無表示", "        "},
};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A two-digit year as the data files write it: 81..99 the 1900s, the rest the 2000s.
int FourDigitYear(int year) {
    // A year of 100 or more passes unchanged, so a record's full year can go through here too. Of
    // the short ones 81 gives 1981 and 80 gives 2080.
    if (year >= 100) return year;
    return year > 80 ? 1900 + year : 2000 + year;
}

// The next value of a mark line from pos: the text up to a ',' (at most 20 characters), read
// as a decimal integer (0 when it is no number). False at the end of the line.
bool NextValue(std::string_view line, std::size_t& pos, int& value) {
    // After the last comma pos stands at the end, so a trailing comma yields no extra value.
    if (pos >= line.size()) return false;
    const std::size_t start = pos;
    while (pos < line.size() && pos - start < kValueMax && line[pos] != ',') ++pos;
    std::string_view field = line.substr(start, pos - start);
    if (pos < line.size()) ++pos;  // the comma, or the character after 20 without one
    std::size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    long v = 0;
    // The cap is applied at each digit, so a long run of digits cannot overflow: 99999999 stops at
    // 1000000, which MarkOf then turns into no mark.
    for (; i < field.size() && IsDigit(field[i]); ++i) v = std::min(v * 10 + (field[i] - '0'), 1000000L);
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// A mark as stored: outside -1..15 it would name no symbol and no button text.
std::int16_t MarkOf(int value) {
    // The range is checked on the int, before narrowing: 65536 cut to 16 bits first would pass as
    // mark 0.
    return static_cast<std::int16_t>(value >= kNoMark && value < kMarkKinds ? value : kNoMark);
}

// Helpers of the symbols: points relative to the cell's corner.
struct Cell {
    int x, y;
    void Line(int x1, int y1, int x2, int y2) const { common::GfxDrawLine(x + x1, y + y1, x + x2, y + y2, 0); }
    // Joins each point to the one before, so n points give n - 1 lines; a closed figure must
    // repeat its first point, as the triangle of mark 9 does.
    void Path(std::initializer_list<std::pair<int, int>> points) const {
        const std::pair<int, int>* prev = nullptr;
        for (const auto& p : points) {
            if (prev) Line(prev->first, prev->second, p.first, p.second);
            prev = &p;
        }
    }
    // Covers 0..12 across and 2..14 down, which leaves the right edge of the cell to the suffixes.
    void Circle() const { common::GfxDrawCircle(x + 6, y + 8, 6, 0); }
    void Disc() const { common::GfxFillCircle(x + 6, y + 8, 6, 0, 0); }
    void Diameter() const { Line(0, 8, 12, 8); }
    void Star() const {
        Diameter();
        Line(2, 4, 10, 12);
        Line(10, 4, 2, 12);
    }
    void LowerHalf() const { common::GfxFillPie(x + 0, y + 2, x + 12, y + 14, x + 0, y + 8, x + 12, y + 8, 0, 0); }
    void SuffixA() const {
        Line(14, 11, 14, 12);
        Path({{13, 13}, {13, 12}, {15, 12}, {15, 14}, {14, 15}});
    }
    void SuffixB() const {
        Line(13, 12, 15, 12);
        Line(13, 14, 15, 14);
        Line(14, 11, 14, 15);
    }
    void SuffixC() const {
        Line(13, 12, 15, 12);
        Line(13, 15, 15, 15);
        Line(15, 12, 15, 15);
    }
    void SuffixD() const {
        Line(13, 12, 14, 12);
        Line(12, 15, 15, 15);
    }
    void SuffixE() const { Path({{13, 12}, {15, 12}, {15, 14}, {14, 15}}); }
};

}  // namespace

WeatherMarkTable& WeatherMarks() { return g_marks; }

void ResetWeatherMarks() { g_marks.fill(kNoMark); }

bool LoadedMonth(const std::string& dataPath, int& year, int& month) {
    if (RecordCount() > 0) {
        common::DateTimeRecord t;
        GetRecordTime(t, 0);
        year = t.year;
        month = t.month;
    } else {
        // A month file is named YYMM.DAT.
        if (dataPath.size() < 8) return false;
        // Only the last eight characters count, whatever the folder: ".../2612.DAT" gives "2612",
        // then year 26 and month 12, and FourDigitYear makes it 2026.
        const std::string_view name = std::string_view(dataPath).substr(dataPath.size() - 8, 4);
        for (char c : name)
            if (!IsDigit(c)) return false;
        year = common::ParseTwoDigits(name.substr(0, 2));
        month = common::ParseTwoDigits(name.substr(2, 2));
    }
    year = FourDigitYear(year);
    // This check covers both sources. The outputs are already written when it fails, so callers
    // may use them only on true.
    return month >= 1 && month <= 12;
}

int LoadedMonthDays(const std::string& dataPath) {
    int year = 0, month = 0;
    if (!LoadedMonth(dataPath, year, month)) return kMarkDays;
    common::DateTimeRecord t;
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::int16_t>(month);
    return common::GetDaysInMonth(t);
}

short ParseWeatherMarkText(std::string_view text, int days, WeatherMarkTable& marks) {
    // Cleared before the header is looked for, so even a failed parse leaves none of the former
    // marks.
    marks.fill(kNoMark);
    days = std::clamp(days, 0, kMarkDays);
    LinePieces pieces(text);
    LinePiece piece;
    if (!pieces.Next(piece)) return -1;  // the header line; its text is not looked at
    while (pieces.Next(piece)) {
        const std::string_view line = piece.text;
        // Skips the two digits and the separator. The minimum keeps a bare "05" inside the line:
        // NextValue then finds nothing and day 5 gets no mark.
        std::size_t pos = std::min<std::size_t>(3, line.size());
        int value = 0;
        // "00 0,3,-1" gives day 1 mark 0, day 2 mark 3 and day 3 none; the days after it run out
        // of values and have none either.
        if (line.size() >= 2 && line.compare(0, 2, "00") == 0) {
            // The whole month; a day the line holds no value for has no mark.
            for (int d = 0; d < days; ++d)
                marks[static_cast<std::size_t>(d)] = NextValue(line, pos, value) ? MarkOf(value) : kNoMark;
            continue;
        }
        // A line that does not begin with two digits becomes day -1 and ends the parse below.
        const int day = line.size() >= 2 && IsDigit(line[0]) && IsDigit(line[1]) ? common::ParseTwoDigits(line) : -1;
        if (day < 1 || day > kMarkDays) return -1;
        marks[static_cast<std::size_t>(day - 1)] = NextValue(line, pos, value) ? MarkOf(value) : kNoMark;
    }
    return 0;
}

std::string WeatherMarkText(const WeatherMarkTable& marks, int days) {
    std::string text = std::string(kWeatherMarkHeader) + "\r\n00 ";
    days = std::clamp(days, 0, kMarkDays);
    for (int d = 0; d < days; ++d) {
        char value[16];
        // The last day gets no comma: three days come out as "0,-1,5".
        std::snprintf(value, sizeof value, d + 1 < days ? "%d," : "%d", marks[static_cast<std::size_t>(d)]);
        text += value;
    }
    return text + "\r\n";
}

std::string WeatherMarkFilePath(const std::string& dataPath) {
    if (dataPath.size() < 4) return {};
    const std::string path = dataPath.substr(0, dataPath.size() - 4) + ".WEA";
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::optional<std::string> found =
        platform::FindFileNoCase(folder, slash == std::string::npos ? path : path.substr(slash + 1));
    // The name found on disk wins, so writing replaces an existing "2612.wea" instead of putting a
    // second file beside it where case matters.
    return found ? *found : path;
}

short ReadWeatherMarkFile(const std::string& dataPath) {
    // Reset before anything can fail, so a month without a file does not show the marks of the
    // month before.
    ResetWeatherMarks();
    const std::string path = WeatherMarkFilePath(dataPath);
    std::string text;
    if (path.empty() || !platform::ReadWholeFile(path, text)) return -1;
    return ParseWeatherMarkText(text, LoadedMonthDays(dataPath), g_marks);
}

short WriteWeatherMarkFile(const std::string& dataPath) {
    const std::string path = WeatherMarkFilePath(dataPath);
    if (path.empty()) return -1;
    return platform::WriteWholeFile(path, WeatherMarkText(g_marks, LoadedMonthDays(dataPath))) == 0 ? 0 : -1;
}

std::array<int, kMarkDays> MarksForDialog() {
    std::array<int, kMarkDays> out{};
    for (int d = 0; d < kMarkDays; ++d) {
        const int m = g_marks[static_cast<std::size_t>(d)];
        out[static_cast<std::size_t>(d)] = m >= 0 && m < kMarkKinds ? m : kDialogNoMark;
    }
    return out;
}

void TakeDialogMarks(const std::array<int, kMarkDays>& marks) {
    // The dialog's 16 needs no case of its own: it lies outside 0..15, so MarkOf stores it as -1,
    // the reverse of MarksForDialog.
    for (int d = 0; d < kMarkDays; ++d) g_marks[static_cast<std::size_t>(d)] = MarkOf(marks[static_cast<std::size_t>(d)]);
}

std::string WeatherMarkCaption(const std::string& dataPath) {
    int year = 0, month = 0;
    if (!LoadedMonth(dataPath, year, month)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d年 %2d月", year, month);
    return text;
}

const char* WeatherMarkButtonText(int mark) {
    return kMarkTexts[mark >= 0 && mark < kMarkKinds ? mark : kDialogNoMark].button;
}

const char* WeatherMarkName(int mark) { return kMarkTexts[mark >= 0 && mark < kMarkKinds ? mark : kDialogNoMark].name; }

void DrawWeatherMark(int x, int y, int mark) {
    if (mark < 0 || mark >= kMarkKinds) return;
    const Cell c{x, y};
    switch (mark) {
    case 0: c.Circle(); break;
    case 1: c.Circle(); c.Line(6, 2, 6, 14); break;
    case 2: case 3:
        c.Circle();
        common::GfxDrawCircle(x + 6, y + 8, 4, 0);
        if (mark == 3) c.SuffixA();
        break;
    case 4: case 5: case 6: case 7:
        c.Disc();
        if (mark == 5) c.SuffixB();
        if (mark == 6) c.SuffixC();
        if (mark == 7) c.SuffixD();
        break;
    case 8:
        c.Circle();
        c.Line(6, 8, 2, 4);
        c.Line(6, 8, 10, 4);
        c.Diameter();
        c.LowerHalf();
        break;
    case 9: c.Circle(); c.Path({{6, 2}, {1, 11}, {11, 11}, {6, 2}}); break;
    case 10: {
        c.Circle();
        // The same corners as the outline of mark 9, here filled; the polygon takes them as x, y
        // pairs without repeating the first.
        const int triangle[] = {x + 6, y + 2, x + 11, y + 11, x + 1, y + 11};
        common::GfxFillPolygon(triangle, 3, 0, 0);
        break;
    }
    case 11: c.Circle(); c.LowerHalf(); break;
    default:  // 12..15: snow, with their suffix
        c.Circle();
        c.Star();
        if (mark == 13) c.SuffixC();
        if (mark == 14) c.SuffixE();
        if (mark == 15) c.SuffixD();
        break;
    }
}

}  // namespace store
