// The annual report's computation: twelve month files of 28 channels (744 hourly lines each,
// about 1.7 MB in all) read into the report's own table and reduced to the year's rows and the
// extra tables; beside it a plain read of the same bytes and the twelve month reads alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/monthfiles.h"
#include "common/datetime.h"
#include "platform/files.h"
#include "reports/annual.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/monthtable.h"

namespace {

struct Year : benchmonths::MonthFiles {
    Year() : MonthFiles("sorvik-reports-bench", 1, 12) {
        // Every channel in use, so the extra tables are worked out too.
        settings::SiteRecord site = settings::DefaultSiteRecord();
        for (auto& ch : site.channels) ch.convKind = 2;
        site.settings.directColumns = 1;
        settings::PublishSite(site, settings::BuildElementRoles(site));
    }
};

const Year& TheYear() {
    static const Year y;
    return y;
}

reports::AnnualReport Prepared() {
    reports::AnnualReport r;
    r.state.path = TheYear().File(3);
    r.state.stats = store::StatsSettings::Current();
    const std::int16_t channels[28] = {4, 4, -1, 4, -1, 2, 2, 2, 2, -1, 2, -1, 3, 3, 3, -1, 6, 7, 5, 5, 5, -1, 1, 1, 0, -1, 0, 8};
    for (int c = 0; c < 28; ++c) r.state.channels[static_cast<std::size_t>(c)] = channels[c];
    return r;
}

void BM_ComputeAnnualTable(benchmark::State& state) {
    const Year& y = TheYear();
    for (auto _ : state) {
        reports::AnnualReport r = Prepared();
        reports::ComputeAnnualTable(r);
        benchmark::DoNotOptimize(r.yearMean);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(y.bytes));
}
BENCHMARK(BM_ComputeAnnualTable)->Unit(benchmark::kMillisecond);

void BM_TwelveMonthReads(benchmark::State& state) {
    const Year& y = TheYear();
    reports::ReportMonth month;
    for (auto _ : state) {
        for (int m = 1; m <= 12; ++m) benchmark::DoNotOptimize(reports::ReadReportMonth(y.File(m), month));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(y.bytes));
}
BENCHMARK(BM_TwelveMonthReads)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheSameBytes(benchmark::State& state) {
    const Year& y = TheYear();
    for (auto _ : state) {
        std::size_t n = 0;
        for (int m = 1; m <= 12; ++m) {
            std::string text;
            platform::ReadWholeFile(y.File(m), text);
            n += text.size();
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(y.bytes));
}
BENCHMARK(BM_PlainReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
