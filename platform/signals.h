#pragma once
// The termination signals, turned into a call on the user-interface thread. QtCore only.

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
