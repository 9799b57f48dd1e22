#include "tests/app/apptest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>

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
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
}

void ShellTest::SetUp() {
    EnsureQtApp();
    ui = std::make_unique<testsupport::FakeUi>();
    app::InstallWindowForms();
    platform::SetPortProfile(app::kProfileOrganization, app::kProfileApplication);
    platform::SetClock(&clock);
    common::SetProgramDir(dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.File("config")));
    common::ResetDisplayState();
    common::SetReadoutTexts({});
    app::ResetShellHooks();
    app::Commands() = app::CommandTable{};
    app::ResetViewCreationSteps();
    const std::string path = dir.path();
    app::SetViewCreationStep("SaveWorkDir", [path] { common::SetProgramDir(path); });
    app::CSplashWnd::EnableSplashScreen(false);
}

void ShellTest::TearDown() {
    if (app::CSplashWnd::Instance()) app::CSplashWnd::HideSplashScreen();
    ProcessEvents();
    EXPECT_TRUE(ui->Messages().empty()) << ui->Messages().front();
    ui.reset();
    platform::SetForms({});
    platform::SetClock(nullptr);
}

void ShellTest::ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace apptest
