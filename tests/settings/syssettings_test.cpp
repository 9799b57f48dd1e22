/*
 * Checks the program-wide settings, held in the 1032-byte image kesgrp.dat, and the smaller files
 * and services used around them. A test writes an image or a text, calls a load and reads the
 * result through getters; a save must reproduce the image, bytes without a field included.
 * Settings, solar factor, snow channel and hooks are global, so hooks are installed before the
 * call that triggers them, and some steps build on what the previous load left.
 */
#include <cerrno>
#include <map>

#include "platform/cp932.h"
#include "platform/files.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;
using settingstest::LeImage;

namespace {

class SystemSettingsTest : public settingstest::SettingsTest {
protected:
    // An image with a distinct value in every field and marked reserved bytes.
    static LeImage Fixture() {
        // The values differ from the defaults, for example monthMode 2 against 1 and printerDpi
        // 360 against 600, so a field that was not read is noticed.
        LeImage e(1032);
        e.I16(0, 2);
        e.I16(2, 3);
        e.Fill(4, 4, 'r');
        e.F64(8, 0.35);
        e.I16(16, 1);
        e.I16(18, 360);
        e.I16(20, 5);
        e.Fill(22, 2, 'r');
        e.I16(24, 7);
        e.I16(26, 4);
        e.I16(28, 2);
        e.I8(30, 1);
        e.I8(31, 1);
        e.I8(32, 2);
        e.I8(33, 6);
        // No field checked here lies from byte 34 on. Steps of 7 give neighbouring bytes different
        // values, so a shifted tail fails the comparison.
        for (std::size_t i = 34; i < 1032; ++i) e.I8(i, static_cast<int>(i * 7));
        return e;
    }
};

TEST_F(SystemSettingsTest, LoadReadsEveryFieldAndSaveKeepsTheImage) {
    const LeImage e = Fixture();
    Write("kesgrp.dat", e.bytes());
    bool released = false;
    SettingsHooks hooks;
    // The hook receives a bool, so the stored securityOff of 5 arrives as true.
    hooks.setSecurityReleased = [&](bool r) { released = r; };
    SetSettingsHooks(hooks);

    LoadSystemSettings();
    const SystemSettings s = GetSystemSettings();
    EXPECT_EQ(s.monthMode, 2);
    EXPECT_EQ(s.dirLabelStart, 3);
    EXPECT_DOUBLE_EQ(s.calmLimit, 0.35);
    EXPECT_EQ(s.printScaleAlt, 1);
    EXPECT_EQ(s.printerDpi, 360);
    EXPECT_EQ(s.securityOff, 5);
    EXPECT_TRUE(released);
    EXPECT_EQ(s.collectDays, 7);
    EXPECT_EQ(s.gpsBaud, 4);
    EXPECT_EQ(s.gpsPort, 2);
    EXPECT_EQ(s.kpLpMark, 1);
    EXPECT_EQ(s.cameraGps, 1);
    EXPECT_EQ(s.cameraRes, 2);
    EXPECT_EQ(s.loggerPort, 6);

    // With the file gone, the bytes compared below must come from the save, and the reserved ones
    // from memory.
    std::remove(Path("kesgrp.dat").c_str());
    ASSERT_EQ(SaveSystemSettings(), 0);
    const std::string written = Bytes("kesgrp.dat");
    ASSERT_EQ(written.size(), 1032u);
    EXPECT_TRUE(written == e.bytes());
}

TEST_F(SystemSettingsTest, MissingFileGivesTheDefaults) {
    std::vector<std::string> calls;
    SettingsHooks hooks;
    hooks.resetGraphPeriod = [&] { calls.push_back("period"); };
    hooks.setGraphScaleFromChannel = [&] { calls.push_back("scale"); };
    hooks.setSecurityReleased = [&](bool r) { calls.push_back(r ? "released" : "locked"); };
    hooks.setReportDefaults = [&] { calls.push_back("report"); };
    SetSettingsHooks(hooks);

    LoadSystemSettings();
    const SystemSettings s = GetSystemSettings();
    EXPECT_EQ(s.monthMode, 1);
    EXPECT_EQ(s.dirLabelStart, 16);
    EXPECT_DOUBLE_EQ(s.calmLimit, 0.2);
    EXPECT_EQ(s.printerDpi, 600);
    EXPECT_EQ(s.collectDays, 5);
    EXPECT_EQ(s.loggerPort, 0);
    EXPECT_EQ(s.gpsPort, 0);
    EXPECT_EQ(s.gpsBaud, 0);
    EXPECT_EQ(s.cameraRes, 0);
    // The order of the hook calls is checked too, and the security hook gets false.
    EXPECT_EQ(calls, (std::vector<std::string>{"period", "scale", "locked", "report"}));
    EXPECT_DOUBLE_EQ(SolarFactor(), 3.6);
    // Loading does not create the file.
    EXPECT_EQ(Bytes("kesgrp.dat"), "");
}

// A stored 0 for resolution or days is replaced in memory only; the file keeps its bytes.
TEST_F(SystemSettingsTest, ZeroResolutionAndDaysLoadAsDefaultsWithoutRewriting) {
    struct Case {
        const char* what;
        std::size_t size;
    };
    // 40 bytes still reach past loggerPort at offset 33, so both sizes must agree on the fields
    // checked in the loop.
    for (Case c : {Case{"whole file", 1032}, Case{"short file", 40}}) {
        LeImage e = Fixture();
        e.I16(18, 0);
        e.I16(24, 0);
        e.I16(26, 20);  // no such baud index
        const std::string image = e.bytes().substr(0, c.size);
        Write("kesgrp.dat", image);
        LoadSystemSettings();
        const SystemSettings s = GetSystemSettings();
        EXPECT_EQ(s.printerDpi, 600) << c.what;
        EXPECT_EQ(s.collectDays, 5) << c.what;
        EXPECT_EQ(s.gpsBaud, 0) << c.what;
        EXPECT_EQ(s.loggerPort, 6) << c.what;  // a short read keeps what it read
        EXPECT_EQ(Bytes("kesgrp.dat"), image) << c.what;
    }
    // The short file's defaults of the leading fields.
    const SystemSettings s = GetSystemSettings();
    // The last load was the short file. Its bytes held monthMode 2 and securityOff 5, yet these
    // two fields take their defaults.
    EXPECT_EQ(s.monthMode, 1);
    EXPECT_EQ(s.securityOff, 0);
}

TEST_F(SystemSettingsTest, IndexesOutsideTheirListsLoadAsTheirDefaults) {
    // Each row sets one of the two member pointers, by the width of the field, and leaves the
    // other null.
    struct Case {
        const char* what;
        std::size_t offset;
        int width;  // bytes
        int stored;
        std::int16_t SystemSettings::* field16;
        std::int8_t SystemSettings::* field8;
        int expected;
    };
    // Port indexes count from 0, so 8 is COM9 and 9 is past the end. Baud indexes also end at 8,
    // camera sizes at 3. The fallback is 0 here, whereas the site record's baud index falls back
    // to 2.
    const Case cases[] = {
        {"GPS baud 8 is the last rate", 26, 2, 8, &SystemSettings::gpsBaud, nullptr, 8},
        {"GPS baud 9", 26, 2, 9, &SystemSettings::gpsBaud, nullptr, 0},
        {"GPS baud -1", 26, 2, -1, &SystemSettings::gpsBaud, nullptr, 0},
        {"GPS port COM9", 28, 2, 8, &SystemSettings::gpsPort, nullptr, 8},
        {"GPS port COM10", 28, 2, 9, &SystemSettings::gpsPort, nullptr, 0},
        {"GPS port -1", 28, 2, -1, &SystemSettings::gpsPort, nullptr, 0},
        {"terminal port COM9", 33, 1, 8, nullptr, &SystemSettings::loggerPort, 8},
        {"terminal port 100", 33, 1, 100, nullptr, &SystemSettings::loggerPort, 0},
        {"terminal port -1", 33, 1, -1, nullptr, &SystemSettings::loggerPort, 0},
        {"camera 960x720", 32, 1, 3, nullptr, &SystemSettings::cameraRes, 3},
        {"camera 4", 32, 1, 4, nullptr, &SystemSettings::cameraRes, 0},
        {"camera -2", 32, 1, -2, nullptr, &SystemSettings::cameraRes, 0},
    };
    for (const Case& c : cases) {
        LeImage e = Fixture();
        if (c.width == 2)
            e.I16(c.offset, c.stored);
        else
            e.I8(c.offset, c.stored);
        Write("kesgrp.dat", e.bytes());
        LoadSystemSettings();
        const SystemSettings s = GetSystemSettings();
        EXPECT_EQ(c.field16 ? s.*c.field16 : s.*c.field8, c.expected) << c.what;
    }
}

// A read error is not treated like a missing file: the content may still be good, so the defaults
// apply for this run and a save refuses to overwrite it.
TEST_F(SystemSettingsTest, AnUnreadableFileIsReportedAndKeptThisRun) {
    const LeImage e = Fixture();
    Write("kesgrp.dat", e.bytes());
    // A nonzero return makes the step fail with that errno, and 0 lets it go on. Limiting this to
    // kesgrp.dat leaves other files readable.
    platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::Read && path.find("kesgrp.dat") != std::string::npos ? EIO : 0;
    });
    LoadSystemSettings();
    // The hook is removed before the save, so the refusal comes from what the load remembered.
    platform::SetFileStepHook({});
    EXPECT_EQ(GetSystemSettings().monthMode, 1);  // the defaults for this run
    EXPECT_EQ(GetSystemSettings().loggerPort, 0);
    // The two adjacent literals join, so one message is expected.
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"システム設定ファイル(kesgrp.dat)を読み込めません。"
                                                            "内容を守るため、今回の実行中はこのファイルに保存しません。"}));
    EXPECT_NE(ErrorLog().find("kesgrp.dat 読込エラー: Input/output error"), std::string::npos) << ErrorLog();
    EXPECT_EQ(SaveSystemSettings(), -1);
    EXPECT_TRUE(Bytes("kesgrp.dat") == e.bytes());
}

TEST_F(SystemSettingsTest, BinaryFileServices) {
    std::string bytes = "keep";
    // A missing file leaves the output alone. A file shorter than one item also returns -1, but
    // hands over the bytes it had.
    EXPECT_EQ(ReadBinaryFile("none.dat", bytes, 10, 1), -1);
    EXPECT_EQ(bytes, "keep");
    Write("short.dat", "abc");
    EXPECT_EQ(ReadBinaryFile("short.dat", bytes, 10, 1), -1);
    EXPECT_EQ(bytes, "abc");
    // 23 bytes make two items of 10 and a rest of 3. Asking for three items still succeeds, since
    // whole items were read.
    Write("two.dat", "0123456789ABCDEFGHIJxyz");
    EXPECT_EQ(ReadBinaryFile("two.dat", bytes, 10, 2), 0);
    EXPECT_EQ(bytes, "0123456789ABCDEFGHIJ");
    EXPECT_EQ(ReadBinaryFile("two.dat", bytes, 10, 3), 0);
    // A file longer than the items asked for is read no further.
    int reads = 0;
    // Counts the read steps; a single one has to do for 1032 bytes out of 1048576.
    platform::SetFileStepHook([&](platform::FileStep step, const std::string&) {
        reads += step == platform::FileStep::Read;
        return 0;
    });
    Write("big.dat", std::string(1 << 20, 'b'));
    EXPECT_EQ(ReadBinaryFile("big.dat", bytes, 1032, 1), 0);
    EXPECT_EQ(bytes.size(), 1032u);
    EXPECT_EQ(reads, 1);
    platform::SetFileStepHook({});

    Write("kesata.dat", "old");
    ui_.PushOkCancel(false);
    // The last argument, 1, asks for confirmation. A cancel returns 27, distinct from the -1 of a
    // failure, and the file stays as it was.
    EXPECT_EQ(WriteBinaryFile("kesata.dat", "newdata", 7, 1, 1), 27);
    EXPECT_EQ(Bytes("kesata.dat"), "old");
    EXPECT_EQ(ui_.Questions(), (std::vector<std::string>{"  よろしいですか ？？  "}));
    ui_.PushOkCancel(true);
    // Size 3 times count 2 writes 6 of the 7 bytes.
    EXPECT_EQ(WriteBinaryFile("kesata.dat", "newdata", 3, 2, 1), 0);
    EXPECT_EQ(Bytes("kesata.dat"), "newdat");
    // With 0 as the last argument no question is asked, so the count below stays at 2.
    EXPECT_EQ(WriteBinaryFile("kesata.dat", "no", 3, 1, 0), -1);  // fewer bytes than asked
    EXPECT_EQ(Bytes("kesata.dat"), "newdat");
    EXPECT_EQ(ui_.Questions().size(), 2u);
}

TEST_F(SystemSettingsTest, SolarFactorAndVersionTexts) {
    Write("solecnv.sst", " 2.75\r\n1\r\n");
    LoadSystemSettings();
    EXPECT_DOUBLE_EQ(SolarFactor(), 2.75);
    // Text that is no number keeps the factor of the previous load, 2.75, and does not bring back
    // 3.6.
    Write("solecnv.sst", "abc\r\n");
    LoadSystemSettings();
    EXPECT_DOUBLE_EQ(SolarFactor(), 2.75);

    ReadVersionFile();
    EXPECT_EQ(OrganisationText(), "ORVANTIS");
    EXPECT_EQ(VersionText(), "        Ver  4.00");
    // The first line is the organisation and the second the version with its leading blanks;
    // further lines are ignored.
    Write("ver.sst", Sj("北海道開発\r\n  Ver 5.10\r\nmore\r\n"));
    ReadVersionFile();
    EXPECT_EQ(OrganisationText(), Sj("北海道開発"));
    EXPECT_EQ(VersionText(), "  Ver 5.10");
    Write("ver.sst", "only one line\n");
    ReadVersionFile();
    // A missing second line empties the version instead of keeping the earlier text.
    EXPECT_EQ(VersionText(), "");
    Write("ver.sst", Sj("あいうえおかきくけこさしすせそ\r\n"));  // 30 bytes
    ReadVersionFile();
    // Of 15 two-byte characters 14 remain, 28 bytes, so none is split.
    EXPECT_EQ(OrganisationText(), Sj("あいうえおかきくけこさしすせ"));
}

TEST_F(SystemSettingsTest, SnowChannelAndSmallSnowDepths) {
    // Entry 5 names the snow channel. The hooks capture these locals by reference, so a changed
    // value reaches the next load without installing the hooks again.
    std::vector<double> values = {0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    std::string askedCode;
    bool readable = true;
    std::map<int, double> live;
    SettingsHooks hooks;
    hooks.readConditionFile = [&](const std::string& file, const std::string& code, std::vector<double>& out) {
        EXPECT_EQ(file, "DYOUT.SST");
        askedCode = code;
        out = values;
        return readable;
    };
    hooks.editLiveValue = [&](int ch, const std::function<void(double&)>& edit) { edit(live[ch]); };
    SetSettingsHooks(hooks);

    ModifySite([](SiteRecord& r) { r.settings.siteCode = "SNW"; });
    LoadSnowChannel();
    EXPECT_EQ(SnowChannel(), 7);
    EXPECT_EQ(askedCode, "SNW");
    // 40 is no channel index, so the load gives 5 instead.
    values[5] = 40;
    LoadSnowChannel();
    EXPECT_EQ(SnowChannel(), 5);
    // The 3 delivered by a failed read must not be used. The depth cases below need the channel to
    // be 5.
    readable = false;
    values[5] = 3;
    LoadSnowChannel();
    EXPECT_EQ(SnowChannel(), 5);

    struct Case {
        double in;
        std::int16_t keep;
        double out;
    };
    // 1.5 and -0.3 become 0, while 1.9999 and 2.0 stay. -32767 must not turn into a depth of 0,
    // and with keepSmallSnow at -1 even 1.5 is kept.
    const std::vector<Case> cases = {{1.5, 0, 0.0},     {-0.3, 0, 0.0},       {2.0, 0, 2.0},
                                     {1.9999, 0, 1.9999}, {-32767, 0, -32767}, {1.5, -1, 1.5}};
    for (const Case& c : cases) {
        ModifySite([&](SiteRecord& r) { r.settings.keepSmallSnow = c.keep; });
        live[5] = c.in;
        // A small value in a neighbouring channel shows that the edit stays with the snow channel.
        live[6] = 1.0;
        ZeroSmallSnowDepth();
        EXPECT_DOUBLE_EQ(live[5], c.out) << c.in << " keep " << c.keep;
        EXPECT_DOUBLE_EQ(live[6], 1.0);
    }
}

// A successful site load also refreshes what depends on the site, the snow channel and the alarm
// limits, without separate calls.
TEST_F(SystemSettingsTest, SiteLoadTakesTheSnowChannelAndAlarmLimits) {
    int alarms = 0;
    SettingsHooks hooks;
    hooks.loadAlarmLimits = [&] { ++alarms; };
    hooks.readConditionFile = [](const std::string&, const std::string&, std::vector<double>& out) {
        // Six entries are enough, since the snow channel is read from index 5.
        out = {0, 0, 0, 0, 0, 11};
        return true;
    };
    SetSettingsHooks(hooks);
    SiteRecord r = DefaultSiteRecord();
    r.settings.siteCode = "S1";
    Write("S1_site.dat", EncodeSiteFile(r));
    Sites().codes[0] = "S1";
    ASSERT_EQ(LoadSiteFile(), 0);
    EXPECT_EQ(SnowChannel(), 11);
    EXPECT_EQ(alarms, 1);
}

}  // namespace
