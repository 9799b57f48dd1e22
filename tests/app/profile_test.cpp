// The profile when its folder cannot be made: every step that fails is logged, and the save
// says it failed.
#include <QSettings>
#include <filesystem>

#include "app/profile.h"
#include "platform/cp932.h"
#include "tests/app/apptest.h"

namespace {

using ProfileTest = apptest::ShellTest;

TEST_F(ProfileTest, AProfileThatCannotBeWrittenIsLoggedAndItsSaveFails) {
    // A file stands where the maker's folder belongs.
    std::filesystem::create_directories(dir.File("home"));
    testsupport::WriteFileBytes(dir.File("home/Veltor"), "not a folder");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.File("home")));

    auto profile = app::OpenProfile();
    app::RecentFileList recent;
    recent.Add("/d/a.DAT");
    EXPECT_FALSE(recent.Save(*profile));
    const std::string log = platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir.File("ERR.LOG")));
    for (const char* what : {"プロファイルのフォルダを作成できません", "プロファイルを作成できません",
                             "プロファイルを保存できません"})
        EXPECT_NE(log.find(what), std::string::npos) << what << "\n" << log;
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("home/Veltor")), "not a folder");
}

}  // namespace
