// Loading one day of per-second records (86,400 lines of 28 channels, CR LF, a CP932 header:
// about 17 MB) into the record table, against only reading the same file's bytes; and the
// post-processing of the loaded day (derived values, KP correction from a marker file).

#include <benchmark/benchmark.h>

#include "bench/dayfile.h"
#include "live/derived.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "review/dataload.h"
#include "store/datafile.h"
#include "store/largeblock.h"
#include "store/recordtable.h"

namespace {

using benchday::Day;
using benchday::DayFile;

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
