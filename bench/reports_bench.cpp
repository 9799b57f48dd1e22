// The annual report's computation: twelve month files of 28 channels (744 hourly lines each,
// about 1.7 MB in all) read into the report's own table and reduced to the year's rows and the
// extra tables; beside it a plain read of the same bytes and the twelve month reads alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/datetime.h"
#include "platform/files.h"
#include "reports/annual.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/monthtable.h"

namespace {

struct Year {
    std::string folder;
    std::size_t bytes = 0;

    Year() {
        char name[] = "/tmp/sorvik-reports-bench-XXXXXX";
        folder = std::string(::mkdtemp(name) ? name : "/tmp") + "/";
        for (int m = 1; m <= 12; ++m) {
            common::DateTimeRecord r{9, static_cast<std::int16_t>(m), 1, 0, 0, 0};
            std::string text;
            for (int d = 1; d <= common::GetDaysInMonth(r); ++d)
                for (int h = 1; h <= 24; ++h) {
                    char line[64];
                    std::snprintf(line, sizeof line, "2009/%02d/%02d %02d:00:00", m, d, h);
                    std::string l = line;
                    for (int c = 0; c < 28; ++c) {
                        char field[16];
                        const double v = c == 0 ? (d * 37 + h * 15) % 360 : ((d * 24 + h) * (c + 3) % 400) / 10.0;
                        std::snprintf(field, sizeof field, ",%6.1f", v);
                        l += field;
                    }
                    text += l + ",\r\n";
                }
            platform::WriteWholeFile(File(m), text);
            bytes += text.size();
        }
        // Every channel in use, so the extra tables are worked out too.
        settings::SiteRecord site = settings::DefaultSiteRecord();
        for (auto& ch : site.channels) ch.convKind = 2;
        site.settings.directColumns = 1;
        settings::PublishSite(site, settings::BuildElementRoles(site));
    }
    std::string File(int m) const {
        char name[16];
        std::snprintf(name, sizeof name, "09%02d.DAT", m);
        return folder + name;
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
