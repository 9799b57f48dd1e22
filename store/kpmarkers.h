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
#include <vector>

#include "common/datetime.h"

namespace store {

constexpr int kMaxLandmarks = 256;

// The one range of each number a marker file holds, wherever it is read or typed: the KP in km
// (a mark line's "%8.3lf" then always has its width, and no road is longer) and the visibility
// offset in mV (the offset dialog's range).
constexpr double kKpMinKm = -9999.999;
constexpr double kKpMaxKm = 9999.999;
constexpr double kVisibilityOffsetMinMv = -1000.0;
constexpr double kVisibilityOffsetMaxMv = 1000.0;
// Finite and within the range (NaN is in no range).
bool KpInRange(double km);
bool VisibilityOffsetInRange(double mv);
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
// is skipped; so is a mark whose KP is out of range (the file is edited by hand). The name is
// cut to 16 bytes without splitting a double-byte character. Returns the visibility offset of
// line 1 (0 when it is out of range), or nothing when the text has no line 1 long enough to
// hold one. refused (when given) gets an error-log text for each number refused.
std::optional<double> ReadKpMarkerText(std::string_view text, KpLandmarks& marks,
                                       std::vector<std::string>* refused = nullptr);

// The marker file of a data file: its path with the last three characters replaced by "kp",
// found in its folder without regard to case. Nothing when there is none.
std::optional<std::string> FindKpMarkerFile(const std::string& dataPath);

// The marks of the loaded file (the KP graph and the KP file conversion read them).
const KpLandmarks& CurrentKpLandmarks();
void InstallKpLandmarks(const KpLandmarks& marks);

// Back to the start: no marks, every entry cleared.
void ResetKpLandmarks();

}  // namespace store
