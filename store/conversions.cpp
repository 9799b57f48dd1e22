/*
 * Turns raw channel values into shown values and back by a switch on the channel's conversion
 * kind, with coefficients a and b. Storage and inflow first pass through their own curve and then
 * the linear step. Each conversion returns the missing value before doing any arithmetic.
 */
#include "store/conversions.h"

#include <cmath>

#include "settings/siterecord.h"
#include "store/dataline.h"

namespace store {
namespace {

struct StoragePoint {
    double raw;
    double volume;
};
constexpr StoragePoint kStorage[5] = {{26, 0}, {27, 8300}, {28, 23400}, {29, 49350}, {30, 86700}};

}  // namespace

std::int16_t TruncateToInt16(double x) {
    if (!std::isfinite(x)) return 0;
    // The remainder is brought into 0 to 65535, then the upper half becomes negative: 40000.7
    // gives 40000 and then -25536.
    double m = std::fmod(std::trunc(x), 65536.0);  // exact, with the sign of x
    if (m < 0) m += 65536.0;
    const int u = static_cast<int>(m);
    return static_cast<std::int16_t>(u >= 32768 ? u - 65536 : u);
}

double LookupStorageVolume(double x) {
    if (x == kMissing) return kMissing;
    // Stopping at index 4 extends the last segment past 30. For 29.01 the segment from 29 to 30
    // gives 49723.5, rounded to 49720.
    int i = 0;
    while (i < 4 && kStorage[i].raw < x) ++i;
    if (i == 0) return 0.0;
    const StoragePoint& a = kStorage[i - 1];
    const StoragePoint& b = kStorage[i];
    const double v = a.volume + (b.volume - a.volume) / (b.raw - a.raw) * (x - a.raw);
    return std::trunc((v + 5) / 10) * 10;
}

double ComputeInflow(double x) {
    if (x == kMissing) return kMissing;
    // The negated test also sends NaN to 0.
    if (!(x - 29 > 0)) return 0.0;
    return 64.19 * std::pow(x - 29, 1.5);
}

double ConvertChannelValue(const settings::ChannelRecord& ch, double x) {
    if (x == kMissing) return kMissing;
    const double a = ch.coefA;
    const double b = ch.coefB;
    switch (ch.convKind) {
        case kConvLinear:
        case kConvScaled:
            return a * x + b;
        case kConvRaw:
        case kConvUnused:
            return x;
        case kConvSoilMoisture: {
            const double d = 2 * a * x - 1015 - b;
            return TruncateToInt16(d) < 1 ? 0.0 : std::log10(d);
        }
        case kConvRain:
            // Rounds to the nearest half: 1.3 becomes 2.6 + 0.5 = 3.1, cut to 3, giving 1.5. Snow
            // below does the same in fives, so 13 gives 15.
            return TruncateToInt16(2 * (a * x + b) + 0.5) / 2.0;
        case kConvSnow:
            return TruncateToInt16(0.2 * (a * x + b) + 0.5) / 0.2;
        case kConvStorage:
            return a * LookupStorageVolume(x) + b;
        case kConvInflow:
            return a * ComputeInflow(x) + b;
        default:
            return x;
    }
}

double ConvertChannelValueToRaw(const settings::ChannelRecord& ch, double y) {
    if (y == kMissing) return kMissing;
    const double a = ch.coefA;
    const double b = ch.coefB;
    switch (ch.convKind) {
        case kConvRaw:
        case kConvUnused:
            return y;
        case kConvSoilMoisture:
            // Values between -1 and 1 come back unchanged. Otherwise the logarithm is undone: with
            // a 1 and b 0, 3 gives (1000 + 1015) / 2 = 1007.5.
            if (TruncateToInt16(y) == 0) return y;
            return a == 0 ? kMissing : (std::pow(10.0, y) + 1015 + b) / (2 * a);
        default:
            return a == 0 ? kMissing : (y - b) / a;
    }
}

double MaskUnusedChannel(const settings::ChannelRecord& ch, double value) {
    return ch.convKind == kConvUnused ? kMissing : value;
}

}  // namespace store
