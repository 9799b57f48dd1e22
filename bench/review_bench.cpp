// The review of the benchmarks' day file (86,400 records a second): the time graph of the air
// and road temperatures, the wind pair and the visibility drawn by the view on the frame's
// graph canvas (1016 x 618 pixels), beside the same graphs drawn with every segment; the same
// page printed into a PDF file (its size a counter); and a page change of the data list with
// its paint, beside a QTreeWidget filled with the page's 10,000 rows as items.
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/wiring.h"
#include "bench/dayfile.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "review/datalist.h"
#include "review/datalist_ui.h"
#include "review/datalistmodel.h"
#include "review/graphs.h"
#include "review/plotdecimate.h"
#include "settings/sitefile.h"
#include "store/datafile.h"
#include "store/recordtable.h"

namespace {

// The day loaded once, the site's first graph screen the temperatures, the wind and the
// visibility, the view's drawing wired as the program wires it.
void LoadDay() {
    static bool loaded = [] {
        const benchday::DayFile& day = benchday::Day();
        settings::SiteRecord site = benchday::BenchSite();
        site.settings.graphScreens.screen[0] = {28, 29, 15};
        settings::PublishSite(site, settings::BuildElementRoles(site));
        if (store::LoadDataFile(day.path, 1) != 0) std::abort();
        app::WireMonitor();
        app::WireSiteSettings();
        app::WireReview();
        return true;
    }();
    (void)loaded;
}

// The time graph's display in a view of the frame's graph size.
class GraphView {
public:
    GraphView() {
        LoadDay();
        common::SetDisplay(common::kModeTimeGraph);
        common::Geometry().width = 1028;
        common::Geometry().height = 718;
        view_.resize(1016, 618);
        view_.SetScaleToFitSize(QSize(4896, 2440));
        review::PrepareTimeGraph();
    }
    void Paint() {
        common::RaiseRequest(common::Display().redrawRequest);
        view_.ServeRedrawRequest();
        view_.Invalidate(true);
        view_.PaintPending();
    }
    app::CZelView& view() { return view_; }

private:
    app::CZelView view_;
};

void BM_TimeGraphDay(benchmark::State& state) {
    GraphView g;
    review::SetPlotDecimation(state.range(0) != 0);
    for (auto _ : state) g.Paint();
    review::SetPlotDecimation(true);
    state.counters["records"] = store::RecordCount();
}
BENCHMARK(BM_TimeGraphDay)->ArgName("decimated")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TimeGraphDayPdf(benchmark::State& state) {
    GraphView g;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("graph.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setResolution(600);
    review::SetPlotDecimation(state.range(0) != 0);
    for (auto _ : state) {
        g.view().OnBeginPrinting(printer);
        if (!g.view().RenderPages(printer)) state.SkipWithError("print failed");
        g.view().OnEndPrinting(true);
    }
    review::SetPlotDecimation(true);
    state.counters["bytes"] = static_cast<double>(QFileInfo(pdf).size());
}
BENCHMARK(BM_TimeGraphDayPdf)->ArgName("decimated")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page change of the list: the next page (or back to the first) set and the control painted.
void BM_DataListPageChange(benchmark::State& state) {
    LoadDay();
    QTreeView view;
    view.resize(1016, 420);
    QImage screen(view.size(), QImage::Format_RGB32);
    review::StartDataListPages();
    review::List().listFilled = 0;
    review::FillDataList(&view);
    for (auto _ : state) {
        const int code = review::List().page >= 7 ? review::kPagePrevious : review::kPageNext;
        if (code == review::kPagePrevious) review::List().page = 1;
        review::PageDataList(code);
        review::List().listFilled = 0;
        review::FillDataList(&view);
        view.render(&screen);
    }
    state.counters["rows"] = review::List().pageRows;
}
BENCHMARK(BM_DataListPageChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page as 10,000 items of 29 texts in a QTreeWidget, and its paint.
void BM_DataListPageAsTreeWidgetItems(benchmark::State& state) {
    LoadDay();
    QTreeWidget list;
    list.setUniformRowHeights(true);
    list.setColumnCount(29);
    list.resize(1016, 420);
    QImage screen(list.size(), QImage::Format_RGB32);
    // The texts come from the list's own model, so only the control differs.
    review::DataListModel texts;
    int page = 0;
    for (auto _ : state) {
        list.clear();
        texts.SetPage(page * review::kListPageRows, review::kListPageRows);
        QList<QTreeWidgetItem*> items;
        items.reserve(review::kListPageRows);
        for (int r = 0; r < review::kListPageRows; ++r) {
            auto* item = new QTreeWidgetItem;
            for (int c = 0; c < 29; ++c) item->setText(c, texts.CellText(r, c));
            items.push_back(item);
        }
        list.addTopLevelItems(items);
        list.render(&screen);
        page = (page + 1) % 8;
    }
}
BENCHMARK(BM_DataListPageAsTreeWidgetItems)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
