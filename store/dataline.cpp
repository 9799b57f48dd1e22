#include "store/dataline.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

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

struct ColumnFormat {
    const char* format;
    std::size_t width;
};

ColumnFormat FormatOf(int column) {
    switch (column) {
        case 0: case 5: case 9: return {"%3.0f", 3};
        case 1: case 10: return {"%4.1f", 4};
        case 2: case 3: case 4: return {"%5.1f", 5};
        case 6: return {"%2.0f", 2};
        case 7: return {"%4.2f", 4};
        case 11: return {"%02.0f", 2};
        default: return {"%+6.0f", 6};  // column 8 and columns 12 to 27
    }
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

std::string FormatHourlyColumn(float value, int column) {
    const ColumnFormat f = FormatOf(column);
    std::string text;
    if (value != static_cast<float>(kMissing) && std::isfinite(value)) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, f.format, static_cast<double>(value));
        // A value too wide for its column would shift every later column: it is written as missing.
        if (n > 0 && static_cast<std::size_t>(n) <= f.width) text.assign(buf, static_cast<std::size_t>(n));
    }
    if (text.empty()) text.assign(f.width, ' ');
    text += ',';
    return text;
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
    if (IsCurrentForm(line)) {
        text = std::string(line.substr(0, 19));
    } else {
        const char first = At(line, 0);
        text = first == '9' || first == '8' ? "19" : "20";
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
    for (int c = 0; c < count; ++c)
        text += FormatHourlyColumn(static_cast<float>(columns[static_cast<std::size_t>(c)]), c);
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
