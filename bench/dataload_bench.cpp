// Loading one day of per-second records (86,400 lines of 28 channels, CR LF, a CP932 header:
// about 17 MB) into the record table, against only reading the same file's bytes; and the
// post-processing of the loaded day (derived values, KP correction from a marker file).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/datetime.h"
#include "live/derived.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "review/dataload.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/datafile.h"
#include "store/dataline.h"
#include "store/largeblock.h"
#include "store/recordtable.h"

namespace {

settings::SiteRecord BenchSite() {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    for (auto& ch : rec.channels) {
        ch.convKind = 1;  // a x + b
        ch.coefA = 1.0;
        ch.coefB = 0.0;
    }
    rec.channels[12].name = platform::Utf8ToCp932("ＫＰ");
    rec.channels[13].name = platform::Utf8ToCp932("車速度");
    return rec;
}

// The day's file, written once into a folder of its own.
struct DayFile {
    std::string folder;
    std::string path;
    std::size_t bytes = 0;

    DayFile() {
        char name[] = "/tmp/sorvik-bench-XXXXXX";
        folder = ::mkdtemp(name) ? name : "/tmp";
        path = folder + "/090105000000.DAT";
        const settings::SiteRecord site = BenchSite();
        std::string text = platform::Utf8ToCp932("瞬時データ　2009年1月5日") + "\r\n";
        text.reserve(86400 * 192 + 64);
        store::ChannelValues v;
        for (int s = 0; s < 86400; ++s) {
            const common::DateTimeRecord t{2009, 1, 5, static_cast<std::int16_t>(s / 3600),
                                           static_cast<std::int16_t>(s / 60 % 60), static_cast<std::int16_t>(s % 60)};
            for (int c = 0; c < 28; ++c) v[static_cast<std::size_t>(c)] = (s * 7 + c * 13) % 400 / 4.0;
            v[0] = s % 360;                   // a direction
            v[7] = (s % 900) / 100.0;         // the "%4.2f" column
            v[13] = 40 + s % 20;              // vehicle speed
            std::string line = store::BuildRecordText(store::RecordStamp(t), v, 28, site);
            line.back() = '\r';
            text += line;
            text += '\n';
        }
        text += "END\r\n";
        bytes = text.size();
        if (platform::WriteWholeFile(path, text) != 0) std::abort();
        const std::string marker = "視程　OFFSET[mV] =        0\r\n2009/01/05 01:00:00,   10.000\r\n"
                                   "2009/01/05 12:00:00,  300.000,中間点\r\n";
        if (platform::WriteWholeFile(folder + "/090105000000.KP", platform::Utf8ToCp932(marker)) != 0) std::abort();
        settings::PublishSite(site, settings::BuildElementRoles(site));
    }
    ~DayFile() {
        std::remove(path.c_str());
        std::remove((folder + "/090105000000.KP").c_str());
        ::rmdir(folder.c_str());
    }
};

const DayFile& Day() {
    static DayFile day;
    return day;
}

void BM_LoadDayOfSeconds(benchmark::State& state) {
    const DayFile& day = Day();
    for (auto _ : state) {
        if (store::LoadDataFile(day.path, 1) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store::RecordCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.bytes));
    state.counters["records"] = store::RecordCount();
}
BENCHMARK(BM_LoadDayOfSeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes alone, read as the load reads them: into a fresh block sized from the file.
void BM_ReadDayOfSecondsBytes(benchmark::State& state) {
    const DayFile& day = Day();
    for (auto _ : state) {
        store::FileBytes bytes;
        if (!bytes.Read(day.path)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.View().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.bytes));
}
BENCHMARK(BM_ReadDayOfSecondsBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the page cache copied into a buffer that is already there.
void BM_ReadDayOfSecondsBytesIntoWarmBuffer(benchmark::State& state) {
    const DayFile& day = Day();
    std::string text;
    for (auto _ : state) {
        if (!platform::ReadWholeFile(day.path, text)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.bytes));
}
BENCHMARK(BM_ReadDayOfSecondsBytesIntoWarmBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The day's load through RunLoad from the event-loop thread (a worker loads, the window's thread
// waits in the one wait and ends the moment the worker's completion is set), beside the same
// load called directly on this thread: the two stay within a millisecond of each other.
void BM_RunLoadDayFromEventLoop(benchmark::State& state) {
    const DayFile& day = Day();
    const settings::SiteRecord site = BenchSite();
    platform::QtBridge bridge;
    platform::InstallBridge(&bridge);
    for (auto _ : state) {
        store::RecordTable table;
        const store::LoadStatus status = store::RunLoad(
            "bench", [&](const store::LoadControl& c) { return store::LoadRecordFile(day.path, site, table, c); });
        if (status != store::LoadStatus::Loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(table.records.data());
    }
    platform::InstallBridge(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.bytes));
}
BENCHMARK(BM_RunLoadDayFromEventLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDayDirect(benchmark::State& state) {
    const DayFile& day = Day();
    const settings::SiteRecord site = BenchSite();
    for (auto _ : state) {
        store::RecordTable table;
        if (store::LoadRecordFile(day.path, site, table) != store::LoadStatus::Loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(table.records.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.bytes));
}
BENCHMARK(BM_LoadDayDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostProcessDayOfSeconds(benchmark::State& state) {
    const DayFile& day = Day();
    if (store::LoadDataFile(day.path, 1) != 0) state.SkipWithError("load failed");
    for (auto _ : state) review::PostProcessData();
    state.SetItemsProcessed(state.iterations() * store::RecordCount());
}
BENCHMARK(BM_PostProcessDayOfSeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
