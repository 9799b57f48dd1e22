#pragma once
// The live record shared by the acquisition workers and the user-interface thread: the 28
// current values, the ten-minute trend ring and the time text of the last applied line.
// Writers replace them under a small lock; readers take copies, so a drawing never sees a
// record half applied.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/dataline.h"

namespace store {

struct TrendRing {
    // values[channel][column]; one column a second, column = (minute mod 10) x 60 + second.
    std::array<std::array<double, kTrendColumns>, kChannels> values;
    std::int16_t currentColumn = 0;
    std::int16_t previousColumn = 0;
};

ChannelValues GetLiveValues();
void SetLiveValues(const ChannelValues& values);
void SetLiveValuesMissing();

// A copy of the ring (out is large: keep it off small stacks).
void CopyTrendRing(TrendRing& out);
// Every value of the ring missing (at every connect and disconnect); the columns stay.
void ClearTrendBuffer();
// Puts a record at column (0..599): previous := current, current := column; when columns were
// skipped since the last record (previous + 1 .. column - 1, never across the wrap from 599
// to 0) they get the values of the previous column. False (nothing changes) for a column
// outside the ring.
bool PutTrendRecord(const ChannelValues& values, int column);

// The first 19 characters of the last applied line as it arrived (before the midnight rule);
// the KP marks are stamped with it.
std::string GetRecordTimeText();
void SetRecordTimeText(std::string_view line);

// Back to the start: values missing, ring cleared with both columns 0, no time text.
void ResetLiveRecords();

}  // namespace store
