#include "app/wiring.h"

#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "comm/derived.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "comm/poll.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/messages.h"
#include "monitor/monitorpages.h"
#include "monitor/monitorstate.h"
#include "platform/hooks.h"
#include "settings/commands.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"
#include "store/liverecord.h"

namespace app {
namespace {

// The link takes the current site's line and the system's ports at every connect, so an edit
// of either is in force for the next call.
comm::LinkConfig LinkConfigFromSettings() {
    comm::LinkConfig c;
    auto site = settings::CurrentSite();
    const settings::SystemSettings sys = settings::GetSystemSettings();
    c.connectionType = site->record.header.connectionType;
    c.telephone = site->record.header.telephone;
    c.loggerBaudIndex = site->record.settings.loggerBaud;
    c.loggerPort = sys.loggerPort;
    c.gpsPort = sys.gpsPort;
    c.gpsBaudIndex = sys.gpsBaud;
    return c;
}

// The link commands read the link's status, not its flags: a connect or disconnect that is
// still running enables none of them.
bool LinkIs(comm::LinkStatus s) { return comm::GetLinkStatus() == s; }

bool Playback() { return platform::CallHookOr(false, Hooks().playbackActive); }

// A command's security gate; with no security area nothing is locked.
bool Gate(const char* flag) { return platform::CallHookOr(true, Hooks().checkSecurity, flag); }

// The page commands in the monitor display; on a change the frame lays out and draws again.
void ChangeMonitorDisplayPage(int code) {
    common::RefreshWithDummyDialog();
    common::DisplayState& d = common::Display();
    const int mode = d.displayMode.load();
    if (mode != common::kModeMonitor && mode != common::kModeMonitorValues) return;
    if (monitor::ChangeMonitorPage(code) != 0) return;
    // Another page: nothing of the old one may stay under the new page's values.
    common::RaiseRequest(d.eraseRequest);
    common::RaiseRequest(d.redrawRequest);
    common::RaiseRequest(d.relayoutRequest);
    if (CZelApp* app = CZelApp::Instance(); app && app->frame()) app->frame()->ApplyDisplayLayout();
}

}  // namespace

void WireMonitor() {
    SetViewCreationStep("LoadMonitorSettings", [] { monitor::LoadMonitorSettings(); });
    SetViewCreationStep("ClearTrendBuffer", [] { store::ClearTrendBuffer(); });
    // Every site load brings the alarm limits of "alm.dat" that the panels' frames show.
    settings::SettingsHooks sh = settings::Hooks();
    sh.loadAlarmLimits = [] { comm::LoadAlarmLimits(); };
    settings::SetSettingsHooks(sh);

    ShellHooks& h = EditHooks();
    h.gfxInit = common::GfxInit;
    h.gfxEnd = common::GfxEnd;
    h.setPaletteColor = common::GfxSetPaletteColor;
    h.monitorPage = monitor::CurrentMonitorPage;
    h.drawMonitorPage = monitor::DrawMonitorPage;
    h.updateMonitorPage = monitor::UpdateMonitorPage;

    CommandTable& t = Commands();
    t.SetHandler(kCmdNextPage, [] { ChangeMonitorDisplayPage(monitor::kPageForward); }, [] { return !Playback(); });
    t.SetHandler(kCmdPrevPage, [] { ChangeMonitorDisplayPage(monitor::kPageBack); }, [] { return !Playback(); });
}

void WireAreas() {
    WireMonitor();
    WireAutoCollection();
    WireTerminal();
    SetViewCreationStep("LoadSiteList", [] { settings::LoadSiteList(); });
    SetViewCreationStep("SetDefaultSiteSettings", [] { settings::SetDefaultSiteSettings(); });
    SetViewCreationStep("LoadSystemSettings", [] { settings::LoadSystemSettings(); });
    SetViewCreationStep("LoadSiteFile", [] { settings::LoadSiteFile(); });
    SetViewCreationStep("LoadConversionTables", [] { comm::LoadConversionTables(); });

    ShellHooks& h = EditHooks();
    h.readVersionFile = [] { settings::ReadVersionFile(); };
    h.versionText = [] { return settings::VersionText(); };
    h.printerDpi = [] { return static_cast<int>(settings::GetSystemSettings().printerDpi); };
    h.printScaleAlt = [] { return static_cast<int>(settings::GetSystemSettings().printScaleAlt); };
    h.monthMode = [] { return static_cast<int>(settings::GetSystemSettings().monthMode); };
    h.dataDirectory = [] { return settings::DataDirectoryPath(settings::CurrentSite()->record); };
    h.sendGpsTestSentence = [] { comm::SendGpsTestSentence(common::CurrentTime()); };
    h.startPollThread = [] { comm::StartPollThread(); };

    settings::SettingsHooks sh = settings::Hooks();
    sh.requestInfoBarRefresh = [] { common::RaiseRequest(common::Display().infoBarRequest); };
    sh.requestFullRedraw = [] { common::RaiseRequest(common::Display().redrawRequest); };
    sh.loadAlarmLimits = [] { comm::LoadAlarmLimits(); };
    settings::SetSettingsHooks(sh);

    comm::LinkHooks lh;
    lh.config = LinkConfigFromSettings;
    lh.clearTrend = [] { store::ClearTrendBuffer(); };
    lh.continuousOutput = [] { comm::ContinuousThreadProc(); };
    comm::SetLinkHooks(lh);

    CommandTable& t = Commands();
    h.linkBusy = [] { return comm::LinkBusy(); };
    t.SetHandler(kCmdConnect, [] { comm::OnConnectCommand(); },
                 [] { return Gate("connect") && LinkIs(comm::LinkStatus::Disconnected) && !Playback(); });
    t.SetHandler(kCmdDisconnect, [] { comm::OnDisconnectCommand(); },
                 [] { return Gate("connect") && LinkIs(comm::LinkStatus::Connected); });
    // The site's line is what a connect uses: it changes only while no link stands or starts.
    t.SetHandler(kCmdSiteSelect, [] {
                     if (LinkIs(comm::LinkStatus::Disconnected)) settings::OnSiteSelectCommand();
                 },
                 [] { return Gate("siteSelect") && LinkIs(comm::LinkStatus::Disconnected) && !Playback(); });
    t.SetHandler(kCmdSystemSettings, [] { settings::OnSystemSettingsCommand(); },
                 [] { return Gate("systemSettings"); });
}

}  // namespace app
