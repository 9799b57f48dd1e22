#pragma once
// Set-up that must run once the QApplication exists and before any window is built.

class QFont;
class QFontMetrics;

namespace platform {

// Numbers are always written and parsed with a decimal point: QApplication has just set the
// user's locale, so LC_NUMERIC goes back to "C". Also maps the Windows face names the dialogs
// and drawings ask for onto the installed IPA fonts.
void ApplyStartupSettings();

// Dialog units of a dialog font in pixels: x = du * average char width / 4, y = du * height / 8.
int DialogUnitsX(const QFontMetrics& fm, int du);
int DialogUnitsY(const QFontMetrics& fm, int du);

}  // namespace platform

#include <functional>

namespace platform {

// SIGINT, SIGTERM and SIGHUP run onSignal on the user-interface thread (a self-pipe read by the
// event loop), so a shutdown of the vehicle PC closes the frame the ordinary way: recording
// stopped, line hung up, files closed. Call after the QApplication exists; a later call only
// replaces onSignal. Returns 0, or the errno value of the pipe or handler that could not be
// set up (a signal then ends the program at once, as it would without this).
int InstallQuitOnSignals(std::function<void()> onSignal);
// The signals do nothing more than wake the event loop (part of ResetPlatformState).
void ForgetQuitOnSignals();

}  // namespace platform
