#pragma once
// The line graphs of stored data: three graphs a screen, each one element (or a pair) of the
// site's graph screen table, against the time of day (the record table) or against the KP (the
// loaded KP file or the record table's KP channel). Ten screens; the frame's page commands move
// between them. Everything draws through the drawing layer in the logical units of the view's
// pass (graph slot g has its plot from x 200 to 4000 and y 100 + 800 g to 700 + 800 g), on the
// screen and on paper alike. User-interface thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace review {

struct GraphWindow {
    std::int32_t kpStart = 0;      // first whole kilometre of the KP window
    std::int32_t kpSpan = 1;       // its width in km, at least 1
    std::int32_t kpOffset = 0;     // added to kpStart for the slot being drawn (continuation)
    std::int32_t rowCount = 0;     // rows the KP graph walks
    std::int32_t kpFileSource = 0; // 1: the KP file's rows, 0: the record table
    std::int32_t timeStart = 0;    // start of the time window, seconds from the first record's midnight
    std::int32_t timeSpan = 3600;  // its width in seconds, at most 86400
    std::int32_t timeOffset = 0;   // added to timeStart for the slot being drawn
    // The channel of each slot of the screen drawn last (a pair's first), -1 for an empty slot;
    // the graph settings dialogs edit the scales of these.
    std::array<std::int32_t, 3> slotChannel{-1, -1, -1};
    // Minimum and (maximum - minimum) of the value axis drawn last; the slot's lines scale by it.
    double graphMin = 0.0;
    double graphRange = 0.0;
};
GraphWindow& Graph();

// The wind arrows by direction index k = 0..15 (0 north, clockwise): the shaft of 60 units
// and the two barbs of 13 units at the anchor.
struct WindArrowTable {
    std::array<int, 16> shaftX{}, shaftY{};
    std::array<int, 16> barbLeftX{}, barbLeftY{};
    std::array<int, 16> barbRightX{}, barbRightY{};
};
const WindArrowTable& WindArrows();
void FillWindArrowTable();

// The six header lines of the current KP file (CP932, no line ends): 1 and 2 print above the
// graphs, 3 and 4 below.
struct GraphHeaderLines {
    std::array<std::string, 6> line;
};
GraphHeaderLines& HeaderLines();

// Screen and layout constants.
constexpr int kGraphScreens = 10;
constexpr int kPlotLeft = 200;
constexpr int kPlotWidth = 3800;
constexpr int kPlotHeight = 600;
constexpr int PlotTop(int slot) { return 100 + 800 * slot; }

// The KP window from the first and last row of the source chosen by kpFileSource; wind arrows;
// screen 0.
void PrepareKpGraph();
// The time window from the record table's first and last record; wind arrows; screen 0.
void PrepareTimeGraph();

// The three graphs of the current screen, in the current pass.
void DrawTimeGraphs();
void DrawKpGraphs();
// Header lines 1 and 2 above, footer lines 3 and 4 below the printed graphs.
void DrawPrintHeaderLines();
void DrawPrintFooterLines();

// Paging codes of the frame.
constexpr int kPagePrevious = 6985;
constexpr int kPageNext = 6993;
// 0 when the screen changed; -1 (with the refusal beep at either end) otherwise.
int ChangeGraphScreen(int code);
// The screen number (the data list's page counter).
int CurrentGraphScreen();

// A channel's value in a row of the KP graph's source; 0 for a channel outside 0..27.
double GetGraphValue(int row, int channel);

int TimeToSeconds(int hour, int minute, int second);
// "hh:mm" at positions 0-4 to seconds of the day; 0 when the hour or minute is out of range.
int ParseHourMinute(std::string_view text);
// "%02d:%02d" of (seconds / 3600) mod 24 and (seconds mod 3600) / 60.
std::string FormatHourMinute(int seconds);

// Days from 1970-01-01 of a date (a two-digit year is taken as 20yy); the time graph places a
// record at (its day - the first record's day) x 86400 + its seconds of the day.
long DayNumber(int year, int month, int day);

// Back to the start values (test fixtures).
void ResetGraphs();

}  // namespace review
