#pragma once
// The graph cursor of the slot graphs (the zoom graph and the six-month daily graphs): a
// vertical line drawn by exclusive or over the plot, following the mouse, with the date and
// time under it and the selected element's value there; a right click steps it one record (the
// zoom graph) or one hour (the daily graphs) to the right. Only on the screen: every full
// redraw takes it away. User-interface thread only.

#include <cstdint>
#include <functional>

namespace review {

struct GraphCursor {
    std::int16_t cursorX = 0;  // 121..617
    std::int16_t cursorShown = 0;
    // The record of the zoom graph's cursor (a day of seconds has more than 32767).
    std::int32_t cursorRecord = 0;
    std::int16_t cursorDay = 0;  // counted like periodStartDay
    std::int16_t cursorHour = 0;
    std::int16_t cursorMinute = 0;
    std::int16_t cursorSecond = 0;
};
GraphCursor& Cursor();

// The cursor request of the view at a point in logical units: y 0 steps a shown cursor by x;
// a point outside the plot hides it; inside it moves the line there (nothing at the same x).
void PlaceGraphCursor(int x, int y);
// Erases a shown line.
void HideGraphCursor();
// The full redraw has erased the line.
void MarkGraphCursorErased();
// The time at the line, and its readout.
void CursorXToTime();
void StepGraphCursor(int delta);
// The zoom graph's readout: the date and time at (4, 301), the value of the minute's first
// record at (4, 159) (blanks without one); the record found becomes cursorRecord.
void GraphCursorReadout();

// The first record of the first record's day at that hour and minute, its value of the channel
// (-32767 when none) and its index; without one, the index of the last record before that
// minute (0 before the first).
struct FoundRecord {
    double value = -32767.0;
    int index = 0;
};
FoundRecord FindRecordByHourMinute(int hour, int minute, int channel);

// The daily graphs' readout of cursorDay and cursorHour (their own); empty: none.
void SetDayGraphCursorReadout(std::function<void()> readout);

void ResetGraphCursor();

}  // namespace review
