#include "store/dataline.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/datetime.h"
#include "common/formatting.h"

namespace store {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char At(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

bool EndsLine(std::string_view s, std::size_t i) {
    if (i >= s.size()) return true;
    const char c = s[i];
    return c == '\0' || c == '\r' || c == '\n';
}

double FiniteOrMissing(double v) { return std::isfinite(v) ? v : kMissing; }

// A terminal field: missing when empty or ending in a blank.
double FieldValue(std::string_view field) {
    if (field.empty() || field.back() == ' ') return kMissing;
    return FiniteOrMissing(common::ParseNumber(field));
}

// A data file field: direction names are read as well.
double FileFieldValue(std::string_view field) {
    if (field.empty() || field.back() == ' ') return kMissing;
    const char last = field.back();
    if (last == 'N' || last == 'E' || last == 'S' || last == 'W' || last == 'C')
        return DirectionCodeToDegrees(ParseWindDirectionName(field));
    return FiniteOrMissing(common::ParseNumber(field));
}

// A column's fixed format: decimals, width, and the two flags of its printf form ("%+6.0f",
// "%02.0f").
struct ColumnFormat {
    int decimals;
    std::size_t width;
    bool plus = false;
    bool zeros = false;
};

constexpr ColumnFormat FormatOf(int column) {
    switch (column) {
        case 0: case 5: case 9: return {0, 3};   // %3.0f
        case 1: case 10: return {1, 4};          // %4.1f
        case 2: case 3: case 4: return {1, 5};   // %5.1f
        case 6: return {0, 2};                   // %2.0f
        case 7: return {2, 4};                   // %4.2f
        case 11: return {0, 2, false, true};     // %02.0f
        default: return {0, 6, true, false};     // %+6.0f: column 8 and columns 12 to 27
    }
}

// The text printf's "%.<decimals>f" gives a single-precision value, into buf (at least 16 bytes
// before a leading sign): the value's exact binary fraction scaled by 10^decimals and rounded
// once, half to even, as printf rounds; the digits by std::to_chars. Nothing (0) for a value of
// 10^7 or more, which no column is wide enough for. Returns the length.
std::size_t FixedText(float value, int decimals, char* buf) {
    if (!(std::fabs(value) < 1e7f)) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    const std::uint64_t fraction = bits & 0x7fffff;
    const std::uint64_t mantissa = biased == 0 ? fraction : (fraction | 0x800000);
    const int exponent = biased == 0 ? -149 : biased - 150;
    static constexpr std::uint64_t kScale[] = {1, 10, 100};
    const std::uint64_t scaled = mantissa * kScale[decimals];  // below 2^31
    std::uint64_t q;
    if (exponent >= 0) {
        q = scaled << exponent;  // below 10^9: the value is below 10^7
    } else if (-exponent >= 64) {
        q = 0;  // below half a unit of the last place
    } else {
        const int k = -exponent;
        q = scaled >> k;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t half = std::uint64_t{1} << (k - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, q);
    std::size_t count = static_cast<std::size_t>(r.ptr - digits);
    std::size_t n = 0;
    if (negative) buf[n++] = '-';  // printf keeps the sign of a negative value that rounds to 0
    const std::size_t whole = count > static_cast<std::size_t>(decimals) ? count - static_cast<std::size_t>(decimals) : 0;
    if (whole == 0) buf[n++] = '0';
    for (std::size_t i = 0; i < whole; ++i) buf[n++] = digits[i];
    if (decimals > 0) {
        buf[n++] = '.';
        for (std::size_t z = count; z < static_cast<std::size_t>(decimals); ++z) buf[n++] = '0';
        for (std::size_t i = whole; i < count; ++i) buf[n++] = digits[i];
    }
    return n;
}

// The column's text as printf writes it with the column's format, and its comma, at out (room
// for 8 bytes); returns the end. A value too wide for its column, a missing value and one that
// is no number are all blanks.
char* PutColumn(char* out, float value, int column) {
    const ColumnFormat f = FormatOf(column);
    if (value != static_cast<float>(kMissing) && std::isfinite(value)) {
        char buf[40];
        char* p = buf + 1;  // room for a '+' in front
        std::size_t n = FixedText(value, f.decimals, p);
        if (n > 0 && f.plus && *p != '-') {
            *--p = '+';
            ++n;
        }
        if (n > 0 && n <= f.width) {
            std::size_t pad = f.width - n;
            if (f.zeros && (*p == '-' || *p == '+')) {
                *out++ = *p++;  // zeros go after the sign
                --n;
            }
            // Byte loops: the texts are a few bytes, shorter than a library call takes.
            for (const char fill = f.zeros ? '0' : ' '; pad > 0; --pad) *out++ = fill;
            for (const char* const e = p + n; p < e;) *out++ = *p++;
            *out++ = ',';
            return out;
        }
    }
    // A value too wide for its column would shift every later column: it is written as missing.
    for (std::size_t i = 0; i < f.width; ++i) *out++ = ' ';
    *out++ = ',';
    return out;
}

}  // namespace

ChannelValues MissingValues() {
    ChannelValues v;
    v.fill(kMissing);
    return v;
}

bool IsCurrentForm(std::string_view line) { return At(line, 4) == '/'; }

int DetectChannelCount(std::string_view line) {
    const std::size_t n = line.size();
    if (n <= 54) return 7;
    if (n <= 65) return 10;
    if (n <= 80) return 12;
    if (n <= 90) return 15;
    if (n <= 105) return 18;
    if (n <= 145) return 26;
    return 28;
}

int DetectChannelCountExact(std::string_view line, int& channels) {
    switch (line.size()) {
        case 51: channels = 7; return 0;
        case 62: channels = 10; return 0;
        case 77: channels = 12; return 0;
        case 87: channels = 15; return 0;
        case 102: channels = 18; return 0;
        case 142: channels = 26; return 0;
        case 189: channels = 28; return 0;
        default: channels = 12; return -1;
    }
}

int TrendColumnOf(std::string_view line) {
    const bool current = IsCurrentForm(line);
    const char m = At(line, current ? 15 : 13);
    const char s1 = At(line, current ? 17 : 15);
    const char s2 = At(line, current ? 18 : 16);
    if (!IsDigit(m) || !IsDigit(s1) || !IsDigit(s2)) return -1;
    const int column = (m - '0') * 60 + (s1 - '0') * 10 + (s2 - '0');
    return column < kTrendColumns ? column : -1;
}

ChannelValues SplitRecordFields(std::string_view line) {
    ChannelValues v = MissingValues();
    std::size_t pos = IsCurrentForm(line) ? 20 : 18;
    for (int column = 0; column < kChannels; ++column) {
        if (EndsLine(line, pos)) break;  // an empty last field is missing like all after it
        const std::size_t start = pos;
        while (pos - start < kFieldMax && !EndsLine(line, pos) && line[pos] != ',') ++pos;
        v[column] = FieldValue(line.substr(start, pos - start));
        // The end of the text ends the fields, also right after a full-width field.
        if (EndsLine(line, pos)) break;
        ++pos;  // the comma, or the 21st character of a field that had none
    }
    return v;
}

int FixOldFormatFields(std::string_view line, int channels, ChannelValues& c) {
    const int count = channels <= 12 ? 12 : 28;
    if (IsCurrentForm(line)) return count;
    // The move reaches column n + 1, so 26 channels are the most the record can take.
    const int n = channels < 26 ? channels : 26;
    for (int i = n + 1; i >= 8; --i) c[i] = c[i - 2];
    c[7] = c[6];
    c[6] = c[5];
    c[5] = c[4];
    if (At(line, 41) == '.')
        c[5] = kMissing;
    else
        c[4] = kMissing;
    if (At(line, 48) == '.' || At(line, 49) == '.')
        c[8] = kMissing;
    else
        c[7] = kMissing;
    c[0] = DirectionCodeToDegrees(c[0]);
    c[9] = DirectionCodeToDegrees(c[9]);
    return count;
}

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A non-blank field text is exactly what PutColumn writes for the value it reads as.
bool FieldInColumnForm(std::string_view f, const ColumnFormat& fmt) {
    std::size_t i = 0;
    if (fmt.zeros) {
        // "%02.0f": two digits, or a minus and one digit.
        return f.size() == 2 && (Digit(f[0]) || f[0] == '-') && Digit(f[1]);
    }
    while (i < f.size() && f[i] == ' ') ++i;
    if (i == f.size()) return false;
    if (fmt.plus) {
        if (f[i] != '+' && f[i] != '-') return false;
        ++i;
    } else if (f[i] == '-') {
        ++i;
    }
    const std::size_t whole = i;
    while (i < f.size() && Digit(f[i])) ++i;
    const std::size_t wholeDigits = i - whole;
    // No leading zero but a lone one.
    if (wholeDigits == 0 || (wholeDigits > 1 && f[whole] == '0')) return false;
    if (fmt.decimals > 0) {
        if (i == f.size() || f[i] != '.') return false;
        ++i;
        for (int d = 0; d < fmt.decimals; ++d, ++i)
            if (i >= f.size() || !Digit(f[i])) return false;
    }
    if (i != f.size()) return false;
    // The one number that reads as missing.
    return f != "-32767";
}

}  // namespace

NamedColumns RebuildNamedColumns(const settings::SiteRecord& site, int columns) {
    NamedColumns named{};
    for (int i = 0; i < columns && i < kChannels; ++i) {
        const int t = TargetColumn(site, i);
        if (t >= 0 && t < columns) named[static_cast<std::size_t>(t)] = true;
    }
    return named;
}

bool LineInRebuiltForm(std::string_view line, int columns, const NamedColumns& named) {
    const std::size_t length = (columns == 28 ? kRebuiltLength28 : kRebuiltLength12) - 1;
    if ((columns != 12 && columns != 28) || line.size() != length || !IsCurrentForm(line) || line[19] != ',')
        return false;
    std::size_t pos = 20;
    for (int c = 0; c < columns; ++c) {
        const ColumnFormat f = FormatOf(c);
        const std::string_view field = line.substr(pos, f.width);
        pos += f.width;
        if (c + 1 < columns && line[pos++] != ',') return false;
        if (field.find_first_not_of(' ') == std::string_view::npos) continue;  // missing stays blank
        if (!named[static_cast<std::size_t>(c)] || !FieldInColumnForm(field, f)) return false;
    }
    return pos == line.size();
}

std::string FormatHourlyColumn(float value, int column) {
    char buf[16];
    return std::string(buf, PutColumn(buf, value, column));
}

int SourceColumn(const settings::SiteRecord& site, int channel, bool map) {
    if (site.settings.directColumns == 1 && !map) return channel;
    const int input = site.channels[static_cast<std::size_t>(channel)].input;
    return input >= 1 && input <= kChannels ? input - 1 : -1;
}

int TargetColumn(const settings::SiteRecord& site, int channel) {
    if (site.settings.directColumns == 1) return channel;
    const int input = site.channels[static_cast<std::size_t>(channel)].input;
    return input >= 1 && input <= kChannels ? input - 1 : -1;
}

std::string BuildRecordText(std::string_view line, const ChannelValues& values, int count,
                            const settings::SiteRecord& site) {
    if (count < 0) count = 0;
    if (count > kChannels) count = kChannels;
    std::string text;
    text.reserve(20 + static_cast<std::size_t>(count) * 7);
    if (IsCurrentForm(line)) {
        text.assign(line.substr(0, 19));
    } else {
        const char first = At(line, 0);
        text.assign(first == '9' || first == '8' ? "19" : "20");
        text += line.substr(0, 17);
        text.resize(19, ' ');
    }
    text.resize(19, ' ');
    text += ',';

    ChannelValues columns = MissingValues();
    for (int i = 0; i < count; ++i) {
        const int t = TargetColumn(site, i);
        const double v = values[static_cast<std::size_t>(i)];
        if (t < 0 || columns[static_cast<std::size_t>(t)] != kMissing) continue;
        // Single precision as the column is written; beyond its range the value is missing.
        if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) columns[static_cast<std::size_t>(t)] = v;
    }
    char buf[kChannels * 8];
    char* end = buf;
    for (int c = 0; c < count; ++c) end = PutColumn(end, static_cast<float>(columns[static_cast<std::size_t>(c)]), c);
    text.append(buf, end);
    return text;
}

std::string RecordStamp(const common::DateTimeRecord& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d,", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

ParsedRecord ParseRecord(std::string_view line, int channels, bool map, const settings::SiteRecord& site) {
    ParsedRecord r;
    r.values = MissingValues();
    const bool current = IsCurrentForm(line);
    if (current ? line.size() < 19 : line.size() < 17 || line[2] != '/') return r;
    r.trendColumn = TrendColumnOf(line);
    ChannelValues columns = SplitRecordFields(line);
    r.fieldCount = FixOldFormatFields(line, channels, columns);
    for (int i = 0; i < kChannels; ++i) {
        const int src = SourceColumn(site, i, map);
        r.values[static_cast<std::size_t>(i)] = src >= 0 ? columns[static_cast<std::size_t>(src)] : kMissing;
    }
    r.text = BuildRecordText(line, r.values, r.fieldCount, site);
    r.text.back() = '\n';
    r.ok = true;
    return r;
}

int DirectionCodeToDegrees(double code) {
    if (!(code >= 1 && code <= 16)) return static_cast<int>(kMissing);
    const int d = static_cast<int>(code * 22.5 + 0.5);
    return d == 360 ? 0 : d;
}

int ParseWindDirectionName(std::string_view text) {
    static const char* const kNames[17] = {"NNE", " NE", "ENE", "  E", "ESE", " SE", "SSE", "  S", "SSW",
                                           " SW", "WSW", "  W", "WNW", " NW", "NNW", "  N", "  C"};
    std::string last(text.size() >= 3 ? text.substr(text.size() - 3) : text);
    last.insert(0, 3 - last.size(), ' ');
    for (int i = 0; i < 17; ++i)
        if (last == kNames[i]) return i + 1;
    return 18;
}

bool ParseRecordTime(std::string_view line, common::DateTimeRecord& t) {
    if (At(line, 2) == '/') return common::ParseDateTimeText(line, t);
    // yyyy/mm/dd hh:mm:ss is the old form behind the century digits.
    if (line.size() < 19 || !common::ParseDateTimeText(line.substr(2), t)) return false;
    t.year = static_cast<std::int16_t>(common::ParseTwoDigits(line) * 100 + t.year);
    return true;
}

bool IsRecordLine(std::string_view line) {
    common::DateTimeRecord t;
    return ParseRecordTime(line, t) && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 24;
}

std::array<FieldSpan, kChannels> DataFileFieldSpans(std::string_view line) {
    std::array<FieldSpan, kChannels> spans{};
    const std::size_t comma = line.find(',', IsCurrentForm(line) ? 19 : 17);
    if (comma == std::string_view::npos) return spans;
    std::size_t pos = comma + 1;
    for (int j = 0; j < kChannels; ++j) {
        const std::size_t start = pos;
        while (pos - start < kFieldMax && !EndsLine(line, pos) && line[pos] != ',') ++pos;
        spans[static_cast<std::size_t>(j)] = {start, pos};
        if (pos >= line.size() || line[pos] != ',') break;
        ++pos;
    }
    return spans;
}

ChannelValues ReadDataFileFields(std::string_view line) {
    ChannelValues v = MissingValues();
    const auto spans = DataFileFieldSpans(line);
    for (int j = 0; j < kChannels; ++j) {
        const FieldSpan& s = spans[static_cast<std::size_t>(j)];
        if (s.begin == std::string_view::npos) break;
        v[static_cast<std::size_t>(j)] = FileFieldValue(line.substr(s.begin, s.end - s.begin));
    }
    return v;
}

}  // namespace store
