// The gap filling after a recording's stop on a file at the line limit: 31,999 lines of 28
// channels (about 6 MB), every tenth second missing, filled and the file replaced; and the
// same on the text alone, without the file's read, write and flush.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "recording/recording.h"

namespace {

std::string RecordText() {
    std::string text;
    int written = 0;
    for (long long s = 0; written < 31999; ++s) {
        if (s % 10 == 9) continue;  // 10 % of the seconds lost
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "2026/12/19 %02lld:%02lld:%02lld", 10 + s / 3600, s / 60 % 60, s % 60);
        text += stamp;
        for (int c = 0; c < 28; ++c) text += ",  +" + std::to_string(100 + (s + c) % 900);
        text += "\r\n";
        ++written;
    }
    return text;
}

const std::string& Text() {
    static const std::string text = RecordText();
    return text;
}

void BM_FillSecondGapsFile(benchmark::State& state) {
    char folder[] = "/tmp/sorvik-bench-gaps.XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/261219100000.DAT";
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::WriteWholeFile(path, Text());
        state.ResumeTiming();
        if (recording::FillSecondGaps(path, &added) != 0) state.SkipWithError("gap filling failed");
    }
    state.counters["added"] = added;
    std::remove(path.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_FillSecondGapsFile)->Unit(benchmark::kMillisecond);

void BM_FillSecondGapsText(benchmark::State& state) {
    int added = 0;
    for (auto _ : state) {
        auto out = recording::FillSecondGapsText(Text(), &added);
        benchmark::DoNotOptimize(out);
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_FillSecondGapsText)->Unit(benchmark::kMillisecond);

}  // namespace
