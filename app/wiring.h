#pragma once
// Connects the areas below the shell to it: their start-up loaders become the view's creation
// steps, their commands enter the command table and their settings feed the shell's hooks.
// Called once, before CZelApp::InitInstance.

#include <string>

namespace app {

void WireAreas();
// The monitor's part of it: its creation steps, the alarm limits of every site load, the view's
// drawing hooks and the page commands.
void WireMonitor();
// The camera's: the preview and recording starts, the playback and still commands, the video
// window and position hooks of the frame and the still's print pass.
void WireCamera();
// The view timer's still-picture step: keep the saved pair under its dated name, or preview the
// still for printing.
void ServePictureRequest();
// "<data directory>_YYYYMMDD_hhmmss.bmp" of a record time text; empty when it is no date.
std::string StillPictureName(const std::string& dataDirectory, const std::string& timeText);

}  // namespace app
