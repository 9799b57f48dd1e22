// The data-file and month-file readers: a data file's text into the record table (the spacing
// test, headers, "END", pieces of over-long lines), the fast field reader against the plain
// one, hourly lines into a month slot in every channel count, the KP marker file reader, the
// received lines and the weather-mark file. Byte 0 picks the options; the rest is the file's
// text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/formatting.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "store/datafile.h"
#include "store/dataline.h"
#include "store/kpmarkers.h"
#include "store/monthtable.h"
#include "store/receivedlines.h"
#include "store/recordtable.h"
#include "store/valueformat.h"
#include "store/weathermarks.h"
#include "tests/fuzz/fuzzsite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

bool ValidRecordTime(const common::DateTimeRecord& t) { return t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t knobs = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    settings::SiteRecord site = fuzzsite::SiteFromKnobs(knobs, data + 1, size - 1);

    // The record table.
    store::RecordTable table;
    const store::LoadStatus status = store::LoadDataText(text, site, table);
    Check(status == store::LoadStatus::Loaded || status == store::LoadStatus::Failed);
    if (status == store::LoadStatus::Loaded) {
        Check(table.count() >= 2);
        const int tenths = store::SamplingTenths(table);
        Check(tenths >= 1 && tenths <= 10);
    }
    for (const store::DataRecord& r : table.records) Check(ValidRecordTime(r.time));

    // Line by line: pieces, the fast field reader, the number reader.
    store::LinePieces pieces(text);
    const store::RecordParser parser(site);
    std::size_t records = 0;
    for (store::LinePiece p; pieces.Next(p);) {
        Check(p.text.size() <= 255);
        store::ChannelValues fast;
        store::ReadRecordFields(p.text, fast);
        const store::ChannelValues plain = store::ReadDataFileFields(p.text);
        for (std::size_t i = 0; i < fast.size(); ++i) Check(Same(fast[i], plain[i]));
        const std::string_view head = p.text.substr(0, 20);
        Check(Same(store::ParseFieldNumber(head), common::ParseNumber(head)));
        store::DataRecord r;
        if (store::AddRecordLine(p.text, parser, r)) {
            Check(ValidRecordTime(r.time));
            ++records;
        }
    }
    Check(static_cast<std::size_t>(table.count()) <= records);

    // A month slot, with the channel count of the first line or one from the knobs.
    store::MonthSlot slot;
    store::RecordTable monthRecords;
    const store::MonthFillResult fill = store::FillMonthSlot(text, site, slot, &monthRecords, {});
    Check(!fill.cancelled && fill.stored == monthRecords.count());
    int present = 0;
    for (std::int16_t flag : slot.presence) {
        Check(flag == store::kHourPresent || flag == store::kHourAbsent);
        present += flag == store::kHourPresent;
    }
    Check(present <= fill.stored);
    static const int kCounts[] = {7, 10, 12, 15, 18, 26, 28, 0, 1, 27, 29, 64};
    const int channels = kCounts[(knobs >> 5) % (sizeof kCounts / sizeof kCounts[0])];
    store::MonthSlot other;
    int lines = 0;
    for (const std::string& line : platform::SplitTextLines(text)) {
        (void)store::StoreHourlyLine(line, channels, site, other, lines);
        store::ParseHourlyValues(line, knobs % 31, (knobs >> 3) % 24, channels, site, other);
    }
    store::ZeroSmallSnowInSlot(other, knobs % 30, static_cast<std::int16_t>(knobs & 2 ? -1 : 0));

    // The KP marker file.
    store::KpLandmarks marks;
    (void)store::ReadKpMarkerText(text, marks);
    Check(marks.count >= 0 && marks.count <= store::kMaxLandmarks);
    for (int k = 0; k < marks.count; ++k) {
        const std::string& name = marks.marks[static_cast<std::size_t>(k)].name;
        Check(name.size() <= store::kLandmarkNameBytes && platform::Cp932Cut(name, store::kLandmarkNameBytes) == name);
    }

    // The weather-mark file: every mark one a symbol exists for, and the month written back reads
    // as it was.
    const int days = 28 + knobs % 4;
    store::WeatherMarkTable weather;
    (void)store::ParseWeatherMarkText(text, days, weather);
    for (std::int16_t m : weather) Check(m >= store::kNoMark && m < store::kMarkKinds);
    store::WeatherMarkTable again;
    Check(store::ParseWeatherMarkText(store::WeatherMarkText(weather, days), days, again) == 0);
    Check(std::equal(weather.begin(), weather.begin() + days, again.begin()));

    // The received lines come back as written, except the ones too long for the buffer.
    store::RewindLineBuffer();
    const std::vector<std::string> written = platform::SplitTextLines(text);
    for (const std::string& line : written) store::WriteBufferedLine(line);
    store::RewindLineBuffer();
    for (const std::string& line : written) {
        const std::string shown = line.substr(0, line.find('\0'));
        if (shown.empty()) break;  // an empty line reads as the end
        if (shown.size() >= store::kReceivedLineBuffer) continue;
        Check(store::ReadBufferedLine() == shown);
    }
    std::string rest;
    while (!(rest = store::ReadBufferedLine()).empty()) Check(rest.size() < store::kReceivedLineBuffer);
    return 0;
}
