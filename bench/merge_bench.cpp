// The monthly merge of a collection: five days of hourly lines (120 lines of 28 channels)
// merged into a month file that holds the first 26 days, so the result is a month of 31 days
// (744 lines, about 141 KB); beside it, a plain read and write of the same bytes, and the same
// read with the merge's durable replace (flushed to disk, then renamed).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "collect/monthmerge.h"
#include "common/datetime.h"
#include "platform/files.h"
#include "settings/siterecord.h"
#include "store/dataline.h"
#include "store/receivedlines.h"

namespace {

std::string TerminalLine(int day, int hour, const settings::SiteRecord& site) {
    common::DateTimeRecord t{2026, 1, static_cast<std::int16_t>(day), static_cast<std::int16_t>(hour), 0, 0};
    store::ChannelValues v;
    for (int c = 0; c < 28; ++c) v[static_cast<std::size_t>(c)] = (day * 24 + hour + c * 7) % 300 / 4.0;
    v[0] = (day * 37 + hour * 15) % 360;
    v[7] = (hour % 9) / 10.0;
    std::string line = store::BuildRecordText(store::RecordStamp(t), v, 28, site);
    line.pop_back();  // the terminal sends no comma after its last column
    return line;
}

struct Month {
    std::string folder;
    std::string path;
    std::string existing;  // the month file before the merge: days 1..26
    std::vector<std::string> received;  // days 27..31
    settings::SiteRecord site = settings::DefaultSiteRecord();

    Month() {
        char name[] = "/tmp/sorvik-merge-bench-XXXXXX";
        folder = std::string(::mkdtemp(name) ? name : "/tmp") + "/";
        path = folder + "2601.DAT";
        for (int day = 1; day <= 26; ++day)
            for (int hour = 1; hour <= 24; ++hour) {
                std::string text = store::ParseRecord(TerminalLine(day, hour, site), 28, true, site).text;
                text.back() = '\r';
                existing += text + "\n";
            }
        existing += "END\r\n";
        for (int day = 27; day <= 31; ++day)
            for (int hour = 1; hour <= 24; ++hour) received.push_back(TerminalLine(day, hour, site));
    }
    // The month file as it was before the merge, rewritten in place: the set-up makes no new
    // file, so what the file system does for one does not fall into the next measurement.
    void Reset() const {
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(existing.data(), 1, existing.size(), f);
            std::fclose(f);
        }
        store::RewindLineBuffer();
        for (const std::string& l : received) store::WriteBufferedLine(l);
        store::WriteBufferedLine("END");
    }
};

const Month& TheMonth() {
    static const Month m;
    return m;
}

// What the merge writes: the same number of bytes.
std::string MergedBytes() {
    const Month& m = TheMonth();
    m.Reset();
    collect::StoreReceivedDataInto(m.folder, m.site);
    std::string bytes;
    platform::ReadWholeFile(m.path, bytes);
    return bytes;
}

void BM_MergeFiveDaysIntoMonth(benchmark::State& state) {
    const Month& m = TheMonth();
    for (auto _ : state) {
        state.PauseTiming();
        m.Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(collect::StoreReceivedDataInto(m.folder, m.site));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(MergedBytes().size()));
}

// The merge's own work on the month in memory: reading, ordering and rebuilding every line.
void BM_MergeMonthTextInMemory(benchmark::State& state) {
    const Month& m = TheMonth();
    for (auto _ : state) benchmark::DoNotOptimize(collect::MergeMonthText(m.existing, m.received, m.site));
}

void BM_PlainReadWriteSameBytes(benchmark::State& state) {
    const Month& m = TheMonth();
    platform::WriteWholeFile(m.path, MergedBytes());
    const std::string copy = m.folder + "copy.DAT";
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes;
        platform::ReadWholeFile(m.path, bytes);
        std::FILE* f = std::fopen(copy.c_str(), "wb");
        if (!f) state.SkipWithError("cannot write");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        size = bytes.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_ReadAndDurableReplaceSameBytes(benchmark::State& state) {
    const Month& m = TheMonth();
    platform::WriteWholeFile(m.path, MergedBytes());
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes;
        platform::ReadWholeFile(m.path, bytes);
        benchmark::DoNotOptimize(collect::ReplaceMonthFile(m.folder, m.path, bytes));
        size = bytes.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

BENCHMARK(BM_MergeFiveDaysIntoMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeMonthTextInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReadWriteSameBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndDurableReplaceSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
