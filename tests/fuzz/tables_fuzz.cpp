// The program directory's table files and the data file rewrite of the heading correction:
// "風向.csv", "視程.csv", the heading correction table, "alm.dat", a condition file ".SST" and a
// data file's text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/conditionfile.h"
#include "live/derived.h"
#include "platform/files.h"
#include "store/dataline.h"
#include "tests/fuzz/fuzzsite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // A condition file for the site code of its first bytes: a status, never a write past the values.
    std::int16_t values[29];
    values[28] = 12345;
    const short r = common::ParseConditionText(text, text.substr(0, size % 7), values, 28);
    Check((r == 0 || r == -1) && values[28] == 12345);

    live::ConversionTables t;
    Check(live::ReadDirectionTable(text, t) <= 91);
    Check(live::ReadVisibilityTable(text, t) <= 1001);
    for (double d : {-725.0, -1.0, 0.0, 45.4, 90.0, 181.0, 359.6, 360.0, 1e300}) {
        (void)live::LookupSinDeg(t, d);
        (void)live::LookupCosDeg(t, d);
        (void)live::LookupVisibility(t, d * 3);
    }
    for (double x : {-3.0, 0.0, 2.0})
        for (double y : {-1.0, 0.0, 5.0}) {
            const int d = live::GetDirectionFromComponents(t, x, y);
            Check(d >= 0 && d <= 360);
        }

    const live::HeadingTable heading = live::ParseHeadingCorrectionTable(text);
    settings::SiteRecord site = fuzzsite::NamedSite();
    const settings::ElementRoles roles = settings::BuildElementRoles(site);
    store::ChannelValues v = store::MissingValues();
    for (int d = 0; d < 360; d += 7) {
        v[15] = live::LookupSinDeg(t, d) * 300 + 1;
        v[16] = live::LookupCosDeg(t, d) * 300 - 1;
        live::CorrectHeadingPair(v, roles, heading, t);
    }

    live::AlarmLimitFields fields{};
    if (live::DecodeAlarmLimits(text, fields)) live::ApplyAlarmLimits(site, fields);

    // The data file rewrite keeps every line that is no record, and all after "END".
    int corrected = 0;
    const std::string out = live::RewriteDataText(text, site, roles, heading, t, &corrected);
    const std::vector<std::string> in = platform::SplitTextLines(text);
    const std::vector<std::string> lines = platform::SplitTextLines(out);
    Check(lines.size() == in.size() || lines.size() == in.size() + 1);
    Check(corrected >= 0 && static_cast<std::size_t>(corrected) <= in.size());
    bool ended = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (ended || !store::IsRecordLine(in[i])) Check(lines[i] == in[i]);
        if (in[i].compare(0, 3, "END") == 0) ended = true;
    }
    Check(ended || lines.back() == "END");
    return 0;
}
