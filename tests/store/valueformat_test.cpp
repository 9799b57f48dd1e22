// The channel value text by a channel record, and the number parser of the data lines.

#include <gtest/gtest.h>

#include "common/formatting.h"
#include "settings/siterecord.h"
#include "store/dataline.h"
#include "store/valueformat.h"

namespace {

settings::ChannelRecord Format(int format) {
    settings::ChannelRecord c;
    c.format = static_cast<std::int16_t>(format);
    return c;
}

TEST(ChannelValueText, Formats) {
    struct Case {
        int format;
        double value;
        const char* text;
    } cases[] = {
        {3, 1.2349999, "   1.24"},  // the bias lifts the value over the half
        {1, -0.5, "     -1"},
        {2, 123456.78, "123456."},   // cut to 7 characters
        {8, 930, "  09:30"},
        {7, 359, "      N"},
        {7, 11.25, "    NNE"},
        {7, 400, "       "},       // no direction at all
        {7, 180, "      S"},
        {0, 3.4, "      3"},
        {6, 1.5, "1.50000"},
        {3, store::kMissing, "       "},
        {7, store::kMissing, "       "},
        {8, 1e300, "  00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(store::FormatChannelValue(c.value, Format(c.format)), c.text) << c.format << " " << c.value;
    EXPECT_EQ(common::GetDirectionName(17), "      C");
    EXPECT_EQ(common::GetDirectionName(0), "      N");
    EXPECT_EQ(common::GetDirectionName(18), "      N");
    EXPECT_EQ(common::GetDirectionName(1.9), "    NNE");
}

TEST(NumberParser, Texts) {
    const std::pair<const char*, double> cases[] = {
        {"1 2.5 ", 12.5}, {"1.2.3", 0}, {"", 0}, {"   ", 0},  {"+1500", 1500}, {"  -3.25", -3.25},
        {"12abc", 12},    {"abc", 0},   {"12345678901234567890123", 1234567890123456789.0},
    };
    for (auto [text, value] : cases) EXPECT_EQ(common::ParseNumber(text), value) << text;
}

}  // namespace
