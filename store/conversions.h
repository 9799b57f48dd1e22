#pragma once
// Channel conversions: a raw value of the terminal or a data file to the value the program
// shows, graphs and reports, by the channel's conversion kind and coefficients; the inverse
// used when converted values are written back as raw text; the masking of unused channels.
// Pure functions of the value and the channel record; the missing value passes unchanged.

#include <cstdint>

namespace settings {
struct ChannelRecord;
}

namespace store {

// Conversion kinds (ChannelRecord.convKind).
constexpr int kConvLinear = 1;      // 直読値   a x + b
constexpr int kConvRaw = 2;         // 生データ x
constexpr int kConvUnused = 3;      // 未使用   x, masked to missing
constexpr int kConvSoilMoisture = 4;  // 土壌水分 log10(2 a x - 1015 - b), 0 below 1
constexpr int kConvRain = 5;        // 雨量変換 steps of 0.5
constexpr int kConvSnow = 6;        // 積雪変換 steps of 5
constexpr int kConvStorage = 7;     // 貯水量   a volume(x) + b
constexpr int kConvInflow = 8;      // 流入量   a inflow(x) + b
constexpr int kConvScaled = 9;      // 変換値   a x + b

// x truncated toward zero and taken as a signed 16-bit integer (modulo 65536), as the
// terminal's own arithmetic does; defined for every double (not finite: 0).
std::int16_t TruncateToInt16(double x);

// The storage curve of kind 7 (raw 26..30 -> 0..86700, extended past 30, rounded to 10).
double LookupStorageVolume(double raw);
// The inflow curve of kind 8: 0 up to 29, then 64.19 (x - 29)^1.5.
double ComputeInflow(double raw);

double ConvertChannelValue(const settings::ChannelRecord& channel, double raw);
// The raw value of a converted value; kinds 5 to 9 undo only their linear part. With coefA 0
// no raw value can be recovered: missing.
double ConvertChannelValueToRaw(const settings::ChannelRecord& channel, double value);
// Missing for a channel of kind 3 (unused), else the value.
double MaskUnusedChannel(const settings::ChannelRecord& channel, double value);

}  // namespace store
