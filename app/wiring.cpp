#include "app/wiring.h"

#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/messages.h"
#include "live/derived.h"
#include "live/poll.h"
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
    // One copy, so the two ports and the GPS baud index come from the same state of the settings.
    const settings::SystemSettings sys = settings::GetSystemSettings();
    c.connectionType = site->record.header.connectionType;
    c.telephone = site->record.header.telephone;
    c.loggerBaudIndex = site->record.settings.loggerBaud;
    c.loggerPort = sys.loggerPort;
    c.gpsPort = sys.gpsPort;
    c.gpsBaudIndex = sys.gpsBaud;
    return c;
}

// The page commands: the monitor's pages here, the other displays' through their page hooks.
// On a monitor page change the frame lays out and draws again.
void ChangeDisplayPage(int code) {
    common::RefreshWithDummyDialog();
    common::DisplayState& d = common::Display();
    const int mode = d.displayMode.load();
    if (mode != common::kModeMonitor && mode != common::kModeMonitorValues) {
        const auto& changers = Hooks().pageChangers;
        auto it = changers.find(mode);
        if (it != changers.end() && it->second) it->second(code);
        return;
    }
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
    sh.loadAlarmLimits = [] { live::LoadAlarmLimits(); };
    settings::SetSettingsHooks(sh);

    ShellHooks& h = EditHooks();
    h.gfxInit = common::GfxInit;
    h.gfxEnd = common::GfxEnd;
    h.setPaletteColor = common::GfxSetPaletteColor;
    h.monitorPage = monitor::CurrentMonitorPage;
    h.drawMonitorPage = monitor::DrawMonitorPage;
    h.updateMonitorPage = monitor::UpdateMonitorPage;

    CommandTable& t = Commands();
    t.SetHandler(kCmdNextPage, [] { ChangeDisplayPage(monitor::kPageForward); });
    t.SetHandler(kCmdPrevPage, [] { ChangeDisplayPage(monitor::kPageBack); });
}

void WireAreas() {
    WireMonitor();
    WireSiteSettings();
    WireAutoCollection();
    WireTerminal();
    WireRecording();
    WireCamera();
    WireReview();
    WireWeatherMarks();
    WireReports();
    SetViewCreationStep("LoadSiteList", [] { settings::LoadSiteList(); });
    SetViewCreationStep("SetDefaultSiteSettings", [] { settings::SetDefaultSiteSettings(); });
    SetViewCreationStep("LoadSystemSettings", [] { settings::LoadSystemSettings(); });
    SetViewCreationStep("LoadSiteFile", [] { settings::LoadSiteFile(); });
    SetViewCreationStep("LoadConversionTables", [] { live::LoadConversionTables(); });

    ShellHooks& h = EditHooks();
    h.readVersionFile = [] { settings::ReadVersionFile(); };
    h.versionText = [] { return settings::VersionText(); };
    h.printerDpi = [] { return static_cast<int>(settings::GetSystemSettings().printerDpi); };
    h.printScaleAlt = [] { return static_cast<int>(settings::GetSystemSettings().printScaleAlt); };
    h.monthMode = [] { return static_cast<int>(settings::GetSystemSettings().monthMode); };
    h.dataDirectory = [] { return settings::DataDirectoryPath(settings::CurrentSite()->record); };
    h.sendGpsTestSentence = [] { comm::SendGpsTestSentence(common::CurrentTime()); };
    h.startPollThread = [] { live::StartPollThread(); };

    settings::SettingsHooks sh = settings::Hooks();
    sh.requestInfoBarRefresh = [] { common::RaiseRequest(common::Display().infoBarRequest); };
    sh.requestFullRedraw = [] { common::RaiseRequest(common::Display().redrawRequest); };
    sh.loadAlarmLimits = [] { live::LoadAlarmLimits(); };
    settings::SetSettingsHooks(sh);

    comm::LinkHooks lh;
    lh.config = LinkConfigFromSettings;
    lh.clearTrend = [] { store::ClearTrendBuffer(); };
    lh.continuousOutput = [] { live::ContinuousThreadProc(); };
    comm::SetLinkHooks(lh);

    h.linkBusy = [] { return comm::LinkBusy(); };
    CommandTable& t = Commands();
    // The site's line is what a connect uses: it changes only while no link stands or starts.
    t.SetHandler(kCmdSiteSelect, [] {
        if (comm::GetLinkStatus() == comm::LinkStatus::Disconnected) settings::OnSiteSelectCommand();
    });
    t.SetHandler(kCmdSystemSettings, [] { settings::OnSystemSettingsCommand(); });
    WireFrame();
}

}  // namespace app
