// The six-month daily graphs' store filled from six month files of 28 channels (July to
// December: 184 days, 4,416 hourly lines, about 0.9 MB) as the load does it, without its
// window and pause; beside it a plain read of the same six files.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/monthfiles.h"
#include "common/datetime.h"
#include "platform/files.h"
#include "review/daygraphs.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"

namespace {

struct Months : benchmonths::MonthFiles {
    Months() : MonthFiles("sorvik-daygraphs-bench", 7, 12) {
        settings::SiteRecord site = settings::DefaultSiteRecord();
        for (auto& ch : site.channels) ch.convKind = 2;
        site.settings.dataDir = folder;
        settings::PublishSite(site, settings::BuildElementRoles(site));
    }
};

const Months& TheMonths() {
    static const Months m;
    return m;
}

void BM_LoadDayGraphSixMonths(benchmark::State& state) {
    const Months& m = TheMonths();
    for (auto _ : state) {
        if (review::LoadDayGraphData(m.File(7)) != 1) std::abort();
        benchmark::DoNotOptimize(review::GetDayGraphValue(183, 23, 27));
    }
    state.counters["bytes"] = static_cast<double>(m.bytes);
}
BENCHMARK(BM_LoadDayGraphSixMonths)->Unit(benchmark::kMillisecond);

void BM_ReadSixMonthFilesPlain(benchmark::State& state) {
    const Months& m = TheMonths();
    for (auto _ : state) {
        std::size_t n = 0;
        for (int month = 7; month <= 12; ++month) {
            std::string text;
            platform::ReadWholeFile(m.File(month), text);
            n += text.size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadSixMonthFilesPlain)->Unit(benchmark::kMillisecond);

}  // namespace
