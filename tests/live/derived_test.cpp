// Derived values: the direction and visibility tables, KP integration, the true wind, the
// alarm limits, the GPS position text and the heading-sensor correction of a data file.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <tuple>
#include <sys/stat.h>

#include "comm/commport.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/messages.h"
#include "platform/files.h"
#include "store/conversions.h"
#include "tests/live/derivedtest.h"
#include "tests/support/pty.h"

namespace {

using store::kMissing;

class Derived : public derivedtest::DerivedFixture {};

// Directions are whole degrees clockwise from the positive y axis, so (3, 0) is 90. Off the axes
// the expected degree lies above the true angle: (1, 2) is 26.57 and gives 27, and the exact
// diagonal (1, 1) gives 46, not 45. The zero vector has no direction and gives 180.
TEST_F(Derived, DirectionLookups) {
    const live::ConversionTables t = derivedtest::ExactTables();
    struct Case {
        double x, y;
        int direction;
    } cases[] = {{1, 2, 27}, {0, -5, 180}, {-3, 0, 270}, {2, -1, 117}, {0, 0, 180}, {0, 3, 0},
                 {3, 0, 90}, {-1, -1, 226}, {-1, 1, 316}, {1, 1, 46}, {1, 1e-9, 90}};
    for (const Case& c : cases) EXPECT_EQ(live::GetDirectionFromComponents(t, c.x, c.y), c.direction) << c.x << "," << c.y;
    // Zero tables: every vector off the axes gives its quadrant's base + 90.
    const live::ConversionTables zero;
    EXPECT_EQ(live::GetDirectionFromComponents(zero, 1, 2), 90);
    // The quadrant of negative x and positive y starts at 270, so the sum is 360 and is not
    // brought back to 0; callers have to accept both ends of the turn.
    EXPECT_EQ(live::GetDirectionFromComponents(zero, -1, 2), 360);

    // The table covers only 0 to 90, so other angles are folded into it with a sign: 210 reads
    // entry 30 and negates it. Angles are reduced to one turn (450 is 90) and rounded to a degree
    // (29.6 is 30). A magnitude like 1e300 gives what angle 0 gives, and so does NaN in the cosine
    // list.
    const std::pair<double, double> sines[] = {{0, 0}, {30, 0.5}, {150, 0.5}, {210, -0.5}, {330, -0.5}, {90, 1},
                                               {270, -1}, {360, 0}, {450, 1}, {-90, -1}, {29.6, 0.5}, {1e300, 0}};
    for (auto [deg, s] : sines) EXPECT_NEAR(live::LookupSinDeg(t, deg), s, 1e-12) << deg;
    const std::pair<double, double> cosines[] = {{0, 1}, {60, 0.5}, {120, -0.5}, {240, -0.5}, {300, 0.5}, {180, -1},
                                                 {270, 0}, {360, 1}, {-60, 0.5}, {std::nan(""), 1}};
    for (auto [deg, c] : cosines) EXPECT_NEAR(live::LookupCosDeg(t, deg), c, 1e-12) << deg;

    // The argument is rounded to a row and kept within 0 to 1000: 12.4 reads row 12 (120), 12.5
    // reads row 13 (130), -5 reads row 0 and 5000 reads row 1000.
    const std::pair<double, double> visibility[] = {{0, 0}, {12.4, 120}, {12.5, 130}, {-5, 0}, {5000, 10000}, {1e300, 10000}};
    for (auto [x, v] : visibility) EXPECT_EQ(live::LookupVisibility(t, x), v) << x;
}

// The files hold made-up values, such as 0.45 for the sine of 45, so a passing check can only come
// from the file and not from computed tables. The visibility value is the fourth column, here
// three times the row number.
TEST_F(Derived, TableFiles) {
    std::string direction = Sj("角度,sin,tan") + "\r\n";
    for (int d = 0; d <= 90; ++d) direction += std::to_string(d) + "," + std::to_string(d / 100.0) + "," + std::to_string(d) + "\r\n";
    std::string visibility = "header1\r\nheader2\r\n";
    for (int i = 0; i <= 1000; i += 1) visibility += std::to_string(i) + ",1.5,2.5," + std::to_string(i * 3) + "\r\n";
    testsupport::WriteFileBytes(dir_.File("風向.csv"), direction);
    testsupport::WriteFileBytes(dir_.File("視程.csv"), visibility);
    // Empty tables are published first, so nothing left from earlier can satisfy the checks after
    // the load.
    live::PublishConversionTables({});
    live::LoadConversionTables();
    auto t = live::CurrentConversionTables();
    EXPECT_EQ(t->sine[45], 0.45);
    EXPECT_EQ(t->tangent[90], 90);
    EXPECT_EQ(t->visibility[1000], 3000);

    // A short or damaged file fills the rows it has; the rest keep what the tables held.
    live::ConversionTables s = derivedtest::ExactTables();
    // The returned number is the count of rows taken. Reading stops at row 1 because of its "x":
    // its valid sine is not stored either, and the good row 2 after it is not reached.
    EXPECT_EQ(live::ReadDirectionTable("h\n0,0.5,0.25\n1,0.75,x\n2,1,1\n", s), 1);
    EXPECT_EQ(s.sine[0], 0.5);
    EXPECT_NEAR(s.sine[1], std::sin(3.14159265358979323846 / 180), 1e-15);
    // The visibility reader skips two headers, so here the line "0,1,2,3" is used up as the second
    // one and no row is left.
    EXPECT_EQ(live::ReadVisibilityTable("only-one-header\n0,1,2,3\n", s), 0);
    EXPECT_EQ(live::ReadVisibilityTable("a b\n0,1,2,3\n1, 1, 2, 4\n2 ,1,2,5\n", s), 2);
    // Blanks after the commas are accepted: the row "1, 1, 2, 4" puts 4 into entry 1.
    EXPECT_EQ(s.visibility[1], 4);
    EXPECT_EQ(live::ReadDirectionTable("", s), 0);
    // An infinite number counts as damage, like text that is no number.
    EXPECT_EQ(live::ReadDirectionTable("h\n0,inf,1\n", s), 0);

    // Missing files leave the tables as they are.
    std::remove(dir_.File("風向.csv").c_str());
    std::remove(dir_.File("視程.csv").c_str());
    live::LoadConversionTables();
    // 3000 is row 1000 of the file loaded at the start of this test.
    EXPECT_EQ(live::CurrentConversionTables()->visibility[1000], 3000);
}

// Each record counts as one second of travel. 36 km/h is 10 m/s, or 0.01 km a record, so ten
// records move the KP from 5.0 to 5.1, or to 4.9 when the site's direction is 1.
TEST_F(Derived, KpIntegration) {
    for (int direction : {0, 1}) {
        const settings::SiteState site = Site({{13, "車速度"}, {14, "ＫＰ"}}, direction);
        live::KpState kp;
        kp.kp = 5.0;
        store::ChannelValues v{};
        for (int i = 0; i < 10; ++i) {
            // The values are built anew for each record because the call writes its results into
            // the same array.
            v = store::MissingValues();
            v[0] = 0;
            v[1] = 0;
            v[13] = 36;  // km/h
            live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
        }
        EXPECT_NEAR(kp.kp, direction == 0 ? 5.1 : 4.9, 1e-12);
        // The stored distance has no sign: it is 0.01 in both directions, and the direction is
        // applied when it is added to the KP.
        EXPECT_NEAR(kp.lastDistance, 0.01, 1e-15);
        EXPECT_EQ(v[14], kp.kp);

        // A missing vehicle speed: the KP goes on by the last distance, the wind is missing.
        v = store::MissingValues();
        v[0] = 90;
        v[1] = 3;
        live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
        EXPECT_NEAR(kp.kp, direction == 0 ? 5.11 : 4.89, 1e-12);
        EXPECT_EQ(v[0], kMissing);
        EXPECT_EQ(v[1], kMissing);
    }
}

// Role 0 is ambiguous: it stands both for "no such channel" and for a KP channel that really is
// channel 0. HasKpChannel tells the two apart by looking at the record as well as the roles.
TEST_F(Derived, KpWithoutAKpChannelLeavesChannelZero) {
    // No channel is named "ＫＰ": the roles point at channel 0, here the apparent wind direction.
    const settings::SiteState site = Site({{0, "風向計"}, {1, "風速計"}, {13, "車速度"}});
    ASSERT_EQ(site.roles.kp, 0);
    ASSERT_FALSE(live::HasKpChannel(site.record, site.roles));
    ASSERT_TRUE(live::HasKpChannel(Site({{0, "ＫＰ"}}).record, Site({{0, "ＫＰ"}}).roles));
    live::KpState kp;
    kp.kp = 12;
    store::ChannelValues v = store::MissingValues();
    v[13] = 36;
    v[0] = 45;
    v[1] = 2;
    live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
    // The KP itself still advances by 0.01 km. Only writing it into the record is left out;
    // otherwise channel 0 would hold 12.01 instead of the wind direction 45.
    EXPECT_NEAR(kp.kp, 12.01, 1e-12);
    EXPECT_EQ(v[0], 45);
    EXPECT_EQ(v[1], 2);
}

// With the vehicle standing, the expected direction is the apparent direction plus the heading
// plus 180: 0 + 10 + 180 = 190, and 450 + 0 + 180 = 630, less one turn, is 270. Vehicle speed
// comes in km/h and wind speed in m/s, so 36 adds 10 to the smallest wind of 0.001.
TEST_F(Derived, TrueWind) {
    const settings::SiteState site = Site({{13, "車速度"}, {14, "車方位"}});
    struct Case {
        double windDir, windSpeed, vehicleSpeed, heading;
        double speed, direction;
    } cases[] = {
        {0, 0, 0, 0, 0.001, 180},      // standing, no wind: 0 counts as 0.001
        {0, 5, 0, 10, 5, 190},         // heading 10: h = 190
        {90, 3, 0, 0, 3, 270},
        {0, 0, 36, 0, 10.001, 180},    // driving into still air: a 10 m/s head wind
        {0, 5, 0, -200, 5, 341},       // a heading below zero still gives 0..359
        {450, 3, 0, 0, 3, 270},        // an apparent direction past a turn is reduced
    };
    for (const Case& c : cases) {
        // A fresh KP state for each case keeps the distance travelled in one from reaching the
        // next.
        live::KpState kp;
        store::ChannelValues v = store::MissingValues();
        v[0] = c.windDir;
        v[1] = c.windSpeed;
        v[13] = c.vehicleSpeed;
        v[14] = c.heading;
        live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
        EXPECT_NEAR(v[1], c.speed, 1e-12) << c.windDir << " " << c.windSpeed << " " << c.heading;
        EXPECT_EQ(v[0], c.direction) << c.windDir << " " << c.windSpeed << " " << c.heading;
    }
    // No heading, or no apparent wind: the true wind is missing.
    for (auto [dir, spd, heading] : {std::tuple{0.0, 5.0, kMissing}, std::tuple{kMissing, 5.0, 10.0},
                                     std::tuple{0.0, kMissing, 10.0}}) {
        live::KpState kp;
        store::ChannelValues v = store::MissingValues();
        v[0] = dir;
        v[1] = spd;
        // The vehicle speed is present, so a missing wind can only come from the value this case
        // leaves out.
        v[13] = 0;
        v[14] = heading;
        live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
        EXPECT_EQ(v[0], kMissing);
        EXPECT_EQ(v[1], kMissing);
    }
}

// Without a vehicle heading channel the heading comes from the compass pair. The pair (1, 2) gives
// 27, the same as in DirectionLookups.
TEST_F(Derived, CompassHeading) {
    const settings::SiteState site = Site({{13, "車速度"}, {15, "磁方位X"}, {16, "磁方位Y"}});
    live::KpState kp;
    store::ChannelValues v = store::MissingValues();
    v[0] = 0;
    v[1] = 5;
    v[13] = 0;
    v[15] = 1;
    v[16] = 2;
    live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
    EXPECT_EQ(v[22], 27);  // the compass heading goes into channel 22
    // A compass heading is not turned by 180 as the heading channel in TrueWind is: wind from
    // straight ahead at heading 27 gives 27, while there heading 10 gives 190.
    EXPECT_EQ(v[0], 27);
    // A missing pair has no heading.
    v[0] = 0;
    // The first call replaced the apparent wind with the true wind, so both inputs have to be set
    // again.
    v[1] = 5;
    // Only one half of the pair goes missing; channel 16 still holds 2. Channel 22 still holds 27
    // from the first call, so the check below also shows that the old heading is overwritten.
    v[15] = kMissing;
    live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
    EXPECT_EQ(v[22], kMissing);
    EXPECT_EQ(v[0], kMissing);
}

// The offset is added to the meter's channel and the three after it, and it has to come before the
// table lookup: 100 becomes 125, which reads 1250, where the bare 100 would read 1000.
TEST_F(Derived, Visibility) {
    const settings::SiteState site = Site({{13, "視程計"}, {17, "視程"}});
    live::KpState kp;
    kp.visibilityOffset = 25;
    store::ChannelValues v = store::MissingValues();
    v[13] = 100;
    v[14] = 1;
    v[16] = 3;
    live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
    EXPECT_EQ(v[13], 125);
    EXPECT_EQ(v[14], 26);
    EXPECT_EQ(v[15], kMissing);  // a missing input gets no offset
    EXPECT_EQ(v[16], 28);
    EXPECT_EQ(v[17], 1250);      // looked up from the offset meter value
    v = store::MissingValues();
    live::ComputeDerivedValues(v, site, derivedtest::ExactTables(), kp);
    EXPECT_EQ(v[13], kMissing);
    EXPECT_EQ(v[17], kMissing);
    // The meter on the last channel: nothing past it is touched.
    const settings::SiteState last = Site({{27, "視程計"}});
    v = store::MissingValues();
    v[27] = 1;
    live::ComputeDerivedValues(v, last, derivedtest::ExactTables(), kp);
    EXPECT_EQ(v[27], 26);
}

// This form of the call takes no tables and no KP state but works on the shared ones. 72 km/h is
// 20 m/s, so one record adds 0.02 km to the shared KP.
TEST_F(Derived, SharedKpStateAdvances) {
    const settings::SiteState site = Site({{13, "車速度"}, {14, "ＫＰ"}});
    live::UpdateKpState([](live::KpState& k) { k.kp = 1.0; });
    store::ChannelValues v = store::MissingValues();
    v[13] = 72;
    live::ComputeDerivedValues(v, site);
    EXPECT_NEAR(live::GetKpState().kp, 1.02, 1e-12);
    EXPECT_NEAR(live::GetKpState().lastDistance, 0.02, 1e-12);
}

TEST_F(Derived, AKpSetWhileARecordIsDerivedIsNeverLost) {
    // The worker derives records (without a speed the KP goes on by the last distance, 0 here)
    // while the user sets the KP (F7): every KP set must still be there after any derivation.
    Publish(Site({{14, "ＫＰ"}}));
    // The last distance has to be 0: any other value would let the worker move the KP on its own,
    // and the comparison below would count that as a loss.
    live::UpdateKpState([](live::KpState& k) {
        k.kp = 0.0;
        k.lastDistance = 0.0;
    });
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // The worker keeps its own reference to the published site, so the object it reads lives
        // as long as its loop.
        const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
        while (!stop.load()) {
            store::ChannelValues v = store::MissingValues();
            live::ComputeDerivedValues(v, *site);
        }
    });
    int lost = 0;
    // The loop ends after 400 ms or 200000 rounds, whichever comes first, which bounds the test on
    // slow and fast machines alike.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int i = 1; i <= 200000 && std::chrono::steady_clock::now() < until; ++i) {
        const double kp = i;
        // A derivation reads the KP and writes it back. If those were separate steps, one that had
        // read 6 could write 6 back after 7 was set here, and the new KP would be lost.
        live::UpdateKpState([kp](live::KpState& k) { k.kp = kp; });
        // Looking several times gives a derivation that was already under way time to write back
        // before the next value is set.
        for (int look = 0; look < 4; ++look)
            if (live::GetKpState().kp != kp) ++lost;
    }
    // The thread uses the local flag by reference, so it has to be stopped and joined before this
    // function returns.
    stop = true;
    worker.join();
    EXPECT_EQ(lost, 0);
}

// Builds the bytes of an alarm file: a header of filler, then 32 bytes for each channel, holding
// eight 32-bit numbers with the low byte first. Field 1 of channel 2 starts 32 * 2 + 4 * 1 = 68
// bytes after the header, and 300 is stored as 2C 01 00 00. Channels not listed stay all zero,
// which leaves their flags off. The cast to unsigned makes the bytes of negative limits well
// defined.
std::string AlarmImage(std::initializer_list<std::pair<int, std::array<std::int32_t, 8>>> channels) {
    std::string image(live::kAlarmFileBytes, '\0');
    for (std::size_t i = 0; i < live::kAlarmHeaderBytes; ++i) image[i] = 'h';
    for (auto [c, fields] : channels)
        for (std::size_t k = 0; k < 8; ++k)
            for (std::size_t b = 0; b < 4; ++b)
                image[live::kAlarmHeaderBytes + 32 * static_cast<std::size_t>(c) + 4 * k + b] =
                    static_cast<char>((static_cast<std::uint32_t>(fields[k]) >> (8 * b)) & 0xFF);
    return image;
}

// The eight fields are four pairs of flag and value. The third and fourth pairs give the upper and
// lower limit when their flags are set, so channel 2 gets 250 tenths = 25.0 and not 30.0 from the
// first pair. Channel 8 has only its first pair set and takes its upper limit from there.
TEST_F(Derived, AlarmLimits) {
    testsupport::WriteFileBytes(dir_.File("alm.dat"),
                                AlarmImage({{2, {1, 300, 1, -100, 1, 250, 1, -50}},   // format 2: tenths
                                            {8, {1, 250, 0, 0, 0, 0, 0, 0}},          // channel 8 is never scaled
                                            {12, {0, 0, 0, 0, 1, 700, 1, -70}},
                                            {3, {0, 5, 0, 5, 0, 5, 0, 5}}}));
    ASSERT_EQ(live::LoadAlarmLimits(), 0);
    const settings::SiteRecord rec = settings::CurrentSite()->record;
    EXPECT_EQ(rec.channels[2].upperLimit, 25.0);
    EXPECT_EQ(rec.channels[2].lowerLimit, -5.0);
    // 250 * 0.026 + 800 is 806.5: this channel's number goes through a linear conversion instead
    // of its format's decimal places.
    EXPECT_NEAR(rec.channels[8].upperLimit, 250 * 0.026 + 800, 1e-9);
    EXPECT_EQ(rec.channels[8].lowerLimit, kMissing);
    EXPECT_EQ(rec.channels[12].upperLimit, 700);
    EXPECT_EQ(rec.channels[12].lowerLimit, -70);
    // The values of 5 are ignored because their flags are 0, so the limits stay missing.
    EXPECT_EQ(rec.channels[3].upperLimit, kMissing);

    // A file too short for its 28 channels changes nothing.
    settings::ModifySite([](settings::SiteRecord& r) { r.channels[2].upperLimit = 1; });
    testsupport::WriteFileBytes(dir_.File("alm.dat"), AlarmImage({{2, {1, 300, 0, 0, 0, 0, 0, 0}}}).substr(0, 1000));
    EXPECT_EQ(live::LoadAlarmLimits(), -1);
    EXPECT_EQ(settings::CurrentSite()->record.channels[2].upperLimit, 1);
    std::remove(dir_.File("alm.dat").c_str());
    EXPECT_EQ(live::LoadAlarmLimits(), -1);
}

class GpsPositionTest : public derivedtest::DerivedFixture {
protected:
    void TearDown() override {
        // The camera output and the port number live in the shared link, so they are reset here,
        // before the base fixture cleans up, or the next test would start with a port in use.
        comm::CameraGpsOff();
        comm::Link().gpsCom = -1;
        DerivedFixture::TearDown();
    }
};

// A position is packed as degrees and minutes, 35.41 being 35 degrees 41 minutes, with the seconds
// in the channel after it. The whole numbers are the packed value times 100 (3541) and the seconds
// in tenths, rounded: 23.45 gives 235.
TEST_F(GpsPositionTest, Text) {
    const settings::SiteState site = Site({{20, "北緯"}, {22, "東経"}});
    ASSERT_EQ(site.roles.latitudeSeconds, 21);
    ASSERT_EQ(site.roles.longitudeSeconds, 23);
    store::ChannelValues v = store::MissingValues();
    v[20] = 35.41;
    v[21] = 23.45;
    v[22] = 139.45;
    v[23] = 8.1;
    live::GpsPositionText p = live::BuildGpsPosition(v, site.roles);
    // 38 is the length in CP932, where the half-width degree sign is one byte; the UTF-8 form is
    // longer.
    EXPECT_EQ(p.text.size(), 38u);
    EXPECT_EQ(platform::Cp932ToUtf8(p.text), " N 35ﾟ 41' 23.45''  E 139ﾟ 45' 08.10''");
    EXPECT_EQ(p.latI, 3541);
    EXPECT_EQ(p.latSecI, 235);
    EXPECT_EQ(p.lonI, 13945);
    EXPECT_EQ(p.lonSecI, 81);

    v[21] = kMissing;  // missing seconds stay 00.00
    EXPECT_EQ(platform::Cp932ToUtf8(live::BuildGpsPosition(v, site.roles).text), " N 35ﾟ 41' 00.00''  E 139ﾟ 45' 08.10''");
    // A latitude of 0 counts as no position, the same as a missing one. The longitude is still
    // present here, yet the whole text goes blank.
    for (double lat : {0.0, kMissing}) {
        v[20] = lat;
        EXPECT_EQ(live::BuildGpsPosition(v, site.roles).text, std::string(38, ' '));
    }
    // No position channels at all.
    EXPECT_EQ(live::BuildGpsPosition(v, Site({}).roles).text, std::string(38, ' '));
    // A latitude of one digit: the template keeps its places, nothing runs past the text.
    v[20] = 5.5;
    EXPECT_EQ(live::BuildGpsPosition(v, site.roles).text.size(), 38u);
}

TEST_F(GpsPositionTest, CamcorderSentenceOnlyWithSeconds) {
    // A pseudo-terminal plays the serial port, so the test can read what the program sends. It is
    // mapped as port 5, and CameraGpsOn takes the zero-based number 4 for it.
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    MapPort(5, peer.Path());
    ASSERT_EQ(comm::CameraGpsOn(4), 1);
    store::ChannelValues v = store::MissingValues();
    v[20] = 35.41;
    v[21] = 23.45;
    v[22] = 139.45;
    v[23] = 8.1;
    live::FormatGpsPosition(v, Site({{20, "北緯"}, {22, "東経"}}).roles);
    EXPECT_EQ(peer.ReadQuiet(), comm::BuildCamcorderSentence(3541, 235, 13945, 81) + "\r\n");
    // The longitude on the last channel has no seconds channel: no sentence.
    v[27] = 139.45;
    const std::string text = live::FormatGpsPosition(v, Site({{20, "北緯"}, {27, "東経"}}).roles);
    EXPECT_NE(text, std::string(38, ' '));
    EXPECT_EQ(peer.ReadQuiet(), "");
}

TEST_F(Derived, HeadingCorrectionTable) {
    // Known rows 0,5 and 10,15: the entries between are interpolated.
    live::HeadingTable t = live::ParseHeadingCorrectionTable("measured,corrected\n0,5\n10,15\n400,1\n-3,7\n");
    EXPECT_EQ(t[0], 5);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(t[static_cast<std::size_t>(i)], 5 + i) << i;
    EXPECT_EQ(t[10], 15);
    // The gap up to 359 closes on entry 0 one turn later (5 + 360).
    EXPECT_EQ(t[11], 16);
    // Entries may run past 359; the value is brought back into a turn only when a heading is
    // corrected with it.
    EXPECT_EQ(t[359], 364);
    EXPECT_EQ(live::RoundHalfAway(2.5), 3);
    EXPECT_EQ(live::RoundHalfAway(-2.5), -3);
    EXPECT_EQ(live::RoundHalfAway(-2.4), -2);
    // Without rows: the table is entry 0 spread over the turn.
    t = live::ParseHeadingCorrectionTable("header\n");
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[180], 180);

    live::HeadingTable built;
    // Without its file the call reports failure but still fills the table with the identity, so
    // what the caller holds is defined.
    EXPECT_EQ(live::BuildHeadingCorrectionTable(built), -1);
    EXPECT_EQ(built, live::IdentityHeadingTable());
    testsupport::WriteFileBytes(dir_.File("方位センサー補正テーブル.csv"), "h\r\n0,5\r\n10,15\r\n");
    ASSERT_EQ(live::BuildHeadingCorrectionTable(built), 0);
    EXPECT_EQ(built[3], 8);
    const std::string written = testsupport::ReadFileBytes(dir_.File("方位センサー配列.csv"));
    EXPECT_EQ(written.substr(0, 12), "5\r\n6\r\n7\r\n8\r\n");
    // The finished table is also written out, one entry a line for all 360 degrees.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 360);
}

TEST_F(Derived, CorrectHeadingPairStaysInsideATurn) {
    const settings::SiteState site = Site({{15, "磁方位X"}, {16, "磁方位Y"}});
    const live::ConversionTables tables = derivedtest::ExactTables();
    live::HeadingTable table = live::IdentityHeadingTable();
    table[0] = 300;   // 471 -> 111
    table[90] = -200;  // -29 -> 331
    // The corrected direction is the table entry plus 171, brought into one turn: (0, -300) reads
    // as 180 and gives 351, and (1, 2) reads as 27 and gives 198. The new pair always has length
    // 300, whatever the length of the old one.
    struct Case {
        double x, y;
        int corrected;
    } cases[] = {{0, 300, 111}, {300, 0, 331}, {0, -300, 351}, {1, 2, 198}};
    for (const Case& c : cases) {
        store::ChannelValues v = store::MissingValues();
        v[15] = c.x;
        v[16] = c.y;
        live::CorrectHeadingPair(v, site.roles, table, tables);
        EXPECT_NEAR(v[15], live::LookupSinDeg(tables, c.corrected) * 300, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(v[16], live::LookupCosDeg(tables, c.corrected) * 300, 1e-9) << c.x << "," << c.y;
    }
    // With only one half present there is no heading to correct, so the pair has to stay exactly
    // as it was.
    store::ChannelValues v = store::MissingValues();
    v[15] = 10;
    live::CorrectHeadingPair(v, site.roles, table, tables);
    EXPECT_EQ(v[15], 10);
    EXPECT_EQ(v[16], kMissing);
}

// A recording data file: a header line, records with the compass pair in the fields of inputs
// 17 and 18, one record with a missing pair, END and a line after it.
class HeadingRewrite : public derivedtest::DerivedFixture {
protected:
    void SetUp() override {
        DerivedFixture::SetUp();
        site_ = Site({{15, "磁方位X"}, {16, "磁方位Y"}});
        for (int c : {15, 16}) {
            settings::ChannelRecord& ch = site_.record.channels[static_cast<std::size_t>(c)];
            // The conversion is 0.5 * raw - 100, so raw 200 is 0 and raw 800 is 300. The rewrite
            // also needs the way back, (value + 100) / 0.5, which turns -300 into -400.
            ch.convKind = 1;
            ch.coefA = 0.5;
            ch.coefB = -100;
            ch.input = static_cast<std::int16_t>(c + 2);  // columns 16 and 17
        }
        // CorrectDataFileHeading is given only a path, so it works with the published site.
        Publish(site_);
    }
    static std::string Join(std::initializer_list<std::string> lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\r\n";
        return s;
    }
    settings::SiteState site_;
};

TEST_F(HeadingRewrite, OnlyTheCompassPairChanges) {
    std::string records[3];
    for (int i = 0; i < 3; ++i) {
        records[i] = "2026/03/01 10:00:0" + std::to_string(i) + ",123, 4.5, 12.3,";
        // The other fields carry their own column number (column 5 holds +105), so a value written
        // into the wrong column would show.
        for (int c = 3; c < 28; ++c) {
            if (c == 16) records[i] += i == 1 ? "      " : "  +200";  // x: 0.5 * 200 - 100 = 0
            else if (c == 17) records[i] += "  +800";                // y: 300
            else records[i] += "  +" + std::to_string(100 + c);
            records[i] += ",";
        }
    }
    const std::string file = Join({Sj("ヘッダー"), records[0], records[1], records[2], "END", "after"});
    live::HeadingTable table = live::IdentityHeadingTable();
    table[0] = 9;  // north reads as 9: corrected to 180 (9 + 171)
    int corrected = 0;
    const std::string out = live::RewriteDataText(file, site_.record, site_.roles, table, derivedtest::ExactTables(), &corrected);
    // Only records whose pair was rewritten are counted; the one with the blank x is not.
    EXPECT_EQ(corrected, 2);
    std::vector<std::string> lines = platform::SplitTextLines(out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], Sj("ヘッダー"));
    EXPECT_EQ(lines[2], records[1]);  // the missing pair stays as it was
    EXPECT_EQ(lines[4], "END");
    EXPECT_EQ(lines[5], "after");
    for (int i : {0, 2}) {
        const std::string& line = lines[static_cast<std::size_t>(i == 0 ? 1 : 3)];
        // Direction 180 at radius 300: x = 0 -> raw 200, y = -300 -> raw -400.
        std::string expected = records[i];
        // The other fields stay below +200, so the first match is the x column. The 13 characters
        // replaced are two fields of six and the comma between them.
        const std::size_t at = expected.find("  +200");
        expected.replace(at, 13, "  +200,  -400");
        EXPECT_EQ(line, expected);
    }

    // A file without END gets one; a site without the pair changes nothing else.
    EXPECT_EQ(live::RewriteDataText(records[0] + "\n", site_.record, Site({}).roles, table, derivedtest::ExactTables()),
              records[0] + "\r\nEND\r\n");
}

TEST_F(HeadingRewrite, FileReplacedWithItsBackup) {
    const std::string path = dir_.File("260301100000.DAT");
    std::string record = "2026/03/01 10:00:00,123";
    for (int c = 1; c < 28; ++c) record += c == 16 ? ",  +200" : c == 17 ? ",  +800" : ",   +1";
    const std::string original = record + ",\r\nEND\r\n";
    testsupport::WriteFileBytes(path, original);

    // Without its correction table the command refuses and the file stays.
    EXPECT_EQ(live::CorrectDataFileHeading(path), -1);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0], "方位センサー補正テーブル　読み取り　エラー");
    ui_.ClearMessages();
    EXPECT_EQ(testsupport::ReadFileBytes(path), original);

    // Records here have heading 0, so the single row 0,9 decides: 9 + 171 = 180 turns y from 300
    // to -300, which is raw -400.
    testsupport::WriteFileBytes(dir_.File("方位センサー補正テーブル.csv"), "h\n0,9\n");
    ASSERT_EQ(live::CorrectDataFileHeading(path), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.File("260301100000.BAK")), original);
    const std::string rewritten = testsupport::ReadFileBytes(path);
    EXPECT_NE(rewritten, original);
    EXPECT_NE(rewritten.find(",  +200,  -400,"), std::string::npos);

    // A backup that cannot be written: the data file is left alone, with a message.
    std::remove(dir_.File("260301100000.BAK").c_str());
    // A directory under the backup's name makes writing it fail even for a user whom file
    // permissions would not stop.
    ASSERT_EQ(::mkdir(dir_.File("260301100000.BAK").c_str(), 0755), 0);
    // The earlier run rewrote the file, so the original is put back to give the last comparison a
    // known start.
    testsupport::WriteFileBytes(path, original);
    EXPECT_EQ(live::CorrectDataFileHeading(path), -1);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0], "データファイル作成　エラー");
    ui_.ClearMessages();
    EXPECT_EQ(testsupport::ReadFileBytes(path), original);
    EXPECT_FALSE(common::g_disp_is_open());

    // A file that cannot be read fails with its own message, which keeps it apart from a failed
    // write.
    EXPECT_EQ(live::RewriteDataFile(dir_.File("none.DAT"), live::IdentityHeadingTable()), -1);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0], "データファイル読み取り　エラー");
    ui_.ClearMessages();
}

}  // namespace
