// The terminal's data lines and the values it pretends to measure.

#include <cmath>
#include <cstdio>
#include <ctime>

#include "tools/terminal-sim/simdetail.h"
#include "tools/terminal-sim/terminalsim.h"

namespace sim {

namespace detail {

// Turns measured values into the comma-separated text lines of two terminal dialects, and invents
// those values from a date and time. SimulatedValues fills an array of 28 numbers, and
// FormatTerminalLine or FormatOldTerminalLine prints such an array behind a time stamp in columns
// of fixed width. Nothing is kept between calls, so the same time and flags give the same values.
// The conversions to and from seconds treat a record as UTC, which keeps daylight saving out of
// time arithmetic, while LocalNow reads the clock in the local zone.
long long ToSeconds(const common::DateTimeRecord& r) {
    std::tm t{};
    t.tm_year = r.year - 1900;
    t.tm_mon = r.month - 1;
    t.tm_mday = r.day;
    t.tm_hour = r.hour;
    t.tm_min = r.minute;
    t.tm_sec = r.second;
    return static_cast<long long>(timegm(&t));
}

// Inverse of ToSeconds: both use the UTC calendar, so a valid record survives the round trip
// whatever zone the machine is in.
common::DateTimeRecord FromSeconds(long long s) {
    std::time_t tt = static_cast<std::time_t>(s);
    std::tm t{};
    gmtime_r(&tt, &t);
    return common::RecordFromTm(t);
}

// Takes the time from platform::GetClock() rather than the system directly, so it follows
// whichever clock is installed there. Passing the result to ToSeconds gives seconds of local wall
// time, not true epoch seconds, unless the zone is UTC.
common::DateTimeRecord LocalNow() {
    std::time_t tt = std::chrono::system_clock::to_time_t(platform::GetClock().WallNow());
    std::tm t{};
    localtime_r(&tt, &t);
    return common::RecordFromTm(t);
}

std::string StampText(const common::DateTimeRecord& r) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", r.year, r.month, r.day, r.hour,
                  r.minute, r.second);
    return buf;
}

}  // namespace detail

namespace {

struct Column {
    const char* format;
    int width;
    double low;
    double high;
};

// The first twelve columns have their own formats; columns 12 to 27 share the last entry.
constexpr Column kColumns[13] = {
    {"%3.0f", 3, -99, 999},        {"%4.1f", 4, -9.9, 99.9},      {"%5.1f", 5, -99.9, 999.9},
    {"%5.1f", 5, -99.9, 999.9},    {"%5.1f", 5, -99.9, 999.9},    {"%3.0f", 3, -99, 999},
    {"%2.0f", 2, -9, 99},          {"%4.2f", 4, 0, 9.99},         {"%+6.0f", 6, -99999, 99999},
    {"%3.0f", 3, -99, 999},        {"%4.1f", 4, -9.9, 99.9},      {"%02.0f", 2, 0, 99},
    {"%+6.0f", 6, -99999, 99999},
};

// Precondition: c is not negative. Every index from 12 up lands on the last entry.
const Column& ColumnOf(int c) { return kColumns[c < 12 ? c : 12]; }

// Returns exactly the column's width, because a reader may find fields by position. Out-of-range
// values are clamped, not widened: 120 in column 1 becomes "99.9", and 1500 in column 8 becomes "
// +1500".
std::string FormatColumn(int c, double v) {
    const Column& col = ColumnOf(c);
    // -32767 marks a missing value and prints as blanks. NaN has to be caught here too, since both
    // range comparisons below would be false for it.
    if (v == -32767.0 || std::isnan(v)) return std::string(static_cast<std::size_t>(col.width), ' ');
    if (v < col.low) v = col.low;
    if (v > col.high) v = col.high;
    char buf[64];
    std::snprintf(buf, sizeof buf, col.format, v);
    std::string s = buf;
    // Rounding at the bounds can still widen a value (999.96 -> "1000.0").
    if (static_cast<int>(s.size()) != col.width) {
        std::snprintf(buf, sizeof buf, col.format, v > 0 ? col.high : col.low);
        s = buf;
    }
    return s;
}

}  // namespace

int ColumnWidth(int column) { return ColumnOf(column).width; }

// values must hold at least channels entries. The stamp takes 19 characters and each column adds a
// comma: 12 channels give 19 + 12 + 46 = 77 characters, and 28 give 19 + 28 + 142 = 189.
std::string FormatTerminalLine(int channels, const common::DateTimeRecord& t, const double* values) {
    std::string line = detail::StampText(t);
    for (int c = 0; c < channels; ++c) {
        line += ',';
        line += FormatColumn(c, values[c]);
    }
    return line;
}

std::string FormatOldTerminalLine(int channels, const common::DateTimeRecord& t, const double* values) {
    int length = 142;
    switch (channels) {
        case 7: length = 51; break;
        case 10: length = 62; break;
        case 15: length = 87; break;
        case 18: length = 102; break;
        // Any other count falls back to 26 channels and 142 characters, so values must then hold
        // 26 entries.
        default: channels = 26; break;
    }
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d", t.year % 100, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string line = stamp;
    // The fields share what the length leaves after the stamp and the commas.
    const int room = length - static_cast<int>(line.size()) - channels;
    for (int c = 0; c < channels; ++c) {
        // The first columns each take one character of the remainder. With 26 channels room is 142
        // - 17 - 26 = 99, so 21 columns are 4 wide and the last 5 are 3 wide.
        const int width = room / channels + (c < room % channels ? 1 : 0);
        double v = values[c];
        // Degrees become one of 16 compass points, numbered from 1: 90 gives 5, and 350 rounds up
        // to 16, which wraps to 1.
        if (c == 0 && v != -32767.0) v = static_cast<int>(v / 22.5 + 0.5) % 16 + 1;
        long long whole = static_cast<long long>(std::llround(v));
        long long limit = 1;
        for (int i = 0; i < width - 1; ++i) limit *= 10;
        // Large values wrap here instead of being clamped as in FormatColumn. One place stays free
        // for the sign: in a width of 4 the limit is 1000, so 1500 prints as 500 and -1500 as
        // -500.
        if (whole >= limit || whole <= -limit) whole %= limit;
        std::string text = std::to_string(whole);
        if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
        line += ',';
        // The missing marker is tested on v because the number in text has already been wrapped.
        line += v == -32767.0 ? std::string(static_cast<std::size_t>(width), ' ') : text;
    }
    return line;
}

// With hourly set, everything that depends on the seconds is left out, so a record's values depend
// on day, hour and minute alone.
void SimulatedValues(const common::DateTimeRecord& t, bool hourly, double out[28]) {
    const double pi = 3.14159265358979323846;
    const double dayPart = (t.hour + t.minute / 60.0) / 24.0;
    const double secondPart = hourly ? 0.0 : t.second / 60.0;
    // Zero at 09:00, highest at 15:00 and lowest at 03:00. The hourly air temperature therefore
    // runs from 2 to 14.
    const double wave = std::sin(2 * pi * (dayPart - 0.375));  // warmest in the afternoon
    const double jitter = hourly ? 0.0 : 0.3 * std::sin(2 * pi * secondPart);
    out[0] = static_cast<int>(t.day * 37 + t.hour * 15 + t.minute + 20 * jitter + 360) % 360;  // wind direction
    out[1] = 3.0 + 2.0 * std::sin(2 * pi * dayPart * 3) + jitter;          // wind speed
    out[2] = 8.0 + 6.0 * wave + jitter;                                    // air temperature
    out[3] = 10.0 + 9.0 * wave + jitter / 2;                               // road temperature
    out[4] = 6.5 + 4.0 * wave;                                             // ground temperature
    out[5] = 65.0 - 20.0 * wave;                                           // humidity
    out[6] = t.hour % 4;                                                   // road state
    out[7] = 1.25 + 0.5 * wave;                                            // meter voltage
    out[8] = 1500.0 + 500.0 * std::cos(2 * pi * dayPart) + 100 * jitter;   // visibility
    out[9] = static_cast<int>(out[0] + 180) % 360;                         // second direction
    out[10] = 4.0 + 1.5 * std::cos(2 * pi * dayPart * 2) + jitter;         // second speed
    out[11] = hourly ? t.hour : t.second;                                  // counter
    // This fills every column from 12 up, and the position columns 17 to 23 are overwritten below,
    // so the loop must come first.
    for (int c = 12; c < 28; ++c) out[c] = (c - 11) * 100 + t.hour * 2 + (hourly ? 0 : t.second % 10);

    // The GPS receiver's columns of a vehicle on the move: speed (0.1 km/h), course (0.1 degree),
    // altitude, then longitude and latitude as degrees x 100 + minutes and seconds x 100, going
    // north-east a little each second of the hour.
    const int elapsed = t.minute * 60 + (hourly ? 0 : t.second);
    out[17] = 400 + static_cast<int>(50 * std::sin(2 * pi * secondPart));
    out[18] = 450 + (hourly ? 0 : t.second % 10);
    out[19] = 60 + elapsed % 5;
    // Splitting one total lets seconds carry into minutes and degrees. At minute 50 the longitude
    // has gained 900 seconds, so 139 degrees 45 minutes 8.10 seconds becomes 140 degrees 0
    // minutes, stored as 14000 and 810.
    auto put = [&](int column, long long hundredthsOfArcSecond) {
        const long long whole = hundredthsOfArcSecond / 100;
        out[column] = static_cast<double>(whole / 3600 * 100 + whole % 3600 / 60);
        out[column + 1] = static_cast<double>(whole % 60 * 100 + hundredthsOfArcSecond % 100);
    };
    put(20, (139LL * 3600 + 45 * 60) * 100 + 810 + elapsed * 30LL);
    put(22, (35LL * 3600 + 41 * 60) * 100 + 2345 + elapsed * 25LL);
}

}  // namespace sim
