#include "tests/settings/settings_fixture.h"

#include <QApplication>
#include <cstdlib>

#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/ui.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"

namespace settingstest {

void SettingsTest::SetUp() {
    ASSERT_FALSE(dir_.path().empty());
    common::SetProgramDir(dir_.path());
    platform::InstallUi(&ui_);
    platform::InstallBridge(&bridge_);
    settings::SetSettingsHooks({});
    settings::Sites().currentSite = 0;
    settings::LoadSiteList();
    settings::PublishSite(settings::DefaultSiteRecord(), settings::ElementRoles{});
    settings::SetSystemSettings(settings::SystemSettings{});
}

void SettingsTest::TearDown() {
    settings::SetSettingsHooks({});
    platform::InstallUi(nullptr);
    platform::InstallBridge(nullptr);
}

std::string SettingsTest::Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

void EnsureApplication() {
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "settings_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace settingstest
