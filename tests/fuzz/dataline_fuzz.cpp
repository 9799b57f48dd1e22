// The data line parser and everything a terminal reply goes through: channel counts, fields,
// the old form, the rebuilt columns, the conversions, the derived values and the record
// application. Byte 0 picks the options; the rest is the line.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/displaystate.h"
#include "common/formatting.h"
#include "live/derived.h"
#include "live/recordapply.h"
#include "settings/sitefile.h"
#include "store/conversions.h"
#include "store/dataline.h"
#include "store/valueformat.h"
#include "tests/fuzz/fuzzsite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void ExerciseValues(const store::ChannelValues& v, const settings::SiteRecord& site) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        settings::ChannelRecord ch = site.channels[i];
        for (int format = 0; format <= 9; ++format) {
            ch.format = static_cast<std::int16_t>(format);
            Check(store::FormatChannelValue(v[i], ch).size() == 7);
        }
        for (int kind = 0; kind <= 10; ++kind) {
            ch.convKind = static_cast<std::int16_t>(kind);
            (void)store::ConvertChannelValueToRaw(ch, store::ConvertChannelValue(ch, v[i]));
        }
        if (std::isfinite(v[i]) && std::fabs(v[i]) <= FLT_MAX) {
            const std::string column = store::FormatHourlyColumn(static_cast<float>(v[i]), static_cast<int>(i));
            Check(column.back() == ',' && column.size() == store::FormatHourlyColumn(0.0f, static_cast<int>(i)).size());
        }
        (void)common::DegreesToDirectionCode(v[i]);
        (void)store::DirectionCodeToDegrees(v[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t knobs = data[0];
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);

    settings::SiteRecord site = fuzzsite::SiteFromKnobs(knobs, data + 1, size - 1);
    site.settings.kpDirection = static_cast<std::int16_t>((knobs >> 5) & 1);
    const bool map = (knobs & 2) != 0;

    int channels = 0;
    if (store::DetectChannelCountExact(line, channels) != 0) Check(channels == 12);
    if (knobs & 4) channels = store::DetectChannelCount(line);
    if (knobs & 8) channels = static_cast<int>(knobs >> 4) * 3 - 5;  // counts no line has

    const store::ParsedRecord r = store::ParseRecord(line, channels, map, site);
    if (r.ok) {
        Check(r.fieldCount == 12 || r.fieldCount == 28);
        Check(r.text.size() == (r.fieldCount == 12 ? store::kRebuiltLength12 : store::kRebuiltLength28));
        Check(r.text.back() == '\n');
        Check(r.trendColumn >= -1 && r.trendColumn < store::kTrendColumns);
        // A rebuilt line read back in its own order rebuilds to itself.
        settings::SiteRecord direct = site;
        direct.settings.directColumns = 1;
        const std::string_view body(r.text.data(), r.text.size() - 1);
        const store::ParsedRecord again = store::ParseRecord(body, r.fieldCount, false, direct);
        Check(again.ok && again.text == r.text);
        ExerciseValues(r.values, site);
    }
    (void)store::TrendColumnOf(line);
    (void)common::ParseNumber(line);
    (void)store::ParseWindDirectionName(line);
    (void)store::IsRecordLine(line);
    const auto spans = store::DataFileFieldSpans(line);
    for (const store::FieldSpan& s : spans)
        if (s.begin != std::string_view::npos) Check(s.begin <= s.end && s.end <= line.size());
    ExerciseValues(store::ReadDataFileFields(line), site);
    Check(store::BuildRecordText(line, store::SplitRecordFields(line), 28, site).size() == store::kRebuiltLength28);

    // The whole path of a reply.
    static const bool once = [] {
        common::SetDisplay(common::kModeCamera);
        live::ConversionTables t;
        for (int d = 0; d <= 90; ++d) t.sine[d] = d / 90.0, t.tangent[d] = d;
        live::PublishConversionTables(t);
        return true;
    }();
    (void)once;
    settings::PublishSite(site, settings::BuildElementRoles(site));
    const int applied = live::ApplyRecord(line);
    Check(applied == live::kApplied || applied == live::kNothingToApply || applied == live::kNoRecord);
    return 0;
}
