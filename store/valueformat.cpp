#include "store/valueformat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "settings/siterecord.h"
#include "store/dataline.h"

namespace store {
namespace {

// Reading numbers must not depend on LC_NUMERIC: the user-interface library changes it.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// An integer part that is defined for every double (non-finite and huge values give 0).
int WholePart(double v) {
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return 0;
    return static_cast<int>(v);
}

}  // namespace

double AddRoundingBias(double value) { return value >= 0 ? value + kRoundingBias : value - kRoundingBias; }

std::string GetDirectionName(double code) {
    static const char* const kNames[18] = {"      N", "    NNE", "     NE", "    ENE", "      E", "    ESE",
                                           "     SE", "    SSE", "      S", "    SSW", "     SW", "    WSW",
                                           "      W", "    WNW", "     NW", "    NNW", "      N", "      C"};
    const int c = WholePart(code);
    return kNames[c >= 1 && c <= 17 ? c : 0];
}

std::string FormatChannelValue(double value, const settings::ChannelRecord& channel) {
    if (value == kMissing) return std::string(7, ' ');
    value = AddRoundingBias(value);
    static const char* const kDecimals[6] = {"%7.0f", "%7.1f", "%7.2f", "%7.3f", "%7.4f", "%7.5f"};
    char text[400];
    const int format = channel.format;
    if (format >= 1 && format <= 6) {
        std::snprintf(text, sizeof text, kDecimals[format - 1], value);
    } else if (format == 7) {
        return GetDirectionName(DegreesToDirectionCode(value));
    } else if (format == 8) {
        const int v = WholePart(value);
        std::snprintf(text, sizeof text, "  %02d:%02d", v / 100, v % 100);
    } else {
        std::snprintf(text, sizeof text, "%7.0f", value);
    }
    std::string s(text);
    s.resize(7, ' ');
    return s;
}

double ParseNumber(std::string_view text) {
    char work[20];
    std::size_t n = 0;
    int points = 0;
    for (char c : text) {
        if (c == '\0' || n == sizeof work) break;
        if (c == ' ') continue;
        if (c == '.' && ++points == 2) return 0.0;
        work[n++] = c;
    }
    if (n == sizeof work) n = sizeof work - 1;
    work[n] = '\0';
    return StrToDoubleC(work, nullptr);
}

double StrToDoubleC(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

}  // namespace store
