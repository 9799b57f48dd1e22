// The site settings commands: the site list dialog (32772) and the site-settings print
// (32818), whose page the view's print pass draws.
#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "comm/link.h"
#include "common/displaystate.h"
#include "common/report.h"
#include "settings/CSiteCDlg.h"
#include "settings/sitedialogs.h"

namespace app {

void OnPrintSiteSettings(CZelApp& app, CZelView* view) {
    app.OnFilePrintSetup();
    if (app.printSetupResult != 1) return;
    common::Display().drawJob.store(common::kJobSitePrint);
    common::Report().pageCount = 1;
    if (view) view->DoPrintPreview();
}

void WireSiteSettings() {
    CommandTable& t = Commands();
    // The site's line is what a connect uses: it changes only while no link stands or starts.
    t.SetHandler(kCmdSiteSettings, [] {
        if (comm::GetLinkStatus() == comm::LinkStatus::Disconnected) settings::OnSiteSettingsCommand();
    });
    t.SetHandler(kCmdPrintSiteSettings, [] {
        CZelApp* app = CZelApp::Instance();
        if (app) OnPrintSiteSettings(*app, app->frame() ? app->frame()->view() : nullptr);
    });

    ShellHooks& h = EditHooks();
    h.printDrawers[common::kJobSitePrint] = [](common::DeviceContext&) { settings::PrintSiteSettings(); };
    // The print loop's pages are the report options' pages.
    h.pageCount = [] { return static_cast<int>(common::Report().pageCount); };
    h.setCurrentPage = [](int page) { common::Report().currentPage = static_cast<std::int16_t>(page); };
}

}  // namespace app
