#pragma once
// The process-wide state of the application shell back at its start values: no hooks, no
// commands, the shell's own creation steps, the start-up picture enabled and none shown, Qt's
// translation removed. The test fixtures call it around every test, so that no test sees what
// another one left.

namespace app {

void ResetAppState();

}  // namespace app
