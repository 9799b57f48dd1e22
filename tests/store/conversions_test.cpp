// Channel conversions: every kind with its listed values, the inverse, masking, the curves of
// kinds 7 and 8 and the 16-bit truncation the terminal's arithmetic uses.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "settings/siterecord.h"
#include "store/conversions.h"
#include "store/dataline.h"

namespace {

using store::kMissing;

settings::ChannelRecord Channel(int kind, double a = 1, double b = 0) {
    settings::ChannelRecord c;
    c.convKind = static_cast<std::int16_t>(kind);
    c.coefA = a;
    c.coefB = b;
    return c;
}

TEST(ChannelConversion, EveryKind) {
    struct Case {
        int kind;
        double a, b, raw, converted;
    } cases[] = {
        {1, 0.1, -40, 650, 25.0},
        {9, 0.1, -40, 650, 25.0},
        {2, 0.1, -40, 650, 650},
        {3, 0.1, -40, 650, 650},
        {4, 1, 0, 600, std::log10(185.0)},
        {4, 1, 0, 508, 0},      // d = 1: log10 1
        {4, 1, 0, 507.9, 0},    // d below 1
        {4, 1, 0, 20000, 0},    // d = 38985 wraps below 1 as a 16-bit integer
        {4, 1, 0, 33300, std::log10(65585.0)},  // d wraps to 49: positive again
        {5, 1, 0, 3.2, 3.0},
        {5, 1, 0, 3.3, 3.5},
        {5, 1, 0, -0.3, 0},
        {6, 1, 0, 12.4, 10},
        {6, 1, 0, 12.5, 15},
        {7, 1, 0, 26, 0},
        {7, 1, 0, 20, 0},
        {7, 1, 0, 26.5, 4150},
        {7, 1, 0, 29, 49350},
        {7, 1, 0, 29.5, 68030},
        {7, 1, 0, 31, 124050},
        {7, 2, 5, 29, 98705},
        {8, 1, 0, 29, 0},
        {8, 1, 0, 30, 64.19},
        {8, 1, 0, 33, 513.52},
        {0, 5, 5, 7, 7},
        {10, 5, 5, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(store::ConvertChannelValue(Channel(c.kind, c.a, c.b), c.raw), c.converted, 1e-9)
            << "kind " << c.kind << " raw " << c.raw;
    }
    for (int kind = 0; kind <= 10; ++kind) {
        EXPECT_EQ(store::ConvertChannelValue(Channel(kind, 3, 7), kMissing), kMissing) << kind;
        EXPECT_EQ(store::ConvertChannelValueToRaw(Channel(kind, 3, 7), kMissing), kMissing) << kind;
    }
}

TEST(ChannelConversion, MaskUnused) {
    for (int kind = 1; kind <= 9; ++kind) {
        const double converted = store::ConvertChannelValue(Channel(kind), 650);
        EXPECT_EQ(store::MaskUnusedChannel(Channel(kind), converted), kind == 3 ? kMissing : converted) << kind;
    }
}

TEST(ChannelConversion, Inverse) {
    struct Case {
        int kind;
        double a, b, converted, raw;
    } cases[] = {
        {1, 0.1, -40, 25, 650},
        {9, 0.1, -40, 25, 650},
        {2, 0.1, -40, 25, 25},
        {3, 0.1, -40, 25, 25},
        {4, 1, 0, 2.2672, 600.0},  // about 600
        {4, 1, 0, 0.5, 0.5},       // truncates to 0: left as it came
        {5, 2, 1, 7, 3},           // only the linear part
        {6, 2, 1, 7, 3},
        {7, 2, 1, 7, 3},           // (y - b) / a, not the table
        {8, 2, 1, 7, 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(store::ConvertChannelValueToRaw(Channel(c.kind, c.a, c.b), c.converted), c.raw, 0.01)
            << "kind " << c.kind;
    // Round trips of the linear kinds.
    for (int kind : {1, 9}) {
        const settings::ChannelRecord ch = Channel(kind, 0.026, 800);
        EXPECT_NEAR(store::ConvertChannelValueToRaw(ch, store::ConvertChannelValue(ch, 8000)), 8000, 1e-9);
    }
}

TEST(ChannelConversion, InverseWithoutCoefficientIsMissing) {
    // a = 0 maps every raw value onto b: no raw value can be recovered.
    for (int kind : {1, 4, 5, 6, 7, 8, 9, 0}) {
        const double r = store::ConvertChannelValueToRaw(Channel(kind, 0, 3), 2.5);
        EXPECT_EQ(r, kMissing) << kind;
    }
    EXPECT_EQ(store::ConvertChannelValueToRaw(Channel(4, 0, 3), 0.5), 0.5);
    EXPECT_EQ(store::ConvertChannelValueToRaw(Channel(2, 0, 3), 2.5), 2.5);
}

TEST(ChannelConversion, TruncationToSixteenBits) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int> cases[] = {
        {0.9, 0},          {-0.9, 0},         {1.5, 1},        {-1.5, -1},       {32767.9, 32767},
        {32768, -32768},   {38985, -26551},   {65536, 0},      {65537.5, 1},     {-32769, 32767},
        {-65536, 0},       {4294967296.0 + 5, 5}, {1e300, 0},  {-1e300, 0},      {inf, 0},
        {-inf, 0},         {std::nan(""), 0},
    };
    for (auto [x, expected] : cases) EXPECT_EQ(store::TruncateToInt16(x), expected) << x;
    // Huge raw values pass every kind without undefined behaviour (UBSan watches this).
    for (int kind = 1; kind <= 9; ++kind)
        for (double x : {1e300, -1e300, inf, -inf})
            (void)store::ConvertChannelValueToRaw(Channel(kind), store::ConvertChannelValue(Channel(kind), x));
}

}  // namespace
