/*
 * Checks how a site record is saved, loaded, given defaults and interpreted. Its file has a
 * 78-byte header, 28 channel blocks of 172 bytes and a 512-byte settings block, 5406 bytes in all.
 * The file tests lay out an image by hand at fixed offsets, let the settings code load or save it,
 * and compare bytes or fields, so a mistake shared by encoder and decoder still shows. They work
 * on two pieces of global state: the site list, whose current entry selects the file, and the
 * published record with its roles. A test therefore sets the list entry before it loads.
 */
#include <atomic>
#include <thread>

#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/serial.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;
using settingstest::LeImage;

namespace {

// Gives the tests one filled record, an image of it built without the encoder, and a way to select
// a site. Expected and MarkReserved together cover the 5406 bytes and do not overlap.
class SiteFileTest : public settingstest::SettingsTest {
protected:
    // A record with a distinct value in every field.
    SiteRecord Fixture() {
        // Starting from the defaults gives the fields not set below, such as the version, values
        // that suit a current file.
        SiteRecord r = DefaultSiteRecord();
        // The padding is part of the value: a load hands the blanks back, and the equality checks
        // rely on that.
        r.header.name = platform::Cp932Pad(Sj("宗谷観測所"), 20);
        r.header.telephone = platform::Cp932Pad("0123-45-6789", 18);
        r.header.connectionType = 2;
        // The fields follow different formulas, so swapped fields or shifted channels show up. For
        // example, input runs from 28 down to 1 while convKind cycles through 1 to 9.
        for (int i = 0; i < kChannels; ++i) {
            ChannelRecord& c = r.channels[i];
            c.name = "CH" + std::to_string(i);
            c.coefA = i + 0.5;
            c.coefB = -i;
            c.format = static_cast<std::int16_t>(i % 9);
            c.unit = "u" + std::to_string(i % 10);
            c.scaleMax = static_cast<std::int16_t>(100 + i);
            c.scaleMin = static_cast<std::int16_t>(-i);
            c.convKind = static_cast<std::int16_t>(1 + i % 9);
            c.input = static_cast<std::int16_t>(28 - i);
            c.dayConv = static_cast<std::int16_t>(i % 8);
            c.measMode = static_cast<std::int16_t>(i % 3);
            c.upperLimit = 10.25 * i;
            c.lowerLimit = -1.5 * i;
        }
        SiteSettings& s = r.settings;
        s.saveInterval = 4;
        s.portText = "COM3";
        s.loggerBaud = 5;
        s.siteCode = "AB1";
        s.monitorLayout.pageKind = {1, 0, 1, 0};
        for (int p = 0; p < 4; ++p) {
            // Adding 40 keeps the dividend positive: page 0, item 0 gives 67 % 28 = 11 and page 3,
            // item 9 gives 28 % 28 = 0. The results stay within 0 to 27, which a load accepts
            // unchanged.
            for (int k = 0; k < 10; ++k) s.monitorLayout.panel[p][k] = static_cast<std::int8_t>((27 - p * 10 - k + 40) % 28);
            for (int k = 0; k < 3; ++k) s.monitorLayout.trend[p][k] = static_cast<std::int8_t>(p * 3 + k + 1);
        }
        // The 30 cells count down from 29 to 0. That includes 28 and 29, which graph screens
        // accept although the channel indexes end at 27.
        for (int sc = 0; sc < 10; ++sc)
            for (int k = 0; k < 3; ++k) s.graphScreens.screen[sc][k] = static_cast<std::int8_t>(29 - sc * 3 - k);
        s.keepSmallSnow = -1;
        s.oldTerminal = 1;
        s.directColumns = 1;
        s.extendedReports = 1;
        s.kpDirection = 0;
        s.dataDir = platform::Cp932Pad(Sj("D:\\観測データ"), 120);
        return r;
    }

    // The same record written at the offsets of the file format.
    LeImage Expected(const SiteRecord& r) {
        // The offsets are literal numbers, not constants of the settings code, so a layout change
        // there shows up as a difference here.
        LeImage e(kSiteFileBytes);
        e.Text(0, 21, r.header.name);
        e.Text(26, 19, r.header.telephone);
        e.I16(46, r.header.connectionType);
        // The layout version is 500 whatever the record says, since this image stands for the
        // current format.
        e.I16(76, 500);
        for (int i = 0; i < kChannels; ++i) {
            const ChannelRecord& c = r.channels[i];
            // Channel 1 starts at 250 and channel 27 at 4722, so the last block ends at 4894,
            // where the settings begin.
            const std::size_t b = 78 + 172 * i;
            e.Text(b + 0, 9, c.name);
            e.F64(b + 12, c.coefA);
            e.F64(b + 20, c.coefB);
            e.I16(b + 28, c.format);
            e.Text(b + 30, 6, c.unit);
            e.I16(b + 36, c.scaleMax);
            e.I16(b + 38, c.scaleMin);
            e.I16(b + 40, c.convKind);
            e.I16(b + 42, c.input);
            e.I16(b + 44, c.dayConv);
            e.I16(b + 46, c.measMode);
            e.F64(b + 52, c.upperLimit);
            e.F64(b + 60, c.lowerLimit);
        }
        const std::size_t s = 4894;
        const SiteSettings& st = r.settings;
        e.I16(s + 0, st.saveInterval);
        // A constant in the image, taken from no field of the record.
        e.I16(s + 2, 1);
        e.Text(s + 4, 6, st.portText);
        e.I16(s + 10, st.loggerBaud);
        e.Text(s + 12, 7, st.siteCode);
        for (int p = 0; p < 4; ++p) {
            e.I8(s + 20 + p, st.monitorLayout.pageKind[p]);
            // Panels lie page by page, so page 3, item 0 is at s + 24 + 30. Trends follow with 3
            // bytes a page.
            for (int k = 0; k < 10; ++k) e.I8(s + 24 + 10 * p + k, st.monitorLayout.panel[p][k]);
            for (int k = 0; k < 3; ++k) e.I8(s + 64 + 3 * p + k, st.monitorLayout.trend[p][k]);
        }
        for (int sc = 0; sc < 10; ++sc)
            for (int k = 0; k < 3; ++k) e.I8(s + 76 + 3 * sc + k, st.graphScreens.screen[sc][k]);
        e.I16(s + 106, st.keepSmallSnow);
        e.I16(s + 108, st.oldTerminal);
        e.I16(s + 110, st.directColumns);
        e.I16(s + 112, st.extendedReports);
        e.I16(s + 114, st.kpDirection);
        e.Text(s + 130, 121, st.dataDir);
        return e;
    }

    // The reserved bytes of the site file, filled with a marker.
    static void MarkReserved(LeImage& e) {
        // Bytes 22 to 25 get a letter of their own. The old layout keeps its site code there, but
        // in the current one they must pass through a load and a save unchanged.
        e.Fill(21, 1, 'r');
        e.Fill(22, 4, 'q');
        e.Fill(45, 1, 'r');
        e.Fill(48, 28, 'r');
        // The tails get a different byte per channel, 0xA0 to 0xBB, so a tail saved under the
        // wrong channel is noticed.
        for (int i = 0; i < kChannels; ++i) {
            const std::size_t b = 78 + 172 * i;
            e.Fill(b + 9, 3, 'r');
            e.Fill(b + 48, 4, 'r');
            e.Fill(b + 68, 104, static_cast<char>(0xA0 + i));
        }
        e.Fill(4894 + 19, 1, 'r');
        e.Fill(4894 + 116, 14, 'r');
        e.Fill(4894 + 251, 261, 'z');
    }

    // Selects a site without touching the record in memory. LoadSiteFile takes the file name from
    // this code, as in AB1_site.dat.
    void UseSite(int index, const std::string& code) {
        Sites().codes[index] = code;
        Sites().currentSite = static_cast<std::int16_t>(index);
    }
};

// No list entry is prepared: the save fills entry 0 from the record, and the record's site code
// decides the file name.
TEST_F(SiteFileTest, SaveWritesTheFormatFieldByField) {
    const SiteRecord r = Fixture();
    // Roles are not part of the file, so empty ones are enough for a save.
    PublishSite(r, ElementRoles{});
    ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);

    const std::string written = Bytes("AB1_site.dat");
    ASSERT_EQ(written.size(), 5406u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
    EXPECT_TRUE(written == Expected(r).bytes());
    // The list entry got the name and code.
    EXPECT_EQ(Bytes("kessit.dat").size(), 4004u);
    // The list name is the padded record name behind a three-digit number that starts at 1 for
    // entry 0.
    EXPECT_EQ(Sites().names[0], "001." + r.header.name);
    EXPECT_EQ(Sites().codes[0], "AB1");
}

// A load has to carry along the bytes that belong to no field, and the next save has to put them
// back. With marked neighbours, a field that is read too wide also comes out wrong.
TEST_F(SiteFileTest, LoadKeepsReservedBytesAndReadsEveryField) {
    SiteRecord r = Fixture();
    LeImage e = Expected(r);
    MarkReserved(e);
    Write("AB1_site.dat", e.bytes());
    UseSite(3, "AB1");

    ASSERT_EQ(LoadSiteFile(), 0);
    const SiteRecord& got = CurrentSite()->record;
    EXPECT_EQ(got.header.name, r.header.name);
    EXPECT_EQ(got.header.telephone, r.header.telephone);
    EXPECT_EQ(got.header.connectionType, 2);
    EXPECT_EQ(got.channels[17].name, "CH17");
    EXPECT_DOUBLE_EQ(got.channels[17].upperLimit, 10.25 * 17);
    // The fixture stores 28 - i, so channel 17 has 11.
    EXPECT_EQ(got.channels[17].input, 11);
    EXPECT_EQ(got.settings.monitorLayout.panel, r.settings.monitorLayout.panel);
    EXPECT_EQ(got.settings.graphScreens.screen, r.settings.graphScreens.screen);
    EXPECT_EQ(got.settings.dataDir, r.settings.dataDir);
    EXPECT_EQ(got.settings.keepSmallSnow, -1);

    ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
    EXPECT_TRUE(Bytes("AB1_site.dat") == e.bytes());
}

// A value outside its list is replaced by that field's default, and the load still returns 0.
// kpDirection is a different case: a stored 1 comes back as 0.
TEST_F(SiteFileTest, LoadResetsKpDirectionAndChecksIndexes) {
    // One row changes a single field of a valid image. The read function widens the loaded field
    // to int, so fields of different widths fit in one table.
    struct Case {
        const char* what;
        std::size_t offset;  // in the file
        int width;           // bytes
        int stored;
        int expected;
        int (*read)(const SiteRecord&);
    };
    const std::size_t s = 4894;
    // The rows probe the limits. Baud indexes end at 8, so 9 falls back to 2. Panels take -1 for
    // none and channels up to 27; graph cells also take 29, but not 30. The default of the first
    // item on page 4 is 27, so a -1 that comes back there was really kept. Graph defaults follow 3
    // * screen + cell: screen 1, cell 1 is byte 4 and falls back to 4.
    const Case cases[] = {
        {"connection type 9", 46, 2, 9, kConnDirect, [](const SiteRecord& r) { return int(r.header.connectionType); }},
        {"connection type 4", 46, 2, 4, 4, [](const SiteRecord& r) { return int(r.header.connectionType); }},
        {"baud index 12", s + 10, 2, 12, 2, [](const SiteRecord& r) { return int(r.settings.loggerBaud); }},
        {"baud index 9", s + 10, 2, 9, 2, [](const SiteRecord& r) { return int(r.settings.loggerBaud); }},
        {"baud index 8", s + 10, 2, 8, 8, [](const SiteRecord& r) { return int(r.settings.loggerBaud); }},
        {"baud index -1", s + 10, 2, -1, 2, [](const SiteRecord& r) { return int(r.settings.loggerBaud); }},
        {"panel element 40", s + 24 + 5, 1, 40, DefaultMonitorLayout().panel[0][5],
         [](const SiteRecord& r) { return int(r.settings.monitorLayout.panel[0][5]); }},
        {"panel element 28", s + 24 + 5, 1, 28, DefaultMonitorLayout().panel[0][5],
         [](const SiteRecord& r) { return int(r.settings.monitorLayout.panel[0][5]); }},
        {"panel none", s + 24 + 5, 1, -1, -1, [](const SiteRecord& r) { return int(r.settings.monitorLayout.panel[0][5]); }},
        {"panel none on page 4", s + 24 + 30, 1, -1, -1,
         [](const SiteRecord& r) { return int(r.settings.monitorLayout.panel[3][0]); }},
        {"trend -5", s + 64 + 2, 1, -5, 2, [](const SiteRecord& r) { return int(r.settings.monitorLayout.trend[0][2]); }},
        {"trend none", s + 64 + 2, 1, -1, -1, [](const SiteRecord& r) { return int(r.settings.monitorLayout.trend[0][2]); }},
        {"graph 30", s + 76 + 4, 1, 30, 4, [](const SiteRecord& r) { return int(r.settings.graphScreens.screen[1][1]); }},
        {"graph none", s + 76 + 4, 1, -1, -1, [](const SiteRecord& r) { return int(r.settings.graphScreens.screen[1][1]); }},
        {"the wind pair", s + 76 + 5, 1, 29, 29, [](const SiteRecord& r) { return int(r.settings.graphScreens.screen[1][2]); }},
        {"kp direction", s + 114, 2, 1, 0, [](const SiteRecord& r) { return int(r.settings.kpDirection); }},
    };
    UseSite(0, "AB1");
    for (const Case& c : cases) {
        // Each row gets a fresh image, so the change of one row does not leak into the next.
        LeImage e = Expected(Fixture());
        if (c.width == 2)
            e.I16(c.offset, c.stored);
        else
            e.I8(c.offset, c.stored);
        Write("AB1_site.dat", e.bytes());
        ASSERT_EQ(LoadSiteFile(), 0) << c.what;
        EXPECT_EQ(c.read(CurrentSite()->record), c.expected) << c.what;
    }
}

// A version 300 file has 26 channel blocks and its site code in the header. The load converts it
// in memory only; the new layout reaches the disk with the next save, under the code found in the
// header.
TEST_F(SiteFileTest, OldLayoutIsConvertedAndSavedInTheCurrentLayout) {
    // Header, 26 channel blocks, settings block.
    LeImage e(78 + 26 * 172 + 512);
    e.Text(0, 21, platform::Cp932Pad(Sj("旧観測所"), 20));
    // The lower-case code comes back as OB1. The XX written below, at the place of the current
    // layout's code, must be ignored.
    e.Text(22, 4, "ob1");
    e.Text(26, 19, platform::Cp932Pad("011", 18));
    e.I16(46, 1);
    e.I16(76, 300);
    // The names P0 to P25 and the scale maxima 1000 to 1025 tell later which block a channel was
    // filled from.
    for (int p = 0; p < 26; ++p) {
        const std::size_t b = 78 + 172 * p;
        e.Text(b, 9, "P" + std::to_string(p));
        e.F64(b + 12, 2.0);
        e.I16(b + 28, 2);
        e.I16(b + 36, 1000 + p);  // scale maximum
        e.I16(b + 40, 1);
        e.I16(b + 42, 9);  // input, replaced by the conversion
        e.I16(b + 44, 3);  // daily conversion and measuring mode, replaced by the conversion
        e.I16(b + 46, 1);
    }
    // With two blocks fewer the settings start at 4550 instead of 4894.
    const std::size_t s = 78 + 26 * 172;
    e.I16(s + 0, 7);
    e.I16(s + 10, 4);
    e.Text(s + 12, 7, "XX");
    e.Fill(s + 24, 40, 9);  // a layout the conversion replaces
    e.Text(s + 130, 121, "old");
    Write("OLD_site.dat", e.bytes());
    UseSite(1, "OLD");

    // Another site's values in memory must not survive into channels the old file lacks.
    ModifySite([](SiteRecord& r) {
        for (int i : {5, 7, 8}) r.channels[i].name = "STALE";
        r.settings.keepSmallSnow = -1;
    });
    ASSERT_EQ(LoadSiteFile(), 0);
    const SiteRecord& got = CurrentSite()->record;
    EXPECT_EQ(got.header.version, 500);
    EXPECT_EQ(got.settings.oldTerminal, 1);
    EXPECT_EQ(got.settings.siteCode, "OB1");
    EXPECT_EQ(got.settings.saveInterval, 7);
    EXPECT_EQ(got.settings.keepSmallSnow, 0);
    // Block 4 keeps its place, block 5 moves up one to channel 6, and block 7 moves up two to
    // channel 9, as block 25 does to 27. Channels 5, 7 and 8 have no block to draw on and carry
    // default names.
    EXPECT_EQ(got.channels[4].name, "P4");
    EXPECT_EQ(got.channels[6].name, "P5");
    EXPECT_EQ(got.channels[9].name, "P7");
    EXPECT_EQ(got.channels[27].name, "P25");
    EXPECT_EQ(got.channels[5].name, Sj("積雪    "));
    EXPECT_EQ(got.channels[7].name, Sj("日射    "));
    EXPECT_EQ(got.channels[8].name, Sj("気圧    "));
    // The terminal's fixed daily conversions and measuring modes (the file held 3 and 1).
    struct Fixed {
        int channel, dayConv, measMode, scaleMax;
    };
    // Channel 10 has scale maximum 1008 from block 8, and channel 20 has 1018 from block 18.
    // Channels 0 and 9 get 360 in place of the stored 1000 and 1007. The values of 5, 7 and 8 do
    // not come from the file.
    const Fixed fixed[] = {
        {0, 5, 1, 360},   {1, 1, 1, 1001}, {2, 1, 0, 1002}, {4, 2, 2, 1004},  {5, 1, 0, 625},
        {6, 2, 2, 1005},  {7, 2, 2, 2},    {8, 1, 0, 1060}, {9, 5, 0, 360},   {10, 1, 0, 1008},
        {11, 6, 0, 1009}, {20, 1, 0, 1018},
    };
    for (const Fixed& f : fixed) {
        const ChannelRecord& c = got.channels[f.channel];
        EXPECT_EQ(c.dayConv, f.dayConv) << "channel index " << f.channel;
        EXPECT_EQ(c.measMode, f.measMode) << "channel index " << f.channel;
        EXPECT_EQ(c.scaleMax, f.scaleMax) << "channel index " << f.channel;
        // The blocks all held input 9; the conversion numbers the inputs by channel, starting at
        // 1.
        EXPECT_EQ(c.input, f.channel + 1) << "channel index " << f.channel;
        EXPECT_EQ(c.upperLimit, kMissing) << "channel index " << f.channel;
    }
    EXPECT_EQ(got.settings.monitorLayout.panel, DefaultMonitorLayout().panel);

    ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
    const std::string saved = Bytes("OB1_site.dat");
    ASSERT_EQ(saved.size(), 5406u);
    // The low byte comes first: 0xF4 + 256 * 0x01 = 500. Without the casts, a signed char would
    // make 0xF4 negative and spoil the result.
    EXPECT_EQ(static_cast<unsigned char>(saved[76]) | static_cast<unsigned char>(saved[77]) << 8, 500);
    EXPECT_EQ(Bytes("OLD_site.dat"), e.bytes());  // the old file itself is left alone
    EXPECT_EQ(Sites().codes[1], "OB1");
    SiteRecord again;
    // Reading by list index finds the new file because the save has put OB1 into entry 1.
    ASSERT_EQ(ReadSiteFile(1, again), 0);
    EXPECT_EQ(again.channels[27].name, "P25");
    EXPECT_EQ(again.settings.oldTerminal, 1);
}

// Three outcomes are told apart. With no file to open, the load returns -1 and leaves memory
// alone. A file without a single settings byte also returns -1, but resets memory to the defaults.
// One settings byte is enough for success.
TEST_F(SiteFileTest, ShortFilesAndMissingFiles) {
    const std::string full = Expected(Fixture()).bytes();
    UseSite(0, "AB1");
    ModifySite([](SiteRecord& r) { r.header.name = "LIVE"; r.settings.keepSmallSnow = -1; });

    // No file, or a blank code: nothing changes.
    EXPECT_EQ(LoadSiteFile(), -1);
    EXPECT_EQ(CurrentSite()->record.header.name, "LIVE");
    UseSite(0, "      ");
    EXPECT_EQ(LoadSiteFile(), -1);
    EXPECT_EQ(CurrentSite()->record.header.name, "LIVE");

    // Ends with the channel blocks: defaults.
    UseSite(0, "AB1");
    Write("AB1_site.dat", full.substr(0, 4894));
    EXPECT_EQ(LoadSiteFile(), -1);
    EXPECT_EQ(CurrentSite()->record.header.name, std::string(20, ' '));

    // One settings byte: the rest of the settings block is the defaults, not what was in memory.
    ModifySite([](SiteRecord& r) { r.settings.keepSmallSnow = -1; r.settings.dataDir = "X"; });
    // Byte 4894 is the low byte of saveInterval. It changes from 4 to 9 here, and the high byte
    // has to come from the defaults.
    std::string one = full.substr(0, 4895);
    one[4894] = 9;
    Write("AB1_site.dat", one);
    ASSERT_EQ(LoadSiteFile(), 0);
    const SiteSettings& s = CurrentSite()->record.settings;
    EXPECT_EQ(s.saveInterval, 9);
    EXPECT_EQ(s.keepSmallSnow, 0);
    EXPECT_EQ(s.dataDir, "..\\data" + std::string(19, ' '));
    EXPECT_EQ(s.siteCode, "AB1");  // the file's code is missing: the list's is kept
    // The channel blocks lie before the cut, so they still come from the file.
    EXPECT_EQ(CurrentSite()->record.channels[3].name, "CH3");
}

// Pins down values of the default record and the lookups that turn a screen position into a
// channel index.
TEST(SiteDefaults, FreshRecordLayoutsAndLookups) {
    SiteRecord r = DefaultSiteRecord();
    EXPECT_EQ(r.channels[0].name, platform::Utf8ToCp932("風向    "));
    EXPECT_EQ(r.channels[0].format, 7);
    EXPECT_EQ(r.channels[0].dayConv, 5);
    EXPECT_EQ(r.channels[9].name, platform::Utf8ToCp932("瞬風向  "));
    EXPECT_EQ(r.channels[9].dayConv, 5);
    EXPECT_EQ(r.channels[7].unit, platform::Utf8ToCp932("Kw/㎡"));
    // The square metre sign is a single two-byte character in CP932, so the unit takes 5 bytes and
    // fits the 6-byte file field.
    EXPECT_EQ(r.channels[7].unit.size(), 5u);
    EXPECT_DOUBLE_EQ(r.channels[8].coefA, 0.026);
    for (int i = 12; i < kChannels; ++i) {
        EXPECT_EQ(r.channels[i].convKind, 3);
        EXPECT_EQ(r.channels[i].scaleMin, -20000);
    }
    EXPECT_EQ(r.header.connectionType, kConnDirect);
    EXPECT_EQ(platform::BaudFromIndex(r.settings.loggerBaud), 9600u);

    using Row = std::array<std::int8_t, 10>;
    const MonitorLayout& m = r.settings.monitorLayout;
    EXPECT_EQ(m.panel[0], (Row{0, -1, -1, -1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m.panel[1], (Row{7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(m.panel[3], (Row{27, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(m.trend[3], (std::array<std::int8_t, 3>{2, 3, 4}));
    EXPECT_EQ(m.pageKind, (std::array<std::int8_t, 4>{0, 0, 0, 1}));
    // Graph positions count through the screens three at a time, so 25 is screen 8, cell 1.
    // Position 29 is empty by default and gives -1.
    EXPECT_EQ(GetGraphChannel(r, 25), 25);
    EXPECT_EQ(GetGraphChannel(r, 27), 27);
    EXPECT_EQ(GetGraphChannel(r, 29), -1);
    EXPECT_EQ(GetMonitorChannel(r, 2, 9), 26);
}

// keepSmallSnow and extendedReports outlive a reset to the defaults, while oldTerminal goes back
// to 0.
TEST_F(SiteFileTest, DefaultsResetRolesButKeepThreeFlags) {
    ModifySite([](SiteRecord& r) {
        r.settings.keepSmallSnow = -1;
        r.settings.extendedReports = 1;
        r.settings.oldTerminal = 1;
    });
    // Publishing roles built from the default names first gives the reset something to clear.
    PublishSite(CurrentSite()->record, BuildElementRoles(DefaultSiteRecord()));
    SetDefaultSiteSettings();
    EXPECT_EQ(CurrentSite()->record.settings.keepSmallSnow, -1);
    EXPECT_EQ(CurrentSite()->record.settings.extendedReports, 1);
    EXPECT_EQ(CurrentSite()->record.settings.oldTerminal, 0);
    ElementRoles expected;  // all -32767, kp 0: the search does not run on the defaults
    EXPECT_EQ(CurrentSite()->roles, expected);
}

// Names a few channels and states the value one role must then have. The pointer to member lets
// one loop check different roles.
struct RolesCase {
    const char* what;
    std::vector<std::pair<int, const char*>> names;  // channel, UTF-8 name
    std::int32_t ElementRoles::* role;
    std::int32_t expected;
};

TEST(ElementRolesTable, NamesGiveRoles) {
    // A name is matched from its start: 気温2 counts as air temperature, 瞬風向 not as wind direction.
    // Of two candidates the later 気温 wins, but the earlier 視程計. 北緯 at 20 claims channel 21 for its
    // seconds whatever the name there, so 高度 gives no altitude. 東経 at 27, the last channel, has no
    // neighbour and so no seconds. Without a match kp is 0, not kNoRole.
    const std::vector<RolesCase> cases = {
        {"later 気温 wins", {{2, "気温"}, {5, "気温2"}}, &ElementRoles::airTemperature, 5},
        {"earlier 視程計 wins", {{3, "視程計A"}, {7, "視程計B"}}, &ElementRoles::visibilityMeter, 3},
        {"視程 is not the meter", {{3, "視程計"}, {4, "視程"}}, &ElementRoles::visibility, 4},
        {"北緯 at 20", {{20, "北緯"}, {21, "高度"}}, &ElementRoles::latitude, 20},
        {"北緯 seconds", {{20, "北緯"}, {21, "高度"}}, &ElementRoles::latitudeSeconds, 21},
        {"name after 北緯 is skipped", {{20, "北緯"}, {21, "高度"}}, &ElementRoles::altitude, kNoRole},
        {"東経 at 27", {{27, "東経"}}, &ElementRoles::longitude, 27},
        {"東経 at 27 has no seconds", {{27, "東経"}}, &ElementRoles::longitudeSeconds, kNoRole},
        {"風向計 is the meter", {{0, "風向計"}}, &ElementRoles::windDirectionMeter, 0},
        {"風向計 is not 風向", {{0, "風向計"}}, &ElementRoles::windDirection, kNoRole},
        {"風向", {{0, "風向計"}, {4, "風向"}}, &ElementRoles::windDirection, 4},
        {"瞬風向 is nothing", {{9, "瞬風向  "}}, &ElementRoles::windDirection, kNoRole},
        {"no ＫＰ", {{1, "KP"}}, &ElementRoles::kp, 0},
        {"ＫＰ", {{12, "ＫＰ"}}, &ElementRoles::kp, 12},
        {"磁方位Y needs its Y", {{6, "磁方位X"}}, &ElementRoles::compassY, kNoRole},
        {"磁方位X", {{6, "磁方位X"}}, &ElementRoles::compassX, 6},
        {"車速度", {{8, "車速度"}}, &ElementRoles::vehicleSpeed, 8},
    };
    for (const RolesCase& c : cases) {
        SiteRecord r = DefaultSiteRecord();
        // Blanking the names keeps default ones, such as 風向 at channel 0, from taking a role.
        for (ChannelRecord& ch : r.channels) ch.name = std::string(8, ' ');
        for (auto [i, name] : c.names) r.channels[i].name = platform::Utf8ToCp932(name);
        // The dot in c.role binds tighter than .*, so the row's role is read from the freshly
        // built result.
        EXPECT_EQ(BuildElementRoles(r).*c.role, c.expected) << c.what;
    }
}

// Roles are derived from the channel names at load time. The fixture's CH names yield neither role
// checked here, so the 4 must come from the renamed channel.
TEST_F(SiteFileTest, RolesAreRebuiltOnLoad) {
    SiteRecord r = Fixture();
    r.channels[4].name = Sj("路温");
    Write("AB1_site.dat", Expected(r).bytes());
    UseSite(0, "AB1");
    ASSERT_EQ(LoadSiteFile(), 0);
    EXPECT_EQ(CurrentSite()->roles.roadTemperature, 4);
    EXPECT_EQ(CurrentSite()->roles.airTemperature, kNoRole);
}

// The result drops trailing blanks and ends in one separator. In CP932 the second byte of a
// character can also be 0x5C, so the last byte alone does not tell whether a separator is already
// there.
TEST(DataDirectory, SeparatorAndBlanks) {
    struct Case {
        std::string stored, expected;
    };
    const std::string hyo = platform::Utf8ToCp932("表");  // second byte 0x5C
    // The cases below mean something only if the conversion really yields a 0x5C second byte.
    ASSERT_EQ(hyo[1], '\\');
    const std::string kou = platform::Utf8ToCp932("纊"), taka = platform::Utf8ToCp932("髙"),
                      saki = platform::Utf8ToCp932("﨑");
    ASSERT_EQ(kou, "\xFA\x5C");
    // 表 is 95 5C, so a directory ending in it still needs a separator, while one with a real
    // backslash after it stays as it is. The same holds for 髙纊, FB FC FA 5C, where the final 0x5C
    // belongs to the lead byte FA.
    const std::vector<Case> cases = {
        {"..\\data" + std::string(19, ' '), "..\\data\\"},
        {"C:\\x\\", "C:\\x\\"},
        {"a" + std::string(119, ' '), "a\\"},
        {"", "\\"},
        {std::string(120, ' '), "\\"},
        {"D:\\" + hyo + "   ", "D:\\" + hyo + "\\"},
        {"D:\\" + hyo + "\\", "D:\\" + hyo + "\\"},
        // Lead bytes 0xF0 to 0xFC: 纊 is FA 5C, 髙 FB FC, a user-defined character F0 5C.
        {"D:\\" + kou + "   ", "D:\\" + kou + "\\"},
        {"D:\\" + kou + "\\", "D:\\" + kou + "\\"},
        {"D:\\" + taka + kou, "D:\\" + taka + kou + "\\"},
        {"D:\\\xF0\x5C", "D:\\\xF0\x5C\\"},
        {"D:\\" + saki + "\\" + taka, "D:\\" + saki + "\\" + taka + "\\"},
    };
    for (const Case& c : cases) {
        SiteRecord r = DefaultSiteRecord();
        r.settings.dataDir = c.stored;
        EXPECT_EQ(GetDataDirectory(r), c.expected) << c.stored;
    }
}

// The stored text becomes a path for this platform: backslashes turn into slashes, CP932 into
// UTF-8, and a relative directory is resolved against the test's folder. An absolute path keeps
// its root.
TEST_F(SiteFileTest, DataDirectoryPathIsUsableHere) {
    SiteRecord r = DefaultSiteRecord();
    EXPECT_EQ(DataDirectoryPath(r), dir_.path() + "/../data/");
    r.settings.dataDir = Sj("/srv/観測");
    EXPECT_EQ(DataDirectoryPath(r), "/srv/観測/");
}

// Asking about another site reads that site's file without making the site current or replacing
// unsaved changes in memory.
TEST_F(SiteFileTest, ExtendedChannelsOfAnotherSiteLeaveTheRecordInMemory) {
    // Writes the site's file directly and enters its code in the list, bypassing the published
    // record.
    auto save = [&](int site, const std::string& code, int oldTerminal, int kind13) {
        SiteRecord r = DefaultSiteRecord();
        r.settings.siteCode = code;
        r.settings.oldTerminal = static_cast<std::int16_t>(oldTerminal);
        r.channels[12].convKind = static_cast<std::int16_t>(kind13);
        Sites().codes[site] = code;
        Write(code + "_site.dat", EncodeSiteFile(r));
    };
    save(1, "OLDEXT", 1, 1);
    save(2, "OLDSTD", 1, 3);
    save(3, "NEWEXT", 0, 1);
    ModifySite([](SiteRecord& r) { r.header.name = "UNSAVED"; });

    // Site 1 has both oldTerminal set and kind 1 in channel 12, and gives -1. Site 2 has the
    // standard kind 3 and site 3 is no old terminal, so both give 0.
    EXPECT_EQ(HasExtendedChannels(1), -1);
    EXPECT_EQ(HasExtendedChannels(2), 0);
    EXPECT_EQ(HasExtendedChannels(3), 0);
    EXPECT_EQ(HasExtendedChannels(4), -1);  // no site there
    // An index of -32767 gives 0, unlike the unused entry 4.
    EXPECT_EQ(HasExtendedChannels(-32767), 0);
    EXPECT_EQ(CurrentSite()->record.header.name, "UNSAVED");
    EXPECT_EQ(Sites().currentSite, 0);
}

// A publish must replace the record in one step. The two records are filled with different
// letters, so both letters in one snapshot would mean a half-replaced record.
TEST_F(SiteFileTest, ReadersAlwaysSeeOneWholeRecord) {
    auto marked = [](char m) {
        SiteRecord r = DefaultSiteRecord();
        r.header.name = std::string(20, m);
        for (ChannelRecord& c : r.channels) c.name = std::string(8, m);
        r.settings.dataDir = std::string(120, m);
        return r;
    };
    const SiteRecord a = marked('a'), b = marked('b');
    // Published before the thread starts, so the reader's first snapshot already has a letter in
    // its name.
    PublishSite(a, ElementRoles{});
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            // The shared pointer keeps this snapshot alive during the checks, even if the writer
            // publishes another one meanwhile.
            std::shared_ptr<const SiteState> s = CurrentSite();
            const char m = s->record.header.name[0];
            for (const ChannelRecord& c : s->record.channels)
                if (c.name[0] != m) ++torn;
            if (s->record.settings.dataDir[119] != m) ++torn;
        }
    });
    // The rounds alternate and begin with b, so every publish changes the letter.
    for (int i = 0; i < 2000; ++i) PublishSite(i % 2 ? a : b, ElementRoles{});
    // The flag must be set before the join, or the reader would never return. The count is checked
    // once the thread has ended.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
