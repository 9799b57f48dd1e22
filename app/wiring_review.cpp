// The review in the shell: the data list's hooks (F10 and its pages, the column widths, the
// print set-up and print pages), the KP files' commands (32835, 32836, 32837), the time, KP and
// zoom graphs' commands (32801, 32838, 32855, 32803), their screen and print drawers, screen and
// slot pages and right-click dialogs, the view's zoom band and graph cursor, the graph modes
// and condition files the settings ask for, and the reset of the list before a data file is
// opened.
#include <QTreeView>

#include "app/CMainFrame.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/framecommands.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/messages.h"
#include "common/report.h"
#include "review/datalist.h"
#include "review/CDlgGrpBase.h"
#include "review/datalist_ui.h"
#include "review/graphcursor.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "review/kpfiles_ui.h"
#include "review/kprows.h"
#include "review/trendgraph.h"
#include "settings/hooks.h"
#include "store/datafile.h"
#include "store/recordtable.h"

namespace app {
namespace {

using common::Display;

CZelView* View() {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->view() : nullptr;
}

// A graph display: the graphs' logical size, the scale back on leaving, one page to print.
void ShowGraph(int mode) {
    common::SetDisplay(mode);
    if (CZelView* v = View()) v->SetScaleToFitSize(QSize(4896, 2440));
    Display().scaleResetPending = 1;
    if (mode == common::kModeTimeGraph)
        review::PrepareTimeGraph();
    else
        review::PrepareKpGraph();
    common::Report().pageCount = 1;
    common::RaiseRequest(Display().relayoutRequest);
    if (CMainFrame* frame = CMainFrame::Instance()) frame->ApplyDisplayLayout();
}

// The graph is drawn after the frame's relayout raises the redraw request.
void EndGraphCommand(std::int16_t drawRequest) {
    Display().drawRequest.store(drawRequest);
    if (CZelView* v = View()) v->Invalidate(true);
}

// The time graph and the KP graph of the data file read the record table: a month table on its
// own has no records to place.
bool RecordsLoaded() {
    if (store::RecordCount() > 0) return true;
    common::err_disp(kNoDataText);
    return false;
}

void OnGraphThreeElements() {
    if (RecordsLoaded()) ShowGraph(common::kModeTimeGraph);
    EndGraphCommand(common::kDrawNothing);
}

void OnGraphKpFile() {
    if (review::CurrentKpRows().count() <= 0) {
        common::err_disp(kNoDataText);
    } else {
        review::Graph().kpFileSource = 1;
        ShowGraph(common::kModeKpGraph);
    }
    EndGraphCommand(common::kDrawNothing);
}

void OnGraphKpAxis() {
    if (RecordsLoaded()) {
        review::Graph().kpFileSource = 0;
        ShowGraph(common::kModeKpGraph);
    }
    EndGraphCommand(common::kDrawFull);
}

void OnGraphZoom() {
    if (RecordsLoaded()) {
        common::SetDisplay(common::kModeZoomGraph);
        review::ResetGraphPeriod();
        review::SelectNextGraphElement();
        review::SetGraphScaleFromChannel();
        common::Report().pageCount = 1;
        common::RaiseRequest(Display().relayoutRequest);
        if (CMainFrame* frame = CMainFrame::Instance()) frame->ApplyDisplayLayout();
        // Coming from the time or KP graph the first paint only restores the view's scale:
        // the view's next tick draws the graph.
        common::RaiseRequest(Display().redrawRequest);
    }
    EndGraphCommand(common::kDrawFull);
}

// The conversion loads the chosen data file first: the list and the information bar follow it,
// as after the file-open command.
void OnConvertKpFile() {
    review::RunConvertToKpFiles();
    common::RaiseRequest(Display().infoBarRequest);
    common::RaiseRequest(Display().dataListRequest);
    EndGraphCommand(common::kDrawFull);
}

void OnShowKpData() {
    if (review::CurrentKpRows().count() <= 0) {
        common::err_disp(kNoDataText);
        return;
    }
    common::SetDisplay(common::kModeDataList);
    common::RaiseRequest(Display().relayoutRequest);
    CMainFrame* frame = CMainFrame::Instance();
    if (frame) frame->ApplyDisplayLayout();
    review::FillKpDataList(frame ? frame->dataList() : nullptr);
}

// The slot graphs page through the graph screen table's slots.
void ChangeSlotPage(int code) {
    review::MoveGraphChannelSlot(code);
    review::SelectNextGraphElement();
    review::SetGraphScaleFromChannel();
    Display().drawRequest.store(common::kDrawFull);
    common::RaiseRequest(Display().redrawRequest);
}

void ChangeListPage(int code) {
    if (review::PageDataList(code) != 0) return;
    review::List().listFilled = 0;
    CMainFrame* frame = CMainFrame::Instance();
    review::FillDataList(frame ? frame->dataList() : nullptr);
}

void ChangeGraphPage(int code) {
    if (review::ChangeGraphScreen(code) != 0) return;
    Display().drawRequest.store(common::kDrawFull);
    if (CZelView* v = View()) v->Invalidate(true);
    common::RaiseRequest(Display().redrawRequest);
}

}  // namespace

void WireReview() {
    SetViewCreationStep("ResetDataList", [] { review::ResetDataList(); });
    store::DataFileHooks dh = store::GetDataFileHooks();
    dh.clearDataList = [] {
        review::ResetDataList();
        review::List().listFilled = 0;
    };
    store::SetDataFileHooks(dh);
    SetViewCreationStep("LoadGraphModes", [] { review::LoadGraphModes(); });
    settings::SettingsHooks sh = settings::Hooks();
    sh.loadGraphModes = [] { review::LoadGraphModes(); };
    sh.resetGraphPeriod = [] { review::ResetGraphPeriod(); };
    sh.setGraphScaleFromChannel = [] { review::SetGraphScaleFromChannel(); };
    settings::SetSettingsHooks(sh);

    ShellHooks& h = EditHooks();
    h.startDataListPages = [] { review::StartDataListPages(); };
    h.fillDataList = [](QTreeView* list) { review::FillDataList(list); };
    h.dataListColumnChars = [](int column) { return review::DataListColumnChars(column); };
    h.editDataListRow = [](QTreeView*, int row) { review::EditDataListRow(row); };
    h.setupDataListPrint = [] { return review::RunSetupDataListPrint(); };
    h.printDrawers[common::kModeDataList] = [](common::DeviceContext&) { review::PrintDataListPage(); };

    h.screenDrawers[common::kModeTimeGraph] = [](common::DeviceContext&) { review::DrawTimeGraphs(); };
    h.screenDrawers[common::kModeKpGraph] = [](common::DeviceContext&) { review::DrawKpGraphs(); };
    h.printDrawers[common::kModeTimeGraph] = [](common::DeviceContext&) {
        review::DrawPrintHeaderLines();
        review::DrawTimeGraphs();
        review::DrawPrintFooterLines();
    };
    h.printDrawers[common::kModeKpGraph] = [](common::DeviceContext&) {
        review::DrawPrintHeaderLines();
        review::DrawKpGraphs();
        review::DrawPrintFooterLines();
    };
    h.requestDrawers[common::kDrawBeginBand] = [](common::DeviceContext&, int x, int y) {
        CZelView::BeginRubberBand(x, y);
    };
    h.requestDrawers[common::kDrawDragBand] = [](common::DeviceContext&, int x, int y) {
        CZelView::DragRubberBand(x, y);
    };
    h.screenDrawers[common::kModeZoomGraph] = [](common::DeviceContext&) {
        review::DrawChannelGraph(review::Trend().graphSlot);
    };
    h.requestDrawers[common::kDrawGraphCursor] = [](common::DeviceContext&, int x, int y) {
        review::PlaceGraphCursor(x, y);
    };
    h.hideGraphCursor = [] { review::HideGraphCursor(); };
    h.graphSettingsDialogs[common::kModeTimeGraph] = [] { return review::RunGraphSettingsDialog(false); };
    h.graphSettingsDialogs[common::kModeKpGraph] = [] { return review::RunGraphSettingsDialog(true); };
    h.pageChangers[common::kModeZoomGraph] = ChangeSlotPage;
    h.pageChangers[common::kModeDailyMeanGraph] = ChangeSlotPage;
    h.pageChangers[common::kModeDayConversionGraph] = ChangeSlotPage;
    h.pageChangers[common::kModeDataList] = ChangeListPage;
    h.pageChangers[common::kModeTimeGraph] = ChangeGraphPage;
    h.pageChangers[common::kModeKpGraph] = ChangeGraphPage;

    CommandTable& t = Commands();
    t.SetHandler(kCmdGraphThreeElements, OnGraphThreeElements);
    t.SetHandler(kCmdGraphKpFile, OnGraphKpFile);
    t.SetHandler(kCmdGraphKpAxis, OnGraphKpAxis);
    t.SetHandler(kCmdGraphZoom, OnGraphZoom);
    t.SetHandler(kCmdConvertKpFile, OnConvertKpFile);
    t.SetHandler(kCmdSelectKpFile, [] { review::RunLoadKpFile(); });
    t.SetHandler(kCmdShowKpData, OnShowKpData);
}

}  // namespace app
