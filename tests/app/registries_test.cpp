// The hook registries: the wiring names only creation steps that exist (checked at start-up),
// and once the frame runs no registry takes a change.

#include <string>

#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "comm/link.h"
#include "common/messages.h"
#include "live/recordapply.h"
#include "platform/cp932.h"
#include "platform/hooks.h"
#include "settings/hooks.h"
#include "tests/app/apptest.h"

namespace {

// The fixture's resets open the registries again.
class Registries : public apptest::ShellTest {
protected:
    std::string ErrorLog() const { return platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir.File("ERR.LOG"))); }
};

TEST_F(Registries, TheStartupRefusesAWiringThatNamesAStepThatDoesNotExist) {
    app::WireAreas();
    EXPECT_TRUE(app::CheckViewCreationSteps());
    EXPECT_EQ(ErrorLog(), "");

    EXPECT_FALSE(app::SetViewCreationStep("LoadSiteLst", [] {}));
    EXPECT_FALSE(app::CheckViewCreationSteps());
    EXPECT_NE(ErrorLog().find("ビュー作成ステップがありません: LoadSiteLst"), std::string::npos);
    app::ResetViewCreationSteps();
    EXPECT_TRUE(app::CheckViewCreationSteps());
}

TEST_F(Registries, NoneTakesAChangeOnceTheFrameRuns) {
    int calls = 0;
    ASSERT_TRUE(app::Commands().SetHandler(app::kCmdConnect, [&] { ++calls; }));
    app::EditHooks().linkBusy = [] { return true; };
    ASSERT_TRUE(app::SetViewCreationStep("LoadSiteList", [&] { ++calls; }));
    settings::SettingsHooks sh;
    sh.requestFullRedraw = [&] { ++calls; };
    ASSERT_TRUE(settings::SetSettingsHooks(sh));
    comm::LinkHooks lh;
    lh.config = [] {
        comm::LinkConfig c;
        c.loggerPort = 7;
        return c;
    };
    ASSERT_TRUE(comm::SetLinkHooks(lh));
    ASSERT_TRUE(live::SetRecordHooks({}));
    ASSERT_TRUE(common::SetMonthTableAccess({[] { return 24L; }, {}}));

    platform::SealRegistries();
    EXPECT_FALSE(app::Commands().SetHandler(app::kCmdConnect, [] {}));
    EXPECT_FALSE(app::Commands().SetHandler(app::kCmdShowMonitor, [] {}));
    EXPECT_FALSE(app::Commands().ClearHandler(app::kCmdConnect));
    app::EditHooks().linkBusy = [] { return false; };
    EXPECT_FALSE(app::SetViewCreationStep("LoadSiteList", [] {}));
    EXPECT_FALSE(settings::SetSettingsHooks({}));
    EXPECT_FALSE(comm::SetLinkHooks({}));
    EXPECT_FALSE(live::SetRecordHooks({}));
    EXPECT_FALSE(common::SetMonthTableAccess({}));
    EXPECT_EQ(platform::RefusedRegistryChanges(), 9);

    // Everything reads as it was filled in.
    EXPECT_TRUE(app::Commands().Run(app::kCmdConnect));
    EXPECT_FALSE(app::Commands().HasHandler(app::kCmdShowMonitor));
    EXPECT_TRUE(app::Hooks().linkBusy());
    app::RunViewCreationSteps();
    platform::CallHook(settings::Hooks().requestFullRedraw);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(comm::CurrentLinkConfig().loggerPort, 7);
    EXPECT_EQ(common::CheckMonthDataLoaded(), 0);
    // A refused wiring is no wrong step name.
    EXPECT_TRUE(app::CheckViewCreationSteps());
}

}  // namespace
