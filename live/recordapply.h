#pragma once
// Applying one record line of the data terminal: parse it through the channel map, convert
// it, add the derived values, publish it as the live values and into the trend ring, offer it
// to the per-second writer and bring the frame's readouts up to date. Called by the poll
// worker with the reply it kept from the cycle before, and by the continuous-output worker
// once a second.

#include <functional>
#include <string>

#include "store/dataline.h"

namespace settings {
struct SiteRecord;
struct SiteState;
}  // namespace settings

namespace live {

struct RecordHooks {
    // The per-second writer: gets the rebuilt line (four-digit year, ending in "\n").
    std::function<void(const std::string& line)> writeSecondLine;
};
// Set once at start-up: false (nothing changes) once the frame runs.
bool SetRecordHooks(RecordHooks hooks);

// The channel conversions of raw values, unused channels masked.
store::ChannelValues ApplyConversions(const store::ChannelValues& raw, const settings::SiteRecord& site);

constexpr int kApplied = 0;
constexpr int kNothingToApply = 1;  // an empty line
constexpr int kNoRecord = -1;       // no time stamp in the line: nothing changed

// Applies a line as the terminal sent it (its channel count by its length). Safe from any
// thread; one thread applies at a time (the poll or the continuous-output worker).
int ApplyRecord(const std::string& line);

// The readout texts of the camera view from applied values (value texts of 7 characters in
// UTF-8; the position text converted from CP932).
void FillCameraReadouts(const store::ChannelValues& v, const settings::SiteState& site);

// Back to the start: no hooks.
void ResetRecordApply();

}  // namespace live
