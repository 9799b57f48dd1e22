#include "common/formatting.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "platform/cp932.h"

namespace common {
namespace {

const std::string kBlanks(kValueChars, ' ');

// The user-interface library sets the user's locale; numbers must not follow it.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// An integer part defined for every double (non-finite and huge values give 0).
long long WholePart(double v) {
    if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) return 0;
    return static_cast<long long>(v);
}

// The two-digit field at pos, or -1 when the text ends before it.
std::int16_t TwoDigitsAt(std::string_view text, std::size_t pos) {
    if (pos + 2 > text.size()) return -1;
    return static_cast<std::int16_t>((text[pos] - '0') * 10 + (text[pos + 1] - '0'));
}

std::string_view UpToNul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Keeps the first 7 characters of a number text when only decimals are lost.
std::string FitNumber(const char* text) {
    std::string s(text);
    if (s.size() <= kValueChars) return s;
    std::size_t whole = s.find('.');
    if (whole == std::string::npos) whole = s.size();
    if (whole > kValueChars) return kBlanks;
    s.resize(kValueChars);
    return s;
}

}  // namespace

double AddRoundingBias(double value) { return value >= 0 ? value + kRoundingBias : value - kRoundingBias; }

int DegreesToDirectionCode(double degrees) {
    if (!(degrees >= 0 && degrees <= 360)) return kMissingCode;
    const int t = static_cast<int>(degrees / 11.25);
    const int code = (t + 1) / 2;
    return code == 0 ? 16 : code;
}

std::string GetDirectionName(double code) {
    static const char* const kNames[18] = {"      N", "    NNE", "     NE", "    ENE", "      E", "    ESE",
                                           "     SE", "    SSE", "      S", "    SSW", "     SW", "    WSW",
                                           "      W", "    WNW", "     NW", "    NNW", "      N", "      C"};
    const long long c = WholePart(code);
    return kNames[c >= 1 && c <= 17 ? c : 0];
}

std::string FormatChannelValue(double value, int format) {
    if (value == kMissingValue) return kBlanks;
    const double biased = AddRoundingBias(value);
    // Room for any double in "%7.5f" (309 digits, sign, point, decimals).
    char text[400];
    if (format >= kFormatDecimals0 && format <= kFormatDecimals0 + 5) {
        static const char* const kDecimals[6] = {"%7.0f", "%7.1f", "%7.2f", "%7.3f", "%7.4f", "%7.5f"};
        std::snprintf(text, sizeof text, kDecimals[format - kFormatDecimals0], biased);
        return FitNumber(text);
    }
    if (format == kFormatDirection) {
        // The bias may lift 360 (north) just past the range; a reading that was outside it
        // before the bias is no direction at all.
        if (!(value >= -kRoundingBias && value <= 360 + kRoundingBias)) return kBlanks;
        return GetDirectionName(DegreesToDirectionCode(std::clamp(biased, 0.0, 360.0)));
    }
    if (format == kFormatClock) {
        const long long v = WholePart(biased);
        std::snprintf(text, sizeof text, "  %02lld:%02lld", v / 100, v % 100);
        const std::string s(text);
        return s.size() == kValueChars ? s : kBlanks;
    }
    std::snprintf(text, sizeof text, "%7.0f", biased);
    return FitNumber(text);
}

std::string Printf(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string ConvertToFullWidth(std::string_view text, std::size_t n) {
    text = UpToNul(text.substr(0, std::min(n, text.size())));
    std::string out;
    out.reserve(2 * text.size());
    for (char c : text) {
        unsigned char second = 0;
        switch (c) {
            case ' ': second = 0x40; break;
            case '-': second = 0x7C; break;
            case '.': second = 0x44; break;
            case ':': second = 0x46; break;
            default: break;
        }
        if (second) {
            out += '\x81';
            out += static_cast<char>(second);
            continue;
        }
        if (c >= '0' && c <= '9') {
            second = static_cast<unsigned char>(0x4F + (c - '0'));
        } else if (c == 'N' || c == 'W' || c == 'S' || c == 'E') {
            second = static_cast<unsigned char>(0x60 + (c - 'A'));  // "Ａ" is 82 60
        } else {
            continue;
        }
        out += '\x82';
        out += static_cast<char>(second);
    }
    return out;
}

std::string FormatIntFullWidth(long long value, int width) {
    width = std::clamp(width, 1, 19);
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, value);
    return ConvertToFullWidth(text, static_cast<std::size_t>(width));
}

std::string PadWithBlanks(std::string_view source, std::size_t n) { return platform::Cp932Pad(UpToNul(source), n); }

void SetTrimmedString(std::string& out, std::string_view source) {
    source = UpToNul(source.substr(0, std::min<std::size_t>(source.size(), 259)));
    out.assign(source);
    TrimTrailingBlanks(out);
}

void TrimTrailingBlanks(std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void RemoveBlanks(std::string& text) { text.erase(std::remove(text.begin(), text.end(), ' '), text.end()); }

double ParseDoubleField(std::string& text) {
    RemoveBlanks(text);
    if (text.empty()) return kMissingValue;
    return StrToDoubleC(text.c_str(), nullptr);
}

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// A plain decimal ([sign]digits[.digits], blanks anywhere, at most 19 characters besides them)
// whose digits a double holds exactly: the exact integer divided by an exact power of ten is
// rounded once, as strtod rounds. False for any other text.
bool PlainDecimal(std::string_view text, double& value) {
    std::uint64_t mantissa = 0;
    int kept = 0, fraction = 0;
    bool negative = false, digits = false, point = false;
    for (const char c : text) {
        if (c == '\0') break;
        if (c == ' ') continue;
        if (++kept > 19) return false;
        const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            digits = true;
            fraction += point;
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == '-' || c == '+') && kept == 1) {
            negative = c == '-';
        } else {
            return false;
        }
    }
    if (!digits || mantissa > (std::uint64_t{1} << 53)) return false;
    double v = static_cast<double>(mantissa);
    if (fraction) v /= kPow10[fraction];
    value = negative ? -v : v;
    return true;
}

}  // namespace

double ParseNumber(std::string_view text) {
    double value = 0.0;
    if (PlainDecimal(text, value)) return value;
    char work[20];
    std::size_t n = 0;
    int points = 0;
    for (char c : text) {
        if (c == '\0' || n == sizeof work) break;
        if (c == ' ') continue;
        if (c == '.' && ++points == 2) return 0.0;
        work[n++] = c;
    }
    n = std::min(n, sizeof work - 1);
    work[n] = '\0';
    // The other plain decimals (more digits than a double holds) through std::from_chars,
    // which rounds as strtod does; any other text (exponents, hex, "inf", trailing characters)
    // the C library reads.
    const char* p = work;
    const char* const end = work + n;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    bool digit = false, plain = p < end;
    for (const char* q = p; q < end && plain; ++q) {
        if (*q >= '0' && *q <= '9')
            digit = true;
        else if (*q != '.')
            plain = false;
    }
    if (plain && digit) {
        const char* from = work[0] == '+' ? work + 1 : work;
        const std::from_chars_result r = std::from_chars(from, end, value);
        if (r.ec == std::errc() && r.ptr == end) return value;
    }
    return StrToDoubleC(work, nullptr);
}

double StrToDoubleC(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

void ParseYearMonth(std::string_view date, std::int16_t& year, std::int16_t& month) {
    const std::size_t b = date.size() > 2 && date[2] == '/' ? 0 : 2;
    year = TwoDigitsAt(date, b);
    month = TwoDigitsAt(date, b + 3);
}

void ParseDayTime(std::string_view text, std::int16_t& day, std::int16_t& hour, std::int16_t& minute,
                  std::int16_t& second) {
    const std::size_t b = text.size() > 2 && text[2] == '/' ? 0 : 2;
    day = TwoDigitsAt(text, b + 6);
    hour = TwoDigitsAt(text, b + 9);
    minute = TwoDigitsAt(text, b + 12);
    second = TwoDigitsAt(text, b + 15);
}

}  // namespace common
