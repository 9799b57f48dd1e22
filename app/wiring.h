#pragma once
// Connects the areas below the shell to it: their start-up loaders become the view's creation
// steps, their commands enter the command table and their settings feed the shell's hooks.
// Called once, before CZelApp::InitInstance.

#include <functional>
#include <string>

namespace reports {
struct ReportChoice;
}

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
// The shell's own part: the security flags and password, the data files' hooks and the
// frame's view-creation steps.
void WireFrame();
// The password and the administrator code are kept in the profile.
void InstallPasswordStore();
// "sorvik --set-admin-code": reads one line from the standard input (not echoed at a terminal)
// and keeps it as the administrator code, or removes the code for an empty line. 0, or 1 when
// it could not be stored.
int SetAdminCodeFromInput();
// Automatic collection: its creation step, the start, stop and status commands, the tick hook.
void WireAutoCollection();
// The terminal's maintenance and collection commands, and the fan-off hook of the disconnect.
void WireTerminal();
// The per-second recording: its writer, its shell hooks and the commands F5 to F8 and the
// rename of a data file.
void WireRecording();
// The camera's: the preview and recording starts, the playback and still commands, the video
// window and position hooks of the frame and the still's print pass.
void WireCamera();
// The data list, the graphs against time and KP and the view's graph commands: their hooks,
// drawers, page changes and handlers.
void WireReview();
// The weather-mark editor's command.
void WireWeatherMarks();
// The report commands, their print pages, the report options' defaults and the condition-file
// reader of the settings.
void WireReports();
// A report's preparation for command 32809, 32807 or 32808, asking through ask: 0 when its
// pages are to be printed or previewed (see the reports' Prepare functions), else -1.
int PrepareReport(int command, const std::function<bool(reports::ReportChoice&)>& ask);
// A report command's steps: the preparation (asking through ask), the printer set-up when the
// options ask for it, then the print or the preview of its pages in view; afterwards the view
// draws in full. 0 when pages were printed or previewed, else -1.
int RunReport(int command, const std::function<bool(reports::ReportChoice&)>& ask, CZelView* view);
// The view timer's still-picture step: keep the saved pair under its dated name, or preview the
// still for printing.
void ServePictureRequest();
// "<data directory>_YYYYMMDD_hhmmss.bmp" of a record time text; empty when it is no date.
std::string StillPictureName(const std::string& dataDirectory, const std::string& timeText);

}  // namespace app
