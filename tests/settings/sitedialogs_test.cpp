// The site dialogs' rules without their widgets: the forms and their checks, limits in the
// channel's own form, the monitor and graph sheets' selections, the print's lines and name
// lookups, and the site file that an older list names in lower case.

#include <sys/stat.h>

#include <cmath>

#include "platform/binimage.h"
#include "platform/cp932.h"
#include "settings/sitedialogs.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;

namespace {

class SiteFormTest : public settingstest::SettingsTest {};

TEST_F(SiteFormTest, AnUntouchedFormKeepsEveryStoredValue) {
    SiteRecord rec = DefaultSiteRecord();
    rec.header.name = "ABC";  // shorter than its field, as a foreign file may hold it
    rec.header.connectionType = 7;
    rec.settings.saveInterval = 0;
    rec.settings.portText = "COM10";
    rec.settings.loggerBaud = 11;
    rec.settings.keepSmallSnow = 5;
    rec.settings.oldTerminal = 2;
    rec.settings.kpDirection = 1;
    rec.settings.siteCode = "AB";
    const SiteForm shown = LoadSiteForm(rec);
    EXPECT_EQ(shown.connectionIndex, 6);
    EXPECT_EQ(shown.smallSnow, 0);
    EXPECT_EQ(shown.oldTerminal, 1);
    EXPECT_EQ(shown.reverseKp, 1);
    SiteRecord out = rec;
    Refusal r;
    ASSERT_TRUE(StoreSiteForm(shown, shown, out, r));
    EXPECT_EQ(EncodeSiteFile(out), EncodeSiteFile(rec));

    // What the user changes is stored in the stored forms.
    SiteForm edited = shown;
    edited.name = "苫小牧";
    edited.code = " a b";
    edited.smallSnow = 1;
    edited.oldTerminal = 0;
    edited.reverseKp = 0;
    ASSERT_TRUE(StoreSiteForm(edited, shown, out, r));
    EXPECT_EQ(out.header.name, platform::Cp932Pad(Sj("苫小牧"), 20));
    EXPECT_EQ(out.settings.siteCode, "AB");
    EXPECT_EQ(out.settings.keepSmallSnow, 0);
    EXPECT_EQ(out.settings.oldTerminal, 0);
    EXPECT_EQ(out.settings.kpDirection, 0);
    EXPECT_EQ(out.settings.portText, "COM10");
    const SiteForm again = LoadSiteForm(out);
    EXPECT_EQ(again.smallSnow, 1);
    SiteForm cleared = again;
    cleared.smallSnow = 0;
    ASSERT_TRUE(StoreSiteForm(cleared, again, out, r));
    EXPECT_EQ(out.settings.keepSmallSnow, -1);
}

TEST_F(SiteFormTest, RefusedTextsNameTheirFieldAndStoreNothing) {
    const SiteRecord rec = DefaultSiteRecord();
    const SiteForm shown = LoadSiteForm(rec);
    struct Case {
        const char* what;
        void (*edit)(SiteForm&);
        int control;
        const char* message;
    } cases[] = {
        {"name of 22 bytes", [](SiteForm& f) { f.name = "１２３４５６７８９０１"; }, 1005,
         "観測情報には半角 20 文字（全角 10 文字）までの名前を入力してください。"},
        {"name without CP932", [](SiteForm& f) { f.name = "한국"; }, 1005, "観測情報に使用できない文字が含まれています。"},
        {"code of other characters", [](SiteForm& f) { f.code = "A/B"; }, 1006,
         "観測地点コード（ファイル名）が重複または不当です。"},
        {"folder of 122 bytes", [](SiteForm& f) {
             f.folder.clear();
             for (int i = 0; i < 61; ++i) f.folder += "フ";
         },
         1010, "ファイル出力先には半角 120 文字（全角 60 文字）までのフォルダ名を入力してください。"},
    };
    for (const Case& c : cases) {
        SiteForm f = shown;
        f.name = "新しい";
        c.edit(f);
        SiteRecord out = rec;
        Refusal r;
        EXPECT_FALSE(StoreSiteForm(f, shown, out, r)) << c.what;
        EXPECT_EQ(r.control, c.control) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(EncodeSiteFile(out), EncodeSiteFile(rec)) << c.what;
    }
    // 20 bytes exactly, and 120: accepted.
    SiteForm f = shown;
    f.name = "１２３４５６７８９０";
    f.folder = std::string(120, 'd');
    SiteRecord out = rec;
    Refusal r;
    EXPECT_TRUE(StoreSiteForm(f, shown, out, r)) << r.message;
    EXPECT_EQ(out.settings.dataDir, std::string(120, 'd'));
}

TEST_F(SiteFormTest, TheFolderIsResolvedAsTheDataDirectoryAndCreatedWhole) {
    // A folder is never cut: its path keeps every character typed.
    const std::string path = ResolveOutputFolder("sub\\" + std::string(130, 'n'));
    EXPECT_EQ(path, dir_.path() + "/sub/" + std::string(130, 'n') + "/");
    EXPECT_FALSE(FolderExists(ResolveOutputFolder("data")));
    EXPECT_EQ(CreateOutputFolder(ResolveOutputFolder("data")), 0);
    EXPECT_TRUE(FolderExists(dir_.path() + "/data"));
    // One folder only: its parent must exist.
    EXPECT_EQ(CreateOutputFolder(ResolveOutputFolder("a\\b")), -1);
}

TEST_F(SiteFormTest, ChannelLimitsShowInTheChannelsFormAndKeepTheirValueUntouched) {
    SiteRecord rec = DefaultSiteRecord();
    rec.channels[5].format = 1;
    rec.channels[5].upperLimit = 12.4;
    rec.channels[5].lowerLimit = -3.0;
    rec.channels[0].format = 7;
    rec.channels[0].upperLimit = 30.0;
    rec.channels[11].format = 8;
    rec.channels[11].upperLimit = 1230.0;
    rec.channels[8].coefA = 0.026;
    rec.channels[8].coefB = 1.0 / 3.0;
    rec.channels[9].format = 0;

    ChannelForm six = LoadChannelForm(rec, 6);
    EXPECT_EQ(six.upperLimit, "     12");
    EXPECT_EQ(six.lowerLimit, "     -3");
    EXPECT_EQ(LoadChannelForm(rec, 1).upperLimit, "    NNE");
    EXPECT_EQ(LoadChannelForm(rec, 12).upperLimit, "  12:30");
    EXPECT_EQ(LoadChannelForm(rec, 12).formatIndex, -1);
    EXPECT_EQ(LoadChannelForm(rec, 10).formatIndex, -1);
    EXPECT_EQ(LoadChannelForm(rec, 13).upperLimit, "       ");
    const ChannelForm nine = LoadChannelForm(rec, 9);
    EXPECT_EQ(nine.coefA, "0.026");
    EXPECT_EQ(std::stod(nine.coefB), 1.0 / 3.0);

    for (int ch = 1; ch <= kChannels; ++ch) {
        SiteRecord out = rec;
        const ChannelForm shown = LoadChannelForm(rec, ch);
        Refusal r;
        ASSERT_TRUE(StoreChannelForm(shown, shown, out, r)) << ch;
        EXPECT_EQ(EncodeSiteFile(out), EncodeSiteFile(rec)) << ch;
    }

    // "12" on format 1 is 12.0; a cleared limit is no limit.
    SiteRecord out = rec;
    ChannelForm f = six;
    f.upperLimit = "12";
    f.lowerLimit = "";
    Refusal r;
    ASSERT_TRUE(StoreChannelForm(f, six, out, r));
    EXPECT_EQ(out.channels[5].upperLimit, 12.0);
    EXPECT_EQ(out.channels[5].lowerLimit, -32767.0);
    // A format chosen anew parses the limit in its form; format 8 stays without a choice.
    ChannelForm twelve = LoadChannelForm(rec, 12);
    ChannelForm t = twelve;
    t.upperLimit = "7:05";
    ASSERT_TRUE(StoreChannelForm(t, twelve, out, r));
    EXPECT_EQ(out.channels[11].format, 8);
    EXPECT_EQ(out.channels[11].upperLimit, 705.0);
}

TEST(LimitText, ReadsANumberOrTheFormOfTheFormat) {
    struct Case {
        const char* text;
        int format;
        std::optional<double> value;
    } cases[] = {
        {"", 1, -32767.0},          {"   ", 2, -32767.0},   {" 1 2.5 ", 2, 12.5},    {"１２", 1, 12.0},
        {"-0.5", 3, -0.5},          {"12x", 1, std::nullopt}, {"1.2.3", 1, std::nullopt},
        {"NNE", 7, 22.5},           {"  nw", 7, 315.0},     {"N", 7, 0.0},           {"NNE", 1, std::nullopt},
        {"C", 7, std::nullopt},     {"12:30", 8, 1230.0},   {"  7:05", 8, 705.0},    {"12:60", 8, std::nullopt},
        {"12:30", 1, std::nullopt}, {"123:00", 8, std::nullopt}, {"1230", 8, 1230.0},
        {"12345678901234567890", 1, std::nullopt}, {"1234567890123456789", 1, 1234567890123456789.0},
        {"nan", 1, std::nullopt},   {"inf", 1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLimitText(c.text, c.format), c.value) << c.text << " " << c.format;
}

TEST_F(SiteFormTest, ChannelFieldsAreCheckedInTheirOrder) {
    const SiteRecord rec = DefaultSiteRecord();
    const ChannelForm shown = LoadChannelForm(rec, 3);
    struct Case {
        void (*edit)(ChannelForm&);
        int control;
        const char* message;
    } cases[] = {
        {[](ChannelForm& f) { f.name = "気温湿度雨"; }, 1013, "要素名には半角 8 文字（全角 4 文字）までの名前を入力してください。"},
        {[](ChannelForm& f) { f.scaleMax = "32768"; }, 1018, "最大値には -32768 から 32767 までの整数を入力してください。"},
        {[](ChannelForm& f) { f.scaleMin = "1.5"; }, 1019, "最小値には -32768 から 32767 までの整数を入力してください。"},
        {[](ChannelForm& f) { f.unit = "ｍｍ毎時"; }, 1017, "単位には半角 5 文字（全角 2 文字）までの文字を入力してください。"},
        {[](ChannelForm& f) { f.coefA = "abc"; }, 1014, "係数ａには数値を入力してください。"},
        {[](ChannelForm& f) { f.coefB = ""; }, 1015, "係数bには数値を入力してください。"},
        {[](ChannelForm& f) { f.lowerLimit = "low"; }, 1022, "下限値には 19 文字までの数値を入力してください。"},
        {[](ChannelForm& f) { f.upperLimit = "12345678901234567890"; }, 1021, "上限値には 19 文字までの数値を入力してください。"},
        {[](ChannelForm& f) { f.input = "0"; }, 1027, "接続先チャンネルには 1 から 28 までの整数を入力してください。"},
        {[](ChannelForm& f) { f.input = "29"; }, 1027, "接続先チャンネルには 1 から 28 までの整数を入力してください。"},
        {[](ChannelForm& f) { f.unit = "℃\xE2\x80\x8B"; }, 1017, "単位に使用できない文字が含まれています。"},
        // The first refused field in the dialog's order is the one named.
        {[](ChannelForm& f) {
             f.input = "x";
             f.name = "長すぎる要素名";
         },
         1013, "要素名には半角 8 文字（全角 4 文字）までの名前を入力してください。"},
    };
    for (const Case& c : cases) {
        ChannelForm f = shown;
        c.edit(f);
        SiteRecord out = rec;
        Refusal r;
        EXPECT_FALSE(StoreChannelForm(f, shown, out, r)) << c.message;
        EXPECT_EQ(r.control, c.control) << c.message;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(EncodeSiteFile(out), EncodeSiteFile(rec)) << c.message;
    }
    ChannelForm direction = LoadChannelForm(rec, 1);
    direction.upperLimit = "up";
    SiteRecord out = rec;
    Refusal r;
    EXPECT_FALSE(StoreChannelForm(direction, LoadChannelForm(rec, 1), out, r));
    EXPECT_EQ(r.message, "上限値には 19 文字までの数値または 16 方位名（N、NNE など）を入力してください。");
}

TEST(ChannelStepping, WrapsAndOffersTheMeasuringModeAboveChannel12) {
    EXPECT_EQ(NextChannel(28), 1);
    EXPECT_EQ(NextChannel(3), 4);
    EXPECT_EQ(PrevChannel(1), 28);
    EXPECT_EQ(PrevChannel(13), 12);
    EXPECT_FALSE(MeasModeEditable(12));
    EXPECT_TRUE(MeasModeEditable(13));
}

// --- sheets --------------------------------------------------------------------------------

TEST(MonitorSheetRules, TheFourCellElementTakesThePanelsBelowItInTheFirstTwoRows) {
    const MonitorLayout def = DefaultMonitorLayout();
    MonitorPageEnables e;
    EnablePanelsByKind(0, e);
    MonitorPageForm f = MonitorPageFromLayout(def, 1);
    // Channel 1 in panel 7 (second row of the right column) blanks and disables 8 to 10.
    f.panel[6] = 1;
    ApplyFourCellRule(f, 6, e);
    EXPECT_EQ((std::array<int, 3>{f.panel[7], f.panel[8], f.panel[9]}), (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(e.panel[7] || e.panel[8] || e.panel[9]);
    // Another channel there frees them again; they stay blank until chosen.
    f.panel[6] = 5;
    ApplyFourCellRule(f, 6, e);
    EXPECT_TRUE(e.panel[7] && e.panel[8] && e.panel[9]);
    EXPECT_EQ(f.panel[8], 0);
    // Channel 1 in panel 4 (fourth row) covers nothing.
    const int panel5 = f.panel[4];
    f.panel[3] = 1;
    ApplyFourCellRule(f, 3, e);
    EXPECT_EQ(f.panel[4], panel5);
    EXPECT_TRUE(e.panel[4]);

    // A stored element 0 in panel 9 disables panel 10 only; trends follow the kind alone.
    MonitorLayout stored = def;
    stored.panel[2] = {3, 4, 5, 6, 7, 8, 9, 10, 0, -1};
    MonitorPageEnables s;
    EnablePanelsByKind(0, s);
    DisableCoveredPanels(stored, 2, s);
    EXPECT_EQ(s.panel, (std::array<bool, 10>{true, true, true, true, true, true, true, true, true, false}));
    EXPECT_EQ(s.trend, (std::array<bool, 3>{false, false, false}));
    EnablePanelsByKind(1, s);
    EXPECT_EQ(s.panel, (std::array<bool, 10>{}));
    EXPECT_EQ(s.trend, (std::array<bool, 3>{true, true, true}));
}

TEST(MonitorSheetRules, SelectionsAreEntriesPlusOneAndAnEmptyListStoresNone) {
    MonitorLayout layout = DefaultMonitorLayout();
    layout.panel[0][9] = 40;  // no item stands for it
    layout.pageKind[1] = 3;
    MonitorPageForm f = MonitorPageFromLayout(layout, 0);
    EXPECT_EQ(f.panel[0], 1);
    EXPECT_EQ(f.panel[1], 0);
    EXPECT_EQ(f.panel[9], -1);
    EXPECT_EQ(f.trend, (std::array<int, 3>{1, 2, 3}));
    MonitorPageToLayout(f, layout, 0);
    EXPECT_EQ(layout.panel[0][9], -1);
    EXPECT_EQ(layout.panel[0][0], 0);
    // A kind no radio button shows stays as stored.
    MonitorPageToLayout(MonitorPageFromLayout(layout, 1), layout, 1);
    EXPECT_EQ(layout.pageKind[1], 3);
}

TEST(GraphSheetRules, PairsAndNoneAndNeverMinusTwo) {
    GraphScreenTable table = DefaultGraphScreens();
    table.screen[3] = {28, 29, 35};
    GraphPageForm f = GraphPageFromTable(table, 3);
    EXPECT_EQ(f.graph, (std::array<int, 3>{29, 30, -1}));
    GraphPageToTable(f, table, 3);
    EXPECT_EQ(table.screen[3], (std::array<std::int8_t, 3>{28, 29, -1}));
    EXPECT_EQ(GraphPageFromTable(table, 9).graph, (std::array<int, 3>{28, 0, 0}));

    const SiteRecord rec = DefaultSiteRecord();
    const std::vector<std::string> items = GraphElementItems(rec);
    ASSERT_EQ(items.size(), 31u);
    EXPECT_EQ(items[0], std::string(12, ' '));
    EXPECT_EQ(items[1], " 1 風向    ");
    EXPECT_EQ(items[28], "28         ");
    EXPECT_EQ(items[29], "29 気温・路温");
    EXPECT_EQ(items[30], "30 風速・風向");
    EXPECT_EQ(MonitorElementItems(rec).size(), 29u);
}

// --- print ---------------------------------------------------------------------------------

TEST_F(SiteFormTest, PrintNamesGiveBlanksForValuesWithoutAName) {
    EXPECT_EQ(PrintConnectionName(3), Sj(" オンライン   "));
    EXPECT_EQ(PrintConnectionName(0), std::string(14, ' '));
    EXPECT_EQ(PrintConnectionName(-1), std::string(14, ' '));
    EXPECT_EQ(PrintConnectionName(500), std::string(14, ' '));
    EXPECT_EQ(PrintSaveIntervalName(8), Sj(" 　１分 "));
    EXPECT_EQ(PrintSaveIntervalName(16), std::string(8, ' '));
    EXPECT_EQ(PrintFormatName(0), Sj(" 無  効 "));
    EXPECT_EQ(PrintFormatName(8), "  hh:mm  ");
    EXPECT_EQ(PrintFormatName(9), std::string(9, ' '));
    EXPECT_EQ(PrintFormatName(-32768), std::string(9, ' '));
    EXPECT_EQ(PrintBaudName(8), " 256000 ");
    EXPECT_EQ(PrintBaudName(9), std::string(8, ' '));
}

TEST_F(SiteFormTest, PrintChannelLine) {
    SiteRecord rec = DefaultSiteRecord();
    rec.channels[2].upperLimit = 40.5;
    rec.channels[2].input = 7;
    EXPECT_EQ(SitePrintChannelLine(rec, 3), "  ch03 - 07    " + Sj(" 気温        1.000    0.000   #####.#     ℃") +
                                                "      50     -50   1       2   40.500" + std::string(9, ' ') + "       1");
    // No limits: nine blanks in both columns; daily conversion 0 prints as 1.
    rec.channels[27].dayConv = 0;
    const std::string last = SitePrintChannelLine(rec, 28);
    EXPECT_EQ(last.substr(0, 15), "  ch28 - 28    ");
    EXPECT_EQ(last.substr(last.size() - 38), "   3       1" + std::string(18, ' ') + "       1");
}

// --- the site file of an older list ----------------------------------------------------------

TEST_F(SiteFormTest, ALowerCaseCodeOfAnOlderListFindsItsFileAndIsSavedUpperCase) {
    SiteRecord rec = DefaultSiteRecord();
    rec.header.name = platform::Cp932Pad(Sj("旧地点"), 20);
    rec.settings.siteCode = "ab";
    Write("ab_site.dat", EncodeSiteFile(rec));
    SiteList old;
    std::string list = EncodeSiteList(old);
    list.replace(3204, 8, std::string("ab\0\0\0\0\0\0", 8));
    Write("kessit.dat", list);
    LoadSiteList();
    EXPECT_EQ(Sites().codes[0], "AB");
    ASSERT_EQ(LoadSiteFile(), 0);
    EXPECT_EQ(CurrentSite()->record.header.name, rec.header.name);
    ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
    EXPECT_EQ(Bytes("AB_site.dat").size(), kSiteFileBytes);
    struct stat st {};
    EXPECT_NE(::stat(Path("ab_site.dat").c_str(), &st), 0);
    EXPECT_EQ(platform::BinReader(Bytes("kessit.dat")).CString(3204, 8), "AB");
    // Deleting it leaves no copy in any case to come back.
    Write("Ab_site.dat", EncodeSiteFile(rec));
    ASSERT_EQ(DeleteSiteFile(kSiteListFile), 0);
    EXPECT_NE(::stat(Path("AB_site.dat").c_str(), &st), 0);
    EXPECT_NE(::stat(Path("Ab_site.dat").c_str(), &st), 0);
}

TEST_F(SiteFormTest, AnUnreadableFileInAnotherCaseIsNeitherReplacedNorDeleted) {
    SiteList old;
    std::string list = EncodeSiteList(old);
    list.replace(3204, 8, std::string("ab\0\0\0\0\0\0", 8));
    Write("kessit.dat", list);
    LoadSiteList();
    ASSERT_EQ(::mkdir(Path("ab_site.dat").c_str(), 0755), 0);
    EXPECT_EQ(LoadSiteFile(), -1);
    EXPECT_EQ(ui_.TakeMessages().size(), 1u);
    ModifySite([](SiteRecord& r) { r.settings.siteCode = "AB"; });
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    struct stat st {};
    EXPECT_NE(::stat(Path("AB_site.dat").c_str(), &st), 0);
    EXPECT_EQ(::stat(Path("ab_site.dat").c_str(), &st), 0);
    EXPECT_EQ(DeleteSiteFile(kSiteListFile), -1);
    EXPECT_EQ(::stat(Path("ab_site.dat").c_str(), &st), 0);
}

TEST_F(SiteFormTest, TheListEntryTakesTheNameAsTheSiteFileStoresIt) {
    SiteRecord rec = DefaultSiteRecord();
    // 19 blanks and a double-byte character: the file keeps 19 bytes, and so does the list.
    rec.header.name = std::string(19, ' ') + Sj("気");
    rec.settings.siteCode = "CUT";
    PublishSite(rec, ElementRoles{});
    ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
    const std::string file = Bytes("CUT_site.dat");
    const std::string entry = platform::BinReader(Bytes("kessit.dat")).CString(4, 32);
    EXPECT_EQ(entry, "001." + platform::BinReader(file).CString(0, 21));
    EXPECT_EQ(entry, "001." + std::string(19, ' '));
}

}  // namespace
