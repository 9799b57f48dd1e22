#pragma once
// Connects the areas below the shell to it: their start-up loaders become the view's creation
// steps, their commands enter the command table and their settings feed the shell's hooks.
// Called once, before CZelApp::InitInstance.

namespace app {

void WireAreas();
// The monitor's part of it: its creation steps, the alarm limits of every site load, the view's
// drawing hooks and the page commands.
void WireMonitor();
// Automatic collection: its creation step, the start, stop and status commands, the tick hook.
void WireAutoCollection();
// The terminal's maintenance and collection commands, and the fan-off hook of the disconnect.
void WireTerminal();

}  // namespace app
