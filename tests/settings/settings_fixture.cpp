#include "tests/settings/settings_fixture.h"

#include "common/errorlog.h"
#include "platform/cp932.h"

namespace settingstest {

void SettingsTest::SetUp() {
    IsolatedTest::SetUp();
    common::SetProgramDir(dir_.path());
}

std::string SettingsTest::Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

std::string SettingsTest::ErrorLog() const { return platform::Cp932ToUtf8(Bytes("ERR.LOG")); }

}  // namespace settingstest
