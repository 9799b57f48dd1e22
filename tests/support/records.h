#pragma once
// The terminal record the tests feed and write: a stamp and 28 columns of fixed values.

#include <string>

namespace testsupport {

// Twelve terminal columns (with the default site channel 8 converts 0.026 x + 800).
inline const std::string kRecordColumns12 = "123, 4.5, 12.3, 10.1,  6.5, 65, 2,1.25, +1500,303, 4.0,45";

// stamp, the twelve columns, then columns 12 to 27 as "+112" to "+127" (unused on the default
// site).
inline std::string Record28(const std::string& stamp) {
    std::string s = stamp + "," + kRecordColumns12;
    for (int c = 12; c < 28; ++c) s += ",  +" + std::to_string(100 + c);
    return s;
}

}  // namespace testsupport
