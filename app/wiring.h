#pragma once
// Connects the areas below the shell to it: their start-up loaders become the view's creation
// steps, their commands enter the command table and their settings feed the shell's hooks.
// Called once, before CZelApp::InitInstance.

namespace app {

void WireAreas();
// The monitor's part of it: its creation steps, the alarm limits of every site load, the view's
// drawing hooks and the page commands.
void WireMonitor();
// The site settings commands (site list dialog, site-settings print) and the print pages.
void WireSiteSettings();
class CZelApp;
class CZelView;
// The site-settings print command: the printer set-up, and after its OK the preview of the
// one page in view.
void OnPrintSiteSettings(CZelApp& app, CZelView* view);

}  // namespace app
