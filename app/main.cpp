#include <QApplication>
#include <string>

#include "app/CZelApp.h"
#include "app/profile.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "common/errorlog.h"
#include "platform/hooks.h"
#include "platform/serial.h"
#include "platform/signals.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

int main(int argc, char** argv) {
    // The administrator code has no built-in value: it is set, or removed, by this option only.
    if (argc == 2 && std::string(argv[1]) == "--set-admin-code") return app::SetAdminCodeFromInput();
    QApplication qt(argc, argv);
    platform::ApplyStartupSettings();
    platform::InstallQtUi();
    app::InstallWindowForms();
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
    platform::SetPortProfile(app::kProfileOrganization, app::kProfileApplication);
    app::InstallQtTranslation();
    // A session's end or a service stop closes the frame as the user would, so a connected
    // terminal is disconnected and the profile is saved.
    if (platform::InstallQuitOnSignals(app::CloseOnSignal) != 0)
        common::WriteErrorLog("終了シグナルの受け取りを準備できません");

    app::WireAreas();
    // A step the wiring names wrongly would leave its loader unrun without a word.
    if (!app::CheckViewCreationSteps()) return 1;
    app::CZelApp theApp;
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    // From here on the timers and the workers read the hooks and commands.
    platform::SealRegistries();
    const int rc = qt.exec();
    const int exitRc = theApp.ExitInstance();
    return rc != 0 ? rc : exitRc;
}
