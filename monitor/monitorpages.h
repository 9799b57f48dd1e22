#pragma once
// The monitor pages: the live values of the current site's monitor layout drawn through the
// drawing layer on the current pass, in 624 x 312 logical units a page. A numeric page holds
// up to ten value panels (seven-segment digits or compass letters, an alarm frame, a direction
// arrow for the direction roles) and a wind rose for channel 0 in the first or second row of a
// column; a trend page shows three channels over the ten minutes of the trend ring.
//
// The full drawing paints a page whole; the values-only drawing, once a second after a record,
// paints only what changes: the values, the rose and the newest trend segment with its cursor
// (moved by drawing it twice with exclusive or). Both read copies of the live values, the
// trend ring, the site and the tables; they never write any of them. User-interface thread.

#include <cstdint>
#include <string>

namespace monitor {

constexpr std::int16_t kNoCursor = -32767;

// Page 0..3; another page number draws nothing.
void DrawMonitorPage(int page);
void UpdateMonitorPage(int page);

// The x of the trend cursor a page shows now, kNoCursor when none.
int TrendCursor(int page);

// The six characters a value panel shows: the 7-character value text without its first
// character, which the panel has no cell for. A text that needs that character (a number of
// seven places, a negative number of six) loses decimals when it has any to lose and shows
// blank cells otherwise, so the panel never shows a cut number that reads as another.
std::string PanelText(double value, int format);

// No trend cursor on any page (part of ResetMonitor; a full drawing clears its own page's).
void ResetMonitorDrawing();

}  // namespace monitor
