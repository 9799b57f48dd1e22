#include "platform/state.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/startup.h"
#include "platform/ui.h"

namespace platform {

void ResetPlatformState() {
    InstallUi(nullptr);
    InstallBridge(nullptr);
    SetClock(nullptr);
    SetAppTitle("sorvik");
    SetFileStepHook({});
    ForgetQuitOnSignals();
}

}  // namespace platform
