/*
 * Keeps the window, arrow table, header lines and KP rows that the drawing and the dialogs share
 * by reference, with the time and day arithmetic they need. A Prepare function fits the window to
 * the loaded data, fills the arrow table and returns to the first screen, so it has to run before
 * the first drawing. GetGraphValue lets the KP graph read its rows without knowing whether they
 * come from a KP file or the record table.
 */
#include "review/graphs.h"

#include <cmath>
#include <cstdio>

#include "platform/sound.h"
#include "review/datalist.h"
#include "review/kprows.h"
#include "settings/sitefile.h"
#include "store/recordtable.h"

namespace review {
namespace {

GraphWindow g_window;
WindArrowTable g_arrows;
GraphHeaderLines g_headers;
KpRows g_kpRows;

int Sine(int k, int length) {
    // Truncated toward zero, as the table has always been built.
    return static_cast<int>(length * std::sin((k % 16) * 6.283185308 / 16));
}

}  // namespace

GraphWindow& Graph() { return g_window; }
const WindArrowTable& WindArrows() { return g_arrows; }
GraphHeaderLines& HeaderLines() { return g_headers; }
KpRows& CurrentKpRows() { return g_kpRows; }

void FillWindArrowTable() {
    for (int k = 0; k < 16; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Entry 0 gets a shaft of (0, -60), straight up from the head, and barbs of (-4, -12) and
        // (4, -12), one sixteenth of a turn to either side.
        g_arrows.shaftX[i] = Sine(k, 60);
        g_arrows.shaftY[i] = Sine(k + 12, 60);
        g_arrows.barbLeftX[i] = Sine(k + 15, 13);
        g_arrows.barbLeftY[i] = Sine(k + 11, 13);
        g_arrows.barbRightX[i] = Sine(k + 1, 13);
        g_arrows.barbRightY[i] = Sine(k + 13, 13);
    }
}

int TimeToSeconds(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

int ParseHourMinute(std::string_view text) {
    // Text that is too short or out of range gives 0, the same as 00:00. The separator is not
    // checked; 07:30 gives 27000.
    if (text.size() < 5) return 0;
    auto pair = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int hour = pair(0), minute = pair(3);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return 0;
    return TimeToSeconds(hour, minute, 0);
}

std::string FormatHourMinute(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", (seconds / 3600) % 24, (seconds % 3600) / 60);
    return text;
}

long DayNumber(int year, int month, int day) {
    // Days from civil (proleptic Gregorian); the terminal's two-digit years are this century's.
    long y = year < 100 ? year + 2000 : year;
    const long m = month;
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The last number makes 1970-01-01 day 0; 2000-03-01 gives 5 * 146097 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

double GetGraphValue(int row, int channel) {
    if (g_window.kpFileSource == 0) return store::GetRecordValue(row, channel);
    // A channel out of range reads 0.0, but a row out of range reads -32767.
    if (channel < 0 || channel > 27) return 0.0;
    if (row < 0 || row >= g_kpRows.count()) return -32767.0;
    return g_kpRows.rows[static_cast<std::size_t>(row)].values[static_cast<std::size_t>(channel)];
}

void PrepareKpGraph() {
    g_window.rowCount = g_window.kpFileSource == 1 ? g_kpRows.count() : store::RecordCount();
    g_window.kpStart = 0;
    g_window.kpSpan = 1;
    if (g_window.rowCount > 0) {
        const int kp = settings::CurrentSite()->roles.kp;
        // Only the first and last rows are looked at, cut to whole kilometres, so the window
        // covers them all only if they run one way.
        const auto a = static_cast<std::int32_t>(GetGraphValue(0, kp));
        const auto b = static_cast<std::int32_t>(GetGraphValue(g_window.rowCount - 1, kp));
        g_window.kpStart = a > b ? b : a;
        // The extra kilometre keeps the last row inside: 12.3 to 30.8, in either direction, gives
        // start 12 and span 19.
        g_window.kpSpan = (a > b ? a - b : b - a) + 1;
    }
    FillWindArrowTable();
    List().page = 0;
}

void PrepareTimeGraph() {
    const store::RecordTable& table = store::CurrentRecordTable();
    g_window.timeStart = 0;
    g_window.timeSpan = 86400;
    if (table.count() > 0) {
        const common::DateTimeRecord& first = table.records.front().time;
        const common::DateTimeRecord& last = table.records.back().time;
        const long day0 = DayNumber(first.year, first.month, first.day);
        const long t0 = TimeToSeconds(first.hour, first.minute, first.second);
        const long t1 = (DayNumber(last.year, last.month, last.day) - day0) * 86400 +
                        TimeToSeconds(last.hour, last.minute, last.second);
        const long start = t0 / 600 * 600;
        // Both ends go to whole ten minutes, the end always past the last record: 08:03:20 to
        // 10:47:00 gives 28800 and 39000, a span of 10200.
        long span = (t1 / 600 + 1) * 600 - start;
        if (span <= 0) span += 86400;
        // The time axis has its steps for a day at most; what lies beyond shows in the next
        // slot of the same element.
        if (span > 86400) span = 86400;
        g_window.timeStart = static_cast<std::int32_t>(start);
        g_window.timeSpan = static_cast<std::int32_t>(span);
    }
    FillWindArrowTable();
    List().page = 0;
}

int CurrentGraphScreen() { return List().page; }

// Returns 0 when the screen changed. At either end it beeps and returns -1; an unknown code
// returns -1 without a sound.
int ChangeGraphScreen(int code) {
    std::int16_t& page = List().page;
    if (code == kPagePrevious) {
        if (page > 0) {
            --page;
            return 0;
        }
        platform::Beep(1000, 250);
        return -1;
    }
    if (code == kPageNext) {
        if (page + 1 < kGraphScreens) {
            ++page;
            return 0;
        }
        platform::Beep(1000, 250);
        return -1;
    }
    return -1;
}

void ResetGraphs() {
    // The objects are assigned over, not replaced, so references handed out earlier stay valid.
    g_window = GraphWindow{};
    g_arrows = WindArrowTable{};
    g_headers = GraphHeaderLines{};
    g_kpRows = KpRows{};
}

}  // namespace review
