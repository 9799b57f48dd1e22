// The monthly merge of one month: the bytes before the first NUL are the existing month file,
// the rest are received lines (one a line). Whatever they hold, a merged month is the rebuilt
// lines and "END", every line with a valid time; an abandoned one has no text. A line the merge
// copies as its own rebuilt form is what rebuilding it gives. Byte 0 picks the site's channel
// map.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "collect/monthmerge.h"
#include "common/datetime.h"
#include "platform/files.h"
#include "store/dataline.h"
#include "tests/fuzz/fuzzsite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
    const settings::SiteRecord site =
        (data[0] & 1) ? fuzzsite::ScrambledSite(data + 1, size - 1) : fuzzsite::NamedSite();
    const std::size_t nul = all.find('\0');
    const std::string_view existing = all.substr(0, nul);
    std::vector<std::string> received;
    if (nul != std::string_view::npos) {
        // As the merge's caller hands them over: midnight as 24:00, only lines with a valid time.
        for (std::string line : platform::SplitTextLines(all.substr(nul + 1))) {
            common::NormalizeMidnightTime(line);
            if (collect::HasValidRecordTime(line)) received.push_back(line);
        }
    }
    for (const int columns : {12, 28}) {
        const store::NamedColumns named = store::RebuildNamedColumns(site, columns);
        for (const std::string& line : platform::SplitTextLines(existing)) {
            if (!store::LineInRebuiltForm(line, columns, named)) continue;
            std::string rebuilt = store::ParseRecord(line, store::DetectChannelCount(line), false, site).text;
            rebuilt.pop_back();  // its "\n"
            Check(rebuilt == line);
        }
    }
    const collect::MonthMergeResult r = collect::MergeMonthText(existing, received, site);
    if (r.status != 0) {
        Check(r.text.empty());
        return 0;
    }
    const std::vector<std::string> lines = platform::SplitTextLines(r.text);
    Check(!lines.empty() && lines.back() == "END");
    Check(r.text.size() >= 5 && r.text.compare(r.text.size() - 5, 5, "END\r\n") == 0);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        Check(collect::HasValidRecordTime(lines[i]));
        Check(lines[i].size() == 77 || lines[i].size() == 189);
    }
    return 0;
}
