#include "store/liverecord.h"

#include <memory>
#include <mutex>

#include "platform/guarded.h"

namespace store {
namespace {

platform::Guarded<ChannelValues> g_live(MissingValues());

std::mutex g_trendMutex;
TrendRing& Ring() {
    // Kept on the heap: 134 kB is no size for a static initialiser's stack copies.
    static std::unique_ptr<TrendRing> ring = [] {
        auto r = std::make_unique<TrendRing>();
        for (auto& channel : r->values) channel.fill(kMissing);
        return r;
    }();
    return *ring;
}

platform::Guarded<std::string> g_recordTime;

}  // namespace

ChannelValues GetLiveValues() { return g_live.Get(); }

void SetLiveValues(const ChannelValues& values) { g_live.Set(values); }

void SetLiveValuesMissing() { SetLiveValues(MissingValues()); }

void CopyTrendRing(TrendRing& out) {
    std::lock_guard<std::mutex> lock(g_trendMutex);
    out = Ring();
}

void ClearTrendBuffer() {
    std::lock_guard<std::mutex> lock(g_trendMutex);
    for (auto& channel : Ring().values) channel.fill(kMissing);
}

bool PutTrendRecord(const ChannelValues& values, int column) {
    if (column < 0 || column >= kTrendColumns) return false;
    std::lock_guard<std::mutex> lock(g_trendMutex);
    TrendRing& r = Ring();
    r.previousColumn = r.currentColumn;
    r.currentColumn = static_cast<std::int16_t>(column);
    const int previous = r.previousColumn;
    for (int c = 0; c < kChannels; ++c) {
        auto& row = r.values[static_cast<std::size_t>(c)];
        row[static_cast<std::size_t>(column)] = values[static_cast<std::size_t>(c)];
        for (int k = previous + 1; k < column; ++k) row[static_cast<std::size_t>(k)] = row[static_cast<std::size_t>(previous)];
    }
    return true;
}

std::string GetRecordTimeText() { return g_recordTime.Get(); }

void SetRecordTimeText(std::string_view line) { g_recordTime.Set(std::string(line.substr(0, 19))); }

void ResetLiveRecords() {
    SetLiveValuesMissing();
    {
        std::lock_guard<std::mutex> lock(g_trendMutex);
        TrendRing& r = Ring();
        for (auto& channel : r.values) channel.fill(kMissing);
        r.currentColumn = 0;
        r.previousColumn = 0;
    }
    SetRecordTimeText({});
}

}  // namespace store
