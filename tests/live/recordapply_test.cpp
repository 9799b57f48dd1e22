// Applying a terminal record: raw values through the channel map and the conversions into the
// live values, the trend ring, the per-second writer's line, the display and readout requests
// and the camera readout texts; lines that carry no record change nothing.

#include <memory>
#include <vector>

#include "tests/live/derivedtest.h"
#include "tests/support/records.h"

namespace {

using store::kMissing;

using testsupport::kRecordColumns12;
using testsupport::Record28;

class ApplyRecordTest : public derivedtest::DerivedFixture {
protected:
    void SetUp() override {
        DerivedFixture::SetUp();
        live::SetRecordHooks({[this](const std::string& line) { written_.push_back(line); }});
    }
    std::unique_ptr<store::TrendRing> Ring() {
        auto r = std::make_unique<store::TrendRing>();
        store::CopyTrendRing(*r);
        return r;
    }
    std::vector<std::string> written_;
};

TEST_F(ApplyRecordTest, ConvertedValuesAndTheRebuiltLine) {
    common::SetDisplay(common::kModeMonitor);
    const std::string line = Record28("2009/01/05 10:23:45");
    ASSERT_EQ(live::ApplyRecord(line), live::kApplied);

    const store::ChannelValues v = store::GetLiveValues();
    EXPECT_EQ(v[2], 12.3);
    EXPECT_NEAR(v[8], 1500 * 0.026 + 800, 1e-9);
    EXPECT_EQ(v[11], 45);
    for (int c = 12; c < 28; ++c) EXPECT_EQ(v[static_cast<std::size_t>(c)], kMissing) << c;  // unused channels

    auto ring = Ring();
    EXPECT_EQ(ring->currentColumn, 225);
    EXPECT_NEAR(ring->values[8][225], v[8], 1e-9);
    ASSERT_EQ(written_.size(), 1u);
    EXPECT_EQ(written_[0], line + "\n");  // the raw values, rebuilt
    EXPECT_EQ(store::GetRecordTimeText(), "2009/01/05 10:23:45");

    common::DisplayState& d = common::Display();
    EXPECT_EQ(d.displayMode.load(), common::kModeMonitorValues);
    EXPECT_TRUE(common::TakeRequest(d.redrawRequest));
    EXPECT_TRUE(common::TakeRequest(d.readoutRequest));
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "2009/01/05 10:23:45");
    EXPECT_STREQ(common::GetReadoutTexts().airTemperature, "");  // value texts only in the camera view

    // The next record: no second step of the display mode, a readout request every time.
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/05 10:23:46")), live::kApplied);
    EXPECT_FALSE(common::TakeRequest(d.redrawRequest));
    EXPECT_TRUE(common::TakeRequest(d.readoutRequest));
}

TEST_F(ApplyRecordTest, MidnightRecord) {
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/06 00:00:01")), live::kApplied);
    // The KP marks keep the time as it arrived; the line and the readout the record hour 24.
    EXPECT_EQ(store::GetRecordTimeText(), "2009/01/06 00:00:01");
    ASSERT_EQ(written_.size(), 1u);
    EXPECT_EQ(written_[0].substr(0, 20), "2009/01/05 24:00:01,");
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "2009/01/05 24:00:01");
}

TEST_F(ApplyRecordTest, LinesWithoutARecordChangeNothing) {
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/05 10:23:45")), live::kApplied);
    const store::ChannelValues before = store::GetLiveValues();
    common::TakeRequest(common::Display().readoutRequest);
    EXPECT_EQ(live::ApplyRecord(""), live::kNothingToApply);
    for (const std::string garbage : {"?", "#$%&*+-=@[]^_{|}~<>;:!0123456789", "ERROR", "2009/01/0"}) {
        EXPECT_EQ(live::ApplyRecord(garbage), live::kNoRecord) << garbage;
    }
    // The converted values are not fed through the conversions again.
    EXPECT_EQ(store::GetLiveValues(), before);
    EXPECT_EQ(written_.size(), 1u);
    EXPECT_EQ(store::GetRecordTimeText(), "2009/01/05 10:23:45");
    EXPECT_FALSE(common::TakeRequest(common::Display().readoutRequest));
}

TEST_F(ApplyRecordTest, DamagedStampKeepsTheRingAndFillsGapsLater) {
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/05 10:20:07")), live::kApplied);
    // A minute that is no digit: the values apply, the ring has no column for them.
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/05 10:2x:08")), live::kApplied);
    auto ring = Ring();
    EXPECT_EQ(ring->currentColumn, 7);
    EXPECT_EQ(ring->values[2][8], kMissing);
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/05 10:20:10")), live::kApplied);
    ring = Ring();
    EXPECT_EQ(ring->previousColumn, 7);
    for (int col : {8, 9, 10}) EXPECT_EQ(ring->values[2][static_cast<std::size_t>(col)], 12.3) << col;
}

TEST_F(ApplyRecordTest, CameraReadouts) {
    // KP, vehicle speed and the position on channels of their names; air temperature is
    // always channel 2, whatever it is called.
    const settings::SiteState site = Site({{2, "何か"}, {12, "ＫＰ"}, {13, "車速度"}, {14, "路温"}, {20, "北緯"}, {22, "東経"}});
    settings::SiteRecord rec = site.record;
    for (int c : {12, 13, 14, 20, 21, 22, 23}) {
        rec.channels[static_cast<std::size_t>(c)].convKind = 2;
        rec.channels[static_cast<std::size_t>(c)].format = 3;
    }
    rec.channels[12].format = 4;
    settings::PublishSite(rec, site.roles);
    live::UpdateKpState([](live::KpState& k) { k.kp = 10; });
    common::SetDisplay(common::kModeCamera);

    std::string line = "2009/01/05 10:23:45," + kRecordColumns12;
    const char* extra[16] = {"     0", "    36", "    -3", "     0", "     0", "     0", "     0", "     0",
                             "    35", "    23", "   139", "     8", "     0", "     0", "     0", "     0"};
    for (const char* e : extra) line += std::string(",") + e;
    ASSERT_EQ(line.size(), 189u);
    ASSERT_EQ(live::ApplyRecord(line), live::kApplied);
    const common::ReadoutTexts t = common::GetReadoutTexts();
    EXPECT_STREQ(t.kp, " 10.010");
    EXPECT_STREQ(t.airTemperature, "   12.3");
    EXPECT_STREQ(t.roadTemperature, "  -3.00");
    EXPECT_STREQ(t.windSpeed, "       ");      // no heading: no true wind
    EXPECT_STREQ(t.windDirection, "       ");
    EXPECT_STREQ(t.visibility, "       ");     // the site has no visibility
    EXPECT_STREQ(t.gpsPosition, " N 35ﾟ 00' 23.00''  E 139ﾟ 00' 08.00''");
    EXPECT_EQ(common::Display().displayMode.load(), common::kModeCamera);
}

TEST_F(ApplyRecordTest, CameraReadoutWithoutKpChannel) {
    common::SetDisplay(common::kModeCamera);
    ASSERT_EQ(live::ApplyRecord(Record28("2009/01/05 10:23:45")), live::kApplied);
    // No channel named "ＫＰ": channel 0 is the wind direction, not a KP to show.
    EXPECT_STREQ(common::GetReadoutTexts().kp, "       ");
    EXPECT_STREQ(common::GetReadoutTexts().airTemperature, "   12.3");
}

}  // namespace
