#pragma once
// The handlers of the frame's commands that are the shell's own: connecting and disconnecting
// the terminal, the data list, the KP-mark correction, the GPS test, the heading correction,
// the security commands and the data-file choice. Each is registered without a rule (the
// command's row in app/commandrules.h decides); the other areas register theirs in their own
// wiring files.

#include <string>

namespace app {

class CMainFrame;

// Registers the handlers below (at start-up, with the other areas); their layout steps act on
// the frame that runs (CMainFrame::Instance()).
void RegisterFrameCommands();

// The functions take the frame to lay out (none: only the request is raised).
// Connect (F1): the per-second recording made ready, the last-second distance 0, the link
// started, the camera preview started whatever the link's outcome, then the camera view.
void OnConnect(CMainFrame* frame);
// Disconnect (F4, and the frame's close): nothing unless the line can be taken from a standing
// link; then the recording, the camera preview and the fan are stopped while the line is held,
// the link ends, the line is given back and a full redraw is asked for.
void OnDisconnect();
// The data list (F10): refused when no record is loaded; else the list display.
void OnShowDataList(CMainFrame* frame);
// The KP-mark correction: the data file's marker file in the text editor; after it closed,
// the data file is loaded again and, once loaded, post-processed and (on OK) listed again.
void OnEditKpCorrection(CMainFrame* frame);
// The hidden GPS test: its sentence on the GPS port each second, or off again.
void OnGpsSimulator();
// The hidden heading correction of a chosen data file, in memory and in the file.
void OnCorrectHeading();
// The data-file choice (F9): on a load the information bar and the data list are refreshed.
void OnFileOpen(CMainFrame* frame);
// The security commands.
void OnUnlockSecurity();
void OnChangePassword();
void OnSecuritySettings();

// The KP marker file of a data file: its last three characters replaced by "kp", or the file
// beside it whose name differs from that only in case.
std::string KpMarkerFileName(const std::string& dataPath);

constexpr const char* kNoDataText = "データファイルがローディングされていません。";
constexpr const char* kRedisplayQuestion = "  再表示しますか？ ";

}  // namespace app
