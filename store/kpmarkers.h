#pragma once
// The KP marks of the loaded data file, read from its KP marker file (the ".KP" beside a
// recording data file): line 1 carries the visibility offset from byte 19 on, every further
// line a record time, a comma, the KP in km and, after a second comma, an optional landmark
// name. The KP graph draws the named marks; the KP file conversion takes the direction from
// marks 0 and 1. User-interface thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.h"

namespace store {

constexpr int kMaxLandmarks = 256;
constexpr std::size_t kLandmarkNameBytes = 16;

struct KpLandmark {
    common::DateTimeRecord time;
    double kp = 0.0;   // km
    std::string name;  // CP932, at most 16 bytes; empty when the line names none
};

struct KpLandmarks {
    std::int16_t count = 0;
    // Entries at and beyond count keep what an earlier read left in them.
    std::array<KpLandmark, kMaxLandmarks> marks{};
};

// Reads a marker file's text into marks (count set; entries beyond it untouched). Lines end
// in LF or CR LF; a line without a comma after its time, or without a time, is no mark and
// is skipped. The name is cut to 16 bytes without splitting a double-byte character. Returns
// the visibility offset of line 1, or nothing when the text has no line 1 long enough to
// hold one.
std::optional<double> ReadKpMarkerText(std::string_view text, KpLandmarks& marks);

// The marker file of a data file: its path with the last three characters replaced by "kp",
// found in its folder without regard to case. Nothing when there is none.
std::optional<std::string> FindKpMarkerFile(const std::string& dataPath);

// The marks of the loaded file (the KP graph and the KP file conversion read them).
const KpLandmarks& CurrentKpLandmarks();
void InstallKpLandmarks(const KpLandmarks& marks);

// Back to the start: no marks, every entry cleared.
void ResetKpLandmarks();

}  // namespace store
