#pragma once
// The six-month daily graphs: one channel as a value a day over up to six consecutive months
// of the site's month files ("YYMM.DAT", one line an hour), read into a store of their own
// beside the loaded data file and the hourly month table. The daily mean graph draws the day's
// minimum, maximum and mean; the day-conversion graph one value a day by the channel's day
// conversion kind, in the channel's graph style. Both share the zoom graph's slot, value range,
// rubber band and cursor (trendgraph.h, graphcursor.h). User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/monthtable.h"

namespace review {

constexpr int kDayGraphMonthCount = 6;
// The first window: 183 days from day index 0.
constexpr int kDayGraphWindowDays = 183;

// The six months' hourly values, each month in its own part (day index 0..30 of that month).
struct DayGraphStore {
    std::array<store::MonthSlot, kDayGraphMonthCount> months;
};
DayGraphStore& DayGraphs();

struct DayGraphMonths {
    std::array<std::int16_t, kDayGraphMonthCount> year{};   // two digits
    std::array<std::int16_t, kDayGraphMonthCount> month{};
    // The day index of each month's day 1; entry 6 is the number of days.
    std::array<std::int16_t, kDayGraphMonthCount + 1> monthStartDay{};
};
DayGraphMonths& DayGraphCalendar();

// The first month's file of the last load (empty when none) and whether it ran to its end.
std::string& DayGraphPath();
std::int32_t& DayGraphLoaded();

// The value of day index d (counted from day 1 of the first month through the six), hour index
// h (0..23) and channel c; -32767 outside the months, hours and channels.
double GetDayGraphValue(int d, int h, int c);
void SetDayGraphValue(int d, int h, int c, double value);
// Every value missing.
void ClearDayGraphStore();

// A month file of the current site: in the site's data folder, named YYMM.DAT (as the monthly
// merge writes them) or site code + YYMM.DAT, letter case ignored.
bool IsSiteMonthFile(const std::string& path);

// The values of a month file's line into day index d, hour index h: the 4-digit-year form, or
// the older 2-digit-year one with its direction codes and shared columns, read as the month
// table reads them; every channel through its input and conversion, nothing masked.
void ParseDayGraphValues(std::string_view line, int d, int h);
// A line of the month whose day 1 has day index firstDay: false (nothing stored) for a day
// outside 1..31 or an hour outside 1..24.
bool StoreDayGraphLine(std::string_view line, int firstDay);

// What the load shows while it reads; every member may be empty (no window).
struct DayGraphProgress {
    std::function<void()> open;           // the window, then a short pause for it to paint
    std::function<void(int)> setStep;
    std::function<void()> step;
    std::function<bool()> cancelPressed;  // Cancel pressed since the last call
    std::function<bool()> confirmCancel;  // "キャンセルしてよろしいですか？": true for Yes
    std::function<void()> close;
};

// Reads the six months from the first month's file path: refused silently (path emptied) when
// it is no month file of the site; a month whose file cannot be opened stays missing; Cancel
// confirmed leaves DayGraphLoaded() 0. Returns DayGraphLoaded().
int LoadDayGraphData(const std::string& path, const DayGraphProgress& progress = {});

// The day values of a day index and channel (nothing masked), -32767 when no hour has one.
double DayGraphLastHour(int d, int c);
double DayGraphMean(int d, int c);
double DayGraphSum(int d, int c);
double DayGraphMax(int d, int c);
double DayGraphMin(int d, int c);
// Channel c holds degrees, c + 1 the speed; a calm (or speedless) prevailing day is missing.
double DayGraphPrevailingDegrees(int d, int c);
// The value of a day by a day conversion kind 0..5; -32767 for any other kind.
double DayGraphValueByKind(int kind, int d, int c);

// The day window: day index 0, 183 days.
void ResetDayGraphPeriod();
// A slot whose channel has a day value (day conversion kind other than 6).
bool IsDayConversionSlot(int slot);

// The ground and frame, the time axis and the value axis of a step.
void DrawDayGraphFrame(int channel, int step);
// Days first..first + n - 1 under the plot (7 at least, starting at 176 at the latest): a
// solid line at each month's day 1, dotted lines and day labels 16 units apart at least, the
// month under the first label and under each month's first label.
void DrawDayGraphTimeAxis(int first, int n);
void DrawDailyMeanGraph(int slot);
void DrawDayConversionGraph(int slot);
// The cursor's date, hour and value of the store.
void DrawDayGraphCursorValue();

void ResetDayGraphs();

}  // namespace review
