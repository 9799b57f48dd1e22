#include "app/wiring.h"

#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "platform/hooks.h"
#include "settings/commands.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"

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

}  // namespace

void WireAreas() {
    SetViewCreationStep("LoadSiteList", [] { settings::LoadSiteList(); });
    SetViewCreationStep("SetDefaultSiteSettings", [] { settings::SetDefaultSiteSettings(); });
    SetViewCreationStep("LoadSystemSettings", [] { settings::LoadSystemSettings(); });
    SetViewCreationStep("LoadSiteFile", [] { settings::LoadSiteFile(); });

    ShellHooks& h = EditHooks();
    h.readVersionFile = [] { settings::ReadVersionFile(); };
    h.versionText = [] { return settings::VersionText(); };
    h.printerDpi = [] { return static_cast<int>(settings::GetSystemSettings().printerDpi); };
    h.printScaleAlt = [] { return static_cast<int>(settings::GetSystemSettings().printScaleAlt); };
    h.monthMode = [] { return static_cast<int>(settings::GetSystemSettings().monthMode); };
    h.dataDirectory = [] { return settings::DataDirectoryPath(settings::CurrentSite()->record); };
    h.sendGpsTestSentence = [] { comm::SendGpsTestSentence(common::CurrentTime()); };

    settings::SettingsHooks sh = settings::Hooks();
    sh.requestInfoBarRefresh = [] { common::RaiseRequest(common::Display().infoBarRequest); };
    sh.requestFullRedraw = [] { common::RaiseRequest(common::Display().redrawRequest); };
    settings::SetSettingsHooks(sh);

    comm::LinkHooks lh;
    lh.config = LinkConfigFromSettings;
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
