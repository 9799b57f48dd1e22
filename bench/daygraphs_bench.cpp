// The six-month daily graphs' store filled from six month files of 28 channels (July to
// December: 184 days, 4,416 hourly lines, about 0.9 MB) as the load does it, without its
// window and pause; beside it a plain read of the same six files.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/datetime.h"
#include "platform/files.h"
#include "review/daygraphs.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"

namespace {

struct Months {
    std::string folder;
    std::size_t bytes = 0;

    Months() {
        char name[] = "/tmp/sorvik-daygraphs-bench-XXXXXX";
        folder = std::string(::mkdtemp(name) ? name : "/tmp") + "/";
        for (int m = 7; m <= 12; ++m) {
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
        settings::SiteRecord site = settings::DefaultSiteRecord();
        for (auto& ch : site.channels) ch.convKind = 2;
        site.settings.dataDir = folder;
        settings::PublishSite(site, settings::BuildElementRoles(site));
    }
    std::string File(int m) const {
        char name[16];
        std::snprintf(name, sizeof name, "09%02d.DAT", m);
        return folder + name;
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
