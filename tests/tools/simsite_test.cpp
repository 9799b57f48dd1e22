// The simulated set-up's site against the simulator: the sim-site program writes a site and
// tables whose channels take the simulator's columns, so that an applied line of the simulator
// fills every readout; a second start changes the connection type and nothing else, and a site
// list that is someone's own is left alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/readouttexts.h"
#include "live/derived.h"
#include "live/recordapply.h"
#include "recording/recording.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "store/liverecord.h"
#include "tests/support/fakes.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

class SimSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        common::SetProgramDir(dir_.path());
        Reset();
    }
    void TearDown() override {
        EXPECT_TRUE(ui_.Messages().empty());
        Reset();
    }
    static void Reset() {
        live::ResetDerivedState();
        live::ResetRecordApply();
        store::ResetLiveRecords();
        common::ResetDisplayState();
        common::SetReadoutTexts({});
        settings::Sites() = settings::SiteList{};
        settings::PublishSite(settings::DefaultSiteRecord(), settings::BuildElementRoles(settings::DefaultSiteRecord()));
    }

    int RunSimSite(const std::string& args) {
        const std::string command = std::string(SIM_SITE_EXE) + " '" + dir_.path() + "' " + args;
        return std::system(command.c_str());
    }
    // The site as the program loads it at start-up.
    void LoadLikeTheProgram() {
        settings::LoadSiteList();
        ASSERT_EQ(settings::LoadSiteFile(), 0);
        live::LoadConversionTables();
    }

    testsupport::TempDir dir_;
    testsupport::FakeUi ui_;
    testsupport::FakeBridge bridge_;
};

TEST_F(SimSiteTest, AnAppliedSimulatorLineFillsEveryReadout) {
    ASSERT_EQ(RunSimSite("--type 3"), 0);
    LoadLikeTheProgram();
    auto site = settings::CurrentSite();
    EXPECT_EQ(site->record.settings.siteCode, "SIM");
    EXPECT_EQ(site->record.header.connectionType, 3);
    // F5 records: one line a second.
    EXPECT_EQ(recording::SaveIntervalSeconds(site->record.settings.saveInterval), 1);
    struct stat st{};
    EXPECT_EQ(::stat(settings::DataDirectoryPath(site->record).c_str(), &st), 0) << "no data folder";
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // Two seconds of a vehicle at the full hour: the position is where the GPS receiver starts.
    for (int second : {0, 1}) {
        const common::DateTimeRecord t{2009, 1, 5, 10, 0, static_cast<std::int16_t>(second)};
        double values[28];
        sim::SimulatedValues(t, false, values);
        ASSERT_EQ(live::ApplyRecord(sim::FormatTerminalLine(28, t, values)), live::kApplied);
    }
    const common::ReadoutTexts r = common::GetReadoutTexts();
    for (const char* text : {r.visibility, r.airTemperature, r.roadTemperature, r.windDirection, r.windSpeed, r.kp})
        EXPECT_NE(std::string(text).find_first_not_of(' '), std::string::npos) << "blank readout";
    EXPECT_STREQ(r.gpsPosition, " N 35ﾟ 41' 23.70''  E 139ﾟ 45' 08.40''");
    // About 40 km/h for two seconds.
    EXPECT_NEAR(live::GetKpState().kp, 2 * 40.0 / 3600, 0.01);
    const store::ChannelValues v = store::GetLiveValues();
    EXPECT_GT(v[11], 50);     // visibility in metres from the table
    EXPECT_LT(v[11], 2000);
    EXPECT_GT(v[10], 5);      // true wind: the vehicle's own wind added

    // The next start follows the simulator's mode and keeps the rest.
    ASSERT_EQ(RunSimSite("--type 4"), 0);
    settings::SiteRecord before = site->record;
    LoadLikeTheProgram();
    EXPECT_EQ(settings::CurrentSite()->record.header.connectionType, 4);
    EXPECT_EQ(settings::EncodeSiteFile(settings::CurrentSite()->record).substr(settings::kSiteHeaderBytes),
              settings::EncodeSiteFile(before).substr(settings::kSiteHeaderBytes));
}

TEST_F(SimSiteTest, LeavesAnotherSiteListAlone) {
    testsupport::WriteFileBytes(dir_.File("kessit.dat"), std::string(settings::kSiteListBytes, '\0'));
    ASSERT_EQ(RunSimSite("--type 4"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.File("kessit.dat")), std::string(settings::kSiteListBytes, '\0'));
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.File("風向.csv")), "");
    EXPECT_NE(RunSimSite("--type 9"), 0);
}

}  // namespace
