#include "tests/app/apptest.h"

#include <QApplication>
#include <QCoreApplication>

#include "app/CSplashWnd.h"
#include "app/CZelApp.h"
#include "app/commandtable.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/readouttexts.h"
#include "platform/serial.h"
#include "platform/startup.h"
#include "platform/ui.h"

namespace apptest {

void EnsureQtApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    platform::ApplyStartupSettings();
}

void ShellTest::SetUp() {
    EnsureQtApp();
    IsolatedTest::SetUp();
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
    // The program's own bridge: the shell's workers post to the event loop.
    platform::InstallBridge(&qtBridge);
    app::InstallWindowForms();
    platform::SetPortProfile(app::kProfileOrganization, app::kProfileApplication);
    platform::SetClock(&clock);
    common::SetProgramDir(dir.path());
    const std::string path = dir.path();
    ASSERT_TRUE(app::SetViewCreationStep("SaveWorkDir", [path] { common::SetProgramDir(path); }));
    app::CSplashWnd::EnableSplashScreen(false);
}

void ShellTest::TearDown() {
    if (app::CSplashWnd::Instance()) app::CSplashWnd::HideSplashScreen();
    ProcessEvents();
    IsolatedTest::TearDown();
    ProcessEvents();
}

void ShellTest::ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace apptest
