// The view's start-up load: the month data file of the current month (month mode 2: of the
// previous month), else of the month before, loaded into the month table and the record table,
// and the reports' gate open afterwards.

#include <cstdio>
#include <string>

#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "common/datetime.h"
#include "common/messages.h"
#include "live/derived.h"
#include "review/dataload.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "tests/app/apptest.h"

namespace {

class StartupLoadTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Reset();
        app::EditHooks().dataDirectory = [this] { return dir.path(); };
    }
    void TearDown() override {
        Reset();
        ShellTest::TearDown();
    }
    static void Reset() {
        store::ResetDataStores();
        review::ResetDataLoad();
        live::ResetDerivedState();
        settings::SetSystemSettings(settings::SystemSettings{});
    }
    // The month `back` months before now, as "YYMM.DAT" with two hourly lines.
    std::string MonthFile(int back, bool write = true) {
        common::DateTimeRecord m;
        common::GetNowRecord(m);
        for (int i = 0; i < back; ++i) common::DecMonth(m);
        char name[16], line[64];
        std::snprintf(name, sizeof name, "%02d%02d.DAT", m.year % 100, m.month);
        std::string text;
        for (int h = 1; h <= 2; ++h) {
            std::snprintf(line, sizeof line, "%04d/%02d/01 %02d:00:00,  1,  2\r\n", m.year, m.month, h);
            text += line;
        }
        if (write) testsupport::WriteFileBytes(dir.File(name), text + "END\r\n");
        return dir.File(name);
    }
};

TEST_F(StartupLoadTest, TheCurrentMonthElseTheMonthBefore) {
    struct Case {
        const char* name;
        int monthMode;
        std::vector<int> files;  // months back that exist
        int loaded;              // months back that should be loaded, -1 none
    } cases[] = {
        {"the current month", 1, {0, 1}, 0},
        {"the month before when the current one is missing", 1, {1, 2}, 1},
        {"month mode 2 starts from the previous month", 2, {0, 1, 2}, 1},
        {"month mode 2, the month before that", 2, {0, 2}, 2},
        {"neither month", 1, {2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int back = 0; back <= 2; ++back) std::remove(MonthFile(back, false).c_str());
        for (int back : c.files) MonthFile(back);
        settings::SystemSettings s;
        s.monthMode = static_cast<std::int16_t>(c.monthMode);
        settings::SetSystemSettings(s);
        Reset();
        settings::SetSystemSettings(s);

        app::LoadStartupMonthData();
        if (c.loaded < 0) {
            EXPECT_EQ(store::CurrentDataFilePath(), "");
            EXPECT_EQ(common::CheckMonthDataLoaded(), -1);
            ui->ClearMessages();
            continue;
        }
        EXPECT_EQ(store::CurrentDataFilePath(), MonthFile(c.loaded, false));
        EXPECT_EQ(store::RecordCount(), 2);
        EXPECT_EQ(common::CheckMonthDataLoaded(), 0);
        EXPECT_EQ(store::GetHourFlag(0, 1), store::kHourPresent);
        EXPECT_EQ(store::GetHourFlag(0, 2), store::kHourAbsent);
    }
}

}  // namespace
