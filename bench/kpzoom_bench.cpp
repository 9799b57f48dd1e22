// The zoom graph and the KP file conversion of the benchmarks' day (86,400 records a second):
// the zoom graph of the road temperature over the whole day on the frame's canvas as the view
// paints it, as a line and as bars, beside the same drawn step by step (a segment or a bar a
// record); and the day converted into a KP file of a row a record, beside only formatting its
// values with snprintf.
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "app/CZelView.h"
#include "app/wiring.h"
#include "bench/dayfile.h"
#include "common/displaystate.h"
#include "review/kpfiles.h"
#include "review/plotdecimate.h"
#include "review/trendgraph.h"
#include "settings/sitefile.h"
#include "store/datafile.h"
#include "store/recordtable.h"

namespace {

constexpr int kRoadTemperature = 14;

void LoadDay() {
    static bool loaded = [] {
        const benchday::DayFile& day = benchday::Day();
        settings::SiteRecord site = benchday::BenchSite();
        site.settings.graphScreens.screen[0] = {kRoadTemperature, -1, -1};
        for (auto& ch : site.channels) ch.format = 3;
        settings::PublishSite(site, settings::BuildElementRoles(site));
        if (store::LoadDataFile(day.path, 1) != 0) std::abort();
        app::WireMonitor();
        app::WireReview();
        return true;
    }();
    (void)loaded;
}

void BM_ZoomGraphDay(benchmark::State& state) {
    LoadDay();
    const bool bars = state.range(0) != 0;
    review::SetPlotDecimation(state.range(1) != 0);
    review::Trend().graphModes[kRoadTemperature] = bars ? 1 : 0;
    common::SetDisplay(common::kModeZoomGraph);
    app::CZelView view;
    view.resize(1016, 618);
    view.SetScaleToFitSize(QSize(624, 312));
    review::Trend().graphSlot = 0;
    for (auto _ : state) {
        review::ResetGraphPeriod();
        review::SetGraphScaleFromChannel();
        common::Display().drawRequest.store(common::kDrawFull);
        view.Invalidate(true);
        view.PaintPending();
    }
    review::SetPlotDecimation(true);
    review::Trend().graphModes[kRoadTemperature] = 0;
    state.counters["records"] = store::RecordCount();
}
BENCHMARK(BM_ZoomGraphDay)
    ->ArgNames({"bars", "decimated"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_KpFileOfTheDay(benchmark::State& state) {
    LoadDay();
    for (auto _ : state) review::ConvertLoadedRecords(1);
    state.counters["rows"] = store::RecordCount();
}
BENCHMARK(BM_KpFileOfTheDay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the day's 28 values a record formatted "%7.2f" into one buffer, nothing else.
void BM_KpFileValuesBySnprintf(benchmark::State& state) {
    LoadDay();
    const store::RecordTable& t = store::CurrentRecordTable();
    char text[64];
    std::size_t total = 0;
    for (auto _ : state) {
        for (const store::DataRecord& r : t.records)
            for (double v : r.values) total += static_cast<std::size_t>(std::snprintf(text, sizeof text, "%7.2f", v));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_KpFileValuesBySnprintf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
