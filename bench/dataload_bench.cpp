// Loading one day of per-second records (86,400 lines of 28 channels, CR LF, a CP932 header:
// about 17 MB) into the record table, against only reading the same file's bytes; and the
// post-processing of the loaded day (derived values, KP correction from a marker file).

#include <benchmark/benchmark.h>

#include "bench/dayfile.h"
#include "live/derived.h"
#include "platform/files.h"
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

void BM_PostProcessDayOfSeconds(benchmark::State& state) {
    const DayFile& day = Day();
    if (store::LoadDataFile(day.path, 1) != 0) state.SkipWithError("load failed");
    for (auto _ : state) review::PostProcessData();
    state.SetItemsProcessed(state.iterations() * store::RecordCount());
}
BENCHMARK(BM_PostProcessDayOfSeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
