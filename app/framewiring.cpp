// The shell's own wiring: the security flags and the password kept in the profile, the data
// files' hooks and progress window, and the view-creation step of the month table.

#include <QSettings>
#include <iostream>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "app/framecommands.h"
#include "app/loadprogress.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "review/dataload.h"
#include "settings/hooks.h"
#include "settings/password.h"
#include "settings/security.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/recordtable.h"

namespace app {
namespace {

QString ProfileKey(const char* entry) { return QStringLiteral("%1/%2").arg(settings::kPasswordSection, entry); }

std::string ReadProfileEntry(const char* entry) {
    std::unique_ptr<QSettings> profile = OpenProfile();
    return profile->value(ProfileKey(entry)).toString().toStdString();
}

bool WriteProfileEntry(const char* entry, const std::string& value) {
    std::unique_ptr<QSettings> profile = OpenProfile();
    if (value.empty())
        profile->remove(ProfileKey(entry));
    else
        profile->setValue(ProfileKey(entry), QString::fromStdString(value));
    profile->sync();
    if (profile->status() != QSettings::NoError) {
        common::WriteErrorLog("プロファイルを保存できません " + profile->fileName().toStdString());
        return false;
    }
    return SecureProfileFile(*profile);
}

LoadProgressWindow& ProgressWindow() {
    static LoadProgressWindow window;
    return window;
}

}  // namespace

void InstallPasswordStore() { settings::SetPasswordStore({ReadProfileEntry, WriteProfileEntry}); }

int SetAdminCodeFromInput() {
    InstallPasswordStore();
    // Typed at a terminal, the code is not shown.
    termios saved{};
    const bool tty = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::cerr << "administrator code (empty: none): " << std::flush;
    }
    std::string code;
    std::getline(std::cin, code);
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << "\n";
    }
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!settings::StoreAdminCode(code)) {
        std::cerr << "the administrator code could not be stored\n";
        return 1;
    }
    return 0;
}

void WireFrame() {
    ShellHooks& h = EditHooks();
    h.readSecuFlags = [] { settings::ReadSecuFlags(); };
    h.securityReleased = [] { return settings::SecurityReleased(); };
    h.checkSecurity = [](const char* flag) { return settings::CheckSecurityByName(flag); };
    h.dataFilePath = [] { return store::CurrentDataFilePath(); };
    h.loadDataFile = [](const std::string& path, int mode) { return static_cast<int>(store::LoadMonthDataFile(path, mode)); };
    h.finishDataLoad = [](int flag) { review::FinishDataLoad(flag); };

    settings::SettingsHooks sh = settings::Hooks();
    sh.setSecurityReleased = [](bool released) { settings::SetSecurityReleased(released); };
    sh.unloadDataFile = [] { store::UnloadDataFile(); };
    settings::SetSettingsHooks(sh);

    InstallPasswordStore();
    store::SetLoadProgress(&ProgressWindow());
    SetViewCreationStep("InitBlankMonthTable", [] { store::InitBlankMonthTable(); });
    RegisterFrameCommands();
}

}  // namespace app
