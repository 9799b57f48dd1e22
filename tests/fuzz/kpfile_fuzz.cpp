// The KP file reader and the condition-file reader: rows and header lines within their limits,
// every value a float the rows can hold, whatever the text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/conditionfile.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "review/kprows.h"
#include "settings/sitefile.h"
#include "tests/fuzz/fuzzsite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool site = [] {
        const settings::SiteRecord rec = fuzzsite::NamedSite();
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
        return true;
    }();
    (void)site;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    review::GraphHeaderLines headers;
    review::KpRows rows;
    review::ParseKpFileText(text, headers, rows);
    Check(rows.count() <= review::kKpRowLimit);
    for (const std::string& line : headers.line) Check(line.size() <= 255);
    // Every row has its time: the reader took no line shorter than it.
    for (const review::KpRow& r : rows.rows) Check(r.time.year >= -999 && r.time.year <= 9999);

    std::int16_t values[28];
    for (int n : {1, 13, 28}) {
        const short r = common::ParseConditionText(text, "SITE01", values, n);
        Check(r == 0 || r == -1);
        (void)common::ParseConditionText(text, "", values, n);
    }
    return 0;
}
