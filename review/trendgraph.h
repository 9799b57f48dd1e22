#pragma once
// The zoom graph: one element of the site's graph screen table at a time (a flat slot 0..29,
// screen x 3 + position), over the first day of the loaded data file, in a plot of 496 x 268
// in the view's logical units; a rubber band dragged over the plot narrows it to whole hours
// and to a rounded value range, and each zoom narrows the last. Also the state and the pieces
// the six-month daily graphs share with it: the slot selection, the value range and band, the
// period, the zoom rule, one step of a curve, the channel label and the graph modes of
// "kesgrpmd.SST". User-interface thread only.

#include <array>
#include <cstdint>

#include "common/graphscale.h"

namespace store {
struct DataRecord;
}

namespace review {

constexpr int kGraphSlots = 30;
// The plot: left edge x 121, bottom y 281, 496 across and 268 high (the top y 13); the band
// rests on (122, 13)-(616, 281).
constexpr int kZoomLeft = 121;
constexpr int kZoomBottom = 281;
constexpr int kZoomWidth = 496;
constexpr int kZoomHeight = 268;

struct TrendGraphState {
    std::int16_t graphSlot = 0;
    // The slot selected before: a search for a slot with an element moves away from it.
    std::int16_t lastSlot = 0;
    // The value range of the plot, narrowed by every zoom.
    std::int16_t yMax = 0;
    std::int16_t yMin = 0;
    struct Band {
        std::int16_t x1 = 122, y1 = 13, x2 = 616, y2 = 281;
    } band;
    // 1 draws the channel as bars, 0 as lines.
    std::array<std::int16_t, 28> graphModes{};
};
TrendGraphState& Trend();

struct GraphPeriod {
    std::int16_t periodStartDay = 0;  // from day 1 of the loaded data's month
    std::int16_t periodDays = 31;
    std::int16_t periodStartHour = 0;
    std::int16_t periodHours = 24;
};
GraphPeriod& Period();

struct GraphCalendar {
    std::int16_t curYear = 0, curMonth = 0, curMonthDays = 0;
    std::int16_t nextYear = 0, nextMonth = 0, nextMonthDays = 0;
};
GraphCalendar& Calendar();

// Each channel's day conversion kind, copied with the graph modes.
std::array<std::int16_t, 28>& DayConversionMethods();

// The graph screen table's entry at a slot (-1 outside 0..29).
int SlotEntry(int slot);
// The channel a slot shows: its element, the first channel of a pair (28: the air temperature,
// 29: the wind speed), -1 for none (also a pair whose first channel the site lacks).
int SlotChannel(int slot);

// The whole day: 24 hours from hour 0 of 31 days (62 in month mode 2) from day 0.
void ResetGraphPeriod();
// The band to the whole plot; yMax/yMin from the slot's channel scale (the day-conversion graph
// shows a sum ten times higher, except for channel 4).
void SetGraphScaleFromChannel();
// The page codes 6985/6993 step the slot, beeping at 0 and 29. Returns 0.
int MoveGraphChannelSlot(int code);
// A slot whose channel has no direction format and is not channel 11.
bool IsGraphChannel(int slot);
// Makes graphSlot (and lastSlot) a slot the display mode can show, searching away from
// lastSlot; graphSlot stays and false is returned when the table has none.
bool SelectNextGraphElement();
// "kesgrpmd.SST" into graphModes (all 0 when it cannot be read), then the day conversions.
void LoadGraphModes();
void InitDayConversionMethods();

// The zoom rule on the band's heights above the plot's bottom (high >= low): yMax/yMin (and the
// range the drawing scales by) narrowed to the band and rounded to the label step. Returns the
// step and the channel's configured scale, which the zoom never changes.
struct ZoomedScale {
    std::int16_t savedMax = 0, savedMin = 0;
    int step = 1;
};
ZoomedScale ZoomGraphScale(int channel, int high, int low);
// The label step of a span (1 up to 20, 5 up to 100, ... 10000 above 20000); value becomes its
// nearest multiple (halves away from zero) unless the step is 1.
int RoundToStep(std::int16_t& value, int span);
// Stores a channel's graph maximum and minimum in the site record.
void SetGraphScale(int channel, int maximum, int minimum);
// Narrows the hour window to the whole hours under the columns x1..x2 (one at least).
void GraphXToTime(int x1, int x2);
// The scaling of a channel on the plot's range yMax..yMin.
common::GraphScale ZoomScale(int channel);
// A direction of channel 0, 9 or of the direction format whose following channel (its speed)
// is not above the calm limit; channel 27 has no following channel and is never calm.
bool IsCalmDirection(int channel, const store::DataRecord& record);
// One step of a curve from (x1, y1) to (x2, y2), steps counted from 1: a direction wraps
// through the bottom and top edges when it jumps more than half the height; a channel of bars
// (sum conversion, or graph mode 1) fills from y2 down to base; else a line (a pixel for two
// equal points). Nothing for step 1 of a line or direction.
void DrawGraphSegment(int channel, int x1, int y1, int x2, int y2, int step, int base, int height, int colour);
// "ch%02d", the name and the unit left of the plot.
void DrawGraphChannelLabel(int channel);
void OrderMinMax(std::int16_t& a, std::int16_t& b);
// The zoom graph of a slot (the search for one with an element starts there): frame, hours,
// date, value axis, label and curve, then the band back to the whole plot. A table without an
// element draws the empty plot.
void DrawChannelGraph(int slot);

}  // namespace review
