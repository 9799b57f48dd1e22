#include "platform/state.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/hooks.h"
#include "platform/serial.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "platform/ui.h"

namespace platform {

void ResetPlatformState() {
    InstallUi(nullptr);
    InstallBridge(nullptr);
    SetForms({});
    SetClock(nullptr);
    InstallSound(nullptr);
    SetAppTitle("sorvik");
    SetFileStepHook({});
    SetPortProfile("", "");
    UnsealRegistries();
    ForgetQuitOnSignals();
    SetWaitRecheck(std::chrono::milliseconds(0));
}

}  // namespace platform
