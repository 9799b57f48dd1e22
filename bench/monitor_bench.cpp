// The monitor in the view, as the program paints it: the values-only repaint once a second
// after a record (digits, compass letters, arrows, the rose, the newest trend segment and its
// cursor) and, for comparison, the full drawing of a page. The view's canvas has the frame's
// default size (1016 x 508 pixels for 624 x 312 units), so every call takes the scaled paths
// of the program. Each iteration is one second of new values.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

#include "app/CZelView.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "live/derived.h"
#include "monitor/monitorstate.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/liverecord.h"

namespace {

class MonitorScreen {
public:
    explicit MonitorScreen(int page) {
        common::SetProgramDir(dir_.path().toStdString());
        const settings::SiteRecord rec = settings::DefaultSiteRecord();
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
        live::ConversionTables t;
        for (int d = 0; d <= 90; ++d) t.sine[static_cast<std::size_t>(d)] = std::sin(d * 3.14159265358979 / 180);
        live::PublishConversionTables(t);
        app::WireMonitor();
        monitor::ResetMonitor();
        monitor::LoadMonitorSettings();
        for (int i = 0; i < page; ++i) monitor::ChangeMonitorPage(monitor::kPageForward);
        store::ResetLiveRecords();
        for (int s = 0; s < 300; ++s) Record();
        view_.resize(1016, 508);
        common::SetDisplay(common::kModeMonitor);
        Paint(true);
    }

    // The next second's record: every channel moves, the direction channels turn.
    void Record() {
        ++second_;
        store::ChannelValues v;
        for (int c = 0; c < store::kChannels; ++c) v[static_cast<std::size_t>(c)] = std::fmod(3.7 * c + 0.9 * second_, 60.0);
        v[0] = v[9] = std::fmod(7.0 * second_, 360.0);
        store::SetLiveValues(v);
        store::PutTrendRecord(v, second_ % store::kTrendColumns);
    }
    // The view's timer after a redraw request.
    void Paint(bool erase) {
        common::RaiseRequest(common::Display().redrawRequest);
        view_.ServeRedrawRequest();
        if (erase) view_.Invalidate(true);
        view_.PaintPending();
    }

private:
    QTemporaryDir dir_;
    app::CZelView view_;
    int second_ = 0;
};

// page: 0 the rose page, 1 ten value panels with a direction, 3 the trend page, 4 the grid.
void BM_MonitorValuesOnly(benchmark::State& state) {
    MonitorScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        screen.Record();
        common::StepToMonitorValues();
        screen.Paint(false);
    }
}
BENCHMARK(BM_MonitorValuesOnly)->ArgName("page")->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MonitorFullPage(benchmark::State& state) {
    MonitorScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        screen.Record();
        screen.Paint(false);
    }
}
BENCHMARK(BM_MonitorFullPage)->ArgName("page")->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
