#pragma once
// The scaling of a channel value to a height in a graph band, shared by the monitor's trend
// page and the graphs.

#include <cstdint>

namespace common {

// What the scaling reads of a channel and of the system settings.
struct GraphScale {
    int format = 1;            // the channel's output format (7: degrees on the 16-point scale)
    double maximum = 0;        // graph range of other formats
    double minimum = 0;
    int dirLabelStart = 16;    // the 16-point code shown at the top of a direction band
};

constexpr int kNoHeight = -32767;

// The height above the band's base, 0..height:
// - format 7: the 16-point code k of the value, placed ((k + 15 - dirLabelStart) mod 16) x
//   height / 15 (the code after dirLabelStart at the bottom, dirLabelStart itself at the top);
// - other formats: the value clamped to minimum..maximum, (value - minimum) x height /
//   (maximum - minimum).
// Both truncated. kNoHeight (draw nothing) for a missing value, a direction outside 0..360, a
// value that is not a number and a range whose maximum is not above its minimum.
int ValueToGraphY(const GraphScale& scale, double value, int height);

}  // namespace common
