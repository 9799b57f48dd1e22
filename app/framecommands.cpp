#include "app/framecommands.h"

#include <QTreeView>

#include "app/CMainFrame.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "comm/commport.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/CTextEditDlg.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "live/derived.h"
#include "platform/files.h"
#include "platform/hooks.h"
#include "review/dataload.h"
#include "settings/CPasswordDlg.h"
#include "settings/CSecuSet.h"
#include "settings/security.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/recordtable.h"

namespace app {
namespace {

using common::Display;

void Layout(CMainFrame* frame) {
    common::RaiseRequest(Display().relayoutRequest);
    if (frame) frame->ApplyDisplayLayout();
}

bool NothingLoaded() { return store::MonthLineCount() <= 0 && store::RecordCount() <= 0; }

}  // namespace

void OnConnect(CMainFrame* frame) {
    const ShellHooks& h = Hooks();
    platform::CallHook(h.initSecondRecording);
    live::UpdateKpState([](live::KpState& kp) { kp.lastDistance = 0.0; });
    comm::OnConnectCommand();
    platform::CallHook(h.startCameraPreview);
    common::SetDisplay(common::kModeCamera);
    Layout(frame);
}

void OnDisconnect() {
    // A second F4, or the window closing, while this runs finds the link disconnecting.
    if (!comm::MoveLinkStatus(comm::LinkStatus::Connected, comm::LinkStatus::Disconnecting)) return;
    if (comm::SuspendPolling(0) != 0) {
        // Not connected after all (a cancelled reconnect), or the line could not be taken.
        comm::MoveLinkStatus(comm::LinkStatus::Disconnecting, comm::Link().connected.load() == 0
                                                                  ? comm::LinkStatus::Disconnected
                                                                  : comm::LinkStatus::Connected);
        return;
    }
    // While the line is held no poll cycle runs: the per-second file closes with no writer in
    // it, and the fan command has the terminal to itself.
    const ShellHooks& h = Hooks();
    platform::CallHook(h.stopSecondRecording);
    platform::CallHook(h.stopCameraPreview);
    platform::CallHook(h.turnFanOff);
    comm::StopCommunication();
    comm::ResumePolling();
    comm::MoveLinkStatus(comm::LinkStatus::Disconnecting, comm::LinkStatus::Disconnected);
    common::RaiseRequest(Display().redrawRequest);
}

void OnShowDataList(CMainFrame* frame) {
    if (NothingLoaded()) {
        common::err_disp(kNoDataText);
        return;
    }
    const ShellHooks& h = Hooks();
    platform::CallHook(h.startDataListPages);
    common::SetDisplay(common::kModeDataList);
    Layout(frame);
    if (h.fillDataList) h.fillDataList(frame ? frame->dataList() : nullptr);
}

std::string KpMarkerFileName(const std::string& dataPath) {
    if (dataPath.size() < 3) return {};
    const std::string name = dataPath.substr(0, dataPath.size() - 3) + "kp";
    const std::size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (auto found = platform::FindFileNoCase(folder, base)) return *found;
    return name;
}

void OnEditKpCorrection(CMainFrame* frame) {
    const std::string path = store::CurrentDataFilePath();
    if (path.empty()) return;
    const std::string marks = KpMarkerFileName(path);
    if (marks.empty() || common::RunTextEditor(marks) != 0) return;
    // The corrected marks take effect through a new load; a load that failed (or was
    // cancelled) leaves nothing to post-process.
    if (store::LoadDataFile(path, 1) != 0) return;
    review::PostProcessData();
    if (common::AskOkCancel(kRedisplayQuestion) != 0) return;
    OnShowDataList(frame);
}

void OnGpsSimulator() {
    const settings::SystemSettings s = settings::GetSystemSettings();
    if (comm::Link().gpsTestOn.load() != 1 &&
        (s.gpsBaud < 0 || s.gpsBaud >= static_cast<int>(std::size(comm::kBaudTable))))
        common::WriteErrorLog("GPSのボーレート番号が範囲外です: " + std::to_string(s.gpsBaud));
    // The test keeps its own port: switching it off never closes a port the link opened.
    comm::OnGpsSimulatorCommand(s.gpsPort, s.gpsBaud);
}

void OnCorrectHeading() {
    if (review::OpenDataFile() != 0) return;
    live::HeadingTable table;
    if (live::BuildHeadingCorrectionTable(table) != 0) {
        // Without the table every pair would only be turned by 171 degrees.
        common::err_disp("方位センサー補正テーブル　読み取り　エラー");
        return;
    }
    const auto site = settings::CurrentSite();
    const auto tables = live::CurrentConversionTables();
    const int n = store::RecordCount();
    for (int i = 0; i < n; ++i) {
        store::ChannelValues v;
        store::GetRecordValues(i, v);
        live::CorrectHeadingPair(v, site->roles, table, *tables);
        store::SetRecordValues(i, v);
    }
    live::RewriteDataFile(store::CurrentDataFilePath(), table);
}

void OnFileOpen(CMainFrame* frame) {
    common::DisplayState& d = Display();
    if (review::OpenDataFile() == 0) {
        common::RaiseRequest(d.infoBarRequest);
        common::RaiseRequest(d.dataListRequest);
    }
    d.drawRequest.store(common::kDrawFull);
    if (frame && frame->view()) frame->view()->Invalidate(true);
}

void OnUnlockSecurity() {
    settings::SetSecurityReleased(settings::RunPasswordDialog() == 1);
    Display().drawRequest.store(common::kDrawFull);
}

void OnChangePassword() {
    settings::RunPasswordChange();
    Display().drawRequest.store(common::kDrawFull);
}

void OnSecuritySettings() {
    settings::RunSecuritySettings();
    Display().drawRequest.store(common::kDrawFull);
}

void RegisterFrameCommands() {
    CommandTable& t = Commands();
    t.SetHandler(kCmdConnect, [] { OnConnect(CMainFrame::Instance()); });
    t.SetHandler(kCmdDisconnect, [] { OnDisconnect(); });
    t.SetHandler(kCmdShowDataList, [] { OnShowDataList(CMainFrame::Instance()); });
    t.SetHandler(kCmdEditKpCorrection, [] { OnEditKpCorrection(CMainFrame::Instance()); });
    t.SetHandler(kCmdGpsSimulator, [] { OnGpsSimulator(); });
    t.SetHandler(kCmdCorrectHeading, [] { OnCorrectHeading(); });
    t.SetHandler(kCmdFileOpen, [] { OnFileOpen(CMainFrame::Instance()); });
    t.SetHandler(kCmdUnlockSecurity, [] { OnUnlockSecurity(); });
    t.SetHandler(kCmdChangePassword, [] { OnChangePassword(); });
    t.SetHandler(kCmdSecuritySettings, [] { OnSecuritySettings(); });
    t.SetHandler(kCmdUnused, [] {});
}

}  // namespace app
