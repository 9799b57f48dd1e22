#include <sys/stat.h>

#include "platform/binimage.h"
#include "platform/cp932.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;
using settingstest::LeImage;

namespace {

class SiteListTest : public settingstest::SettingsTest {
protected:
    // The current form with 100 empty entries, written field by field.
    static LeImage EmptyListImage(int current) {
        LeImage e(4004);
        e.I16(0, 500);
        e.I16(2, current);
        for (int i = 0; i < 100; ++i) {
            e.Text(4 + 32 * i, 32, EmptyEntryText(i));
            e.Text(3204 + 8 * i, 8, "      ");
        }
        return e;
    }
    // Saves a site with name and code at index (the list entry and the site file).
    void MakeSite(int index, const std::string& name, const std::string& code) {
        const std::int16_t remembered = Sites().currentSite;
        Sites().currentSite = static_cast<std::int16_t>(index);
        SiteRecord r = DefaultSiteRecord();
        r.header.name = platform::Cp932Pad(name, 20);
        r.settings.siteCode = code;
        PublishSite(r, ElementRoles{});
        ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
        Sites().currentSite = remembered;
    }
    int FileCurrentSite() {
        const std::string b = Bytes("kessit.dat");
        return platform::BinReader(b).I16(2);
    }
};

TEST_F(SiteListTest, FirstStartSelectsAnEmptyEntry) {
    EXPECT_EQ(GetCurrentSiteEntry(), "001." + std::string(20, ' '));
    EXPECT_EQ(Sites().names[99], "100." + std::string(20, ' '));
    int graphModes = 0, unloads = 0;
    SettingsHooks hooks;
    hooks.loadGraphModes = [&] { ++graphModes; };
    hooks.unloadDataFile = [&] { ++unloads; };
    SetSettingsHooks(hooks);
    ModifySite([](SiteRecord& r) { r.header.name = "LEFTOVER"; });

    ASSERT_EQ(SelectSite(Sites().names[4]), 0);
    EXPECT_EQ(Sites().currentSite, 4);
    EXPECT_EQ(CurrentSite()->record.header.name, std::string(20, ' '));  // no code: defaults
    EXPECT_EQ(graphModes, 1);
    EXPECT_EQ(unloads, 1);

    // The file, field by field.
    LeImage e = EmptyListImage(4);
    EXPECT_TRUE(Bytes("kessit.dat") == e.bytes());
}

TEST_F(SiteListTest, SelectingTheCurrentEntryReloadsWithoutWriting) {
    ASSERT_EQ(SelectSite(Sites().names[0]), 0);
    EXPECT_EQ(Bytes("kessit.dat"), "");
    EXPECT_EQ(SelectSite("abc"), -1);
    EXPECT_EQ(SelectSite("101." + std::string(20, ' ')), -1);
    EXPECT_EQ(Sites().currentSite, 0);
}

TEST_F(SiteListTest, ListWithSitesRoundTrips) {
    MakeSite(2, Sj("札幌"), "SAP");
    MakeSite(7, Sj("旭川"), "ASA-1");
    Sites().currentSite = 7;
    ASSERT_EQ(WriteSiteList(kSiteListFile), 0);
    const std::string written = Bytes("kessit.dat");
    ASSERT_EQ(written.size(), 4004u);

    LeImage e = EmptyListImage(7);
    e.Text(4 + 32 * 2, 32, "003." + platform::Cp932Pad(Sj("札幌"), 20));
    e.Text(3204 + 8 * 2, 8, "SAP");
    e.Text(4 + 32 * 7, 32, "008." + platform::Cp932Pad(Sj("旭川"), 20));
    e.Text(3204 + 8 * 7, 8, "ASA-1");
    EXPECT_TRUE(written == e.bytes());

    Sites().currentSite = 0;
    LoadSiteList();
    EXPECT_EQ(Sites().currentSite, 7);
    EXPECT_EQ(Sites().codes[7], "ASA-1");
    EXPECT_EQ(Sites().names[2], "003." + platform::Cp932Pad(Sj("札幌"), 20));
}

TEST_F(SiteListTest, OldListIsReadAndWrittenInTheNewForm) {
    LeImage old(3502);
    old.I16(0, 2);
    for (int i = 0; i < 100; ++i) old.Text(2 + 32 * i, 32, EmptyEntryText(i));
    old.Text(2 + 32 * 0, 32, "001." + Sj("稚内"));
    old.Text(2 + 32 * 2, 32, "003." + Sj("留萌"));
    old.Text(3202 + 3 * 0, 3, "wk");
    old.Text(3202 + 3 * 2, 3, "R1");
    old.Text(3202 + 3 * 5, 3, "../");  // never a code
    Write("kessit.dat", old.bytes());

    LoadSiteList();
    EXPECT_EQ(Sites().currentSite, 2);
    EXPECT_EQ(Sites().names[0], "001." + Sj("稚内"));
    EXPECT_EQ(Sites().codes[0], "WK");
    EXPECT_EQ(Sites().codes[2], "R1");
    EXPECT_EQ(Sites().codes[5], "      ");
    EXPECT_EQ(Bytes("kessit.dat").size(), 3502u);  // unchanged until the next change

    ASSERT_EQ(SelectSite(Sites().names[0]), 0);
    const std::string written = Bytes("kessit.dat");
    ASSERT_EQ(written.size(), 4004u);
    platform::BinReader r(written);
    EXPECT_EQ(r.I16(0), 500);
    EXPECT_EQ(r.I16(2), 0);
    EXPECT_EQ(r.CString(4 + 64, 32), "003." + Sj("留萌"));
    EXPECT_EQ(r.CString(3204 + 16, 8), "R1");
}

TEST_F(SiteListTest, CodesAndIndexesFromTheFileAreChecked) {
    LeImage e = EmptyListImage(150);
    e.Text(3204 + 8 * 1, 8, "../etc");
    e.Text(3204 + 8 * 2, 8, "ab");
    e.Text(3204 + 8 * 3, 8, Sj("表"));
    Write("kessit.dat", e.bytes());
    LoadSiteList();
    EXPECT_EQ(Sites().currentSite, 0);
    EXPECT_EQ(Sites().codes[1], "      ");
    EXPECT_EQ(Sites().codes[2], "AB");
    EXPECT_EQ(Sites().codes[3], "      ");
    Sites().currentSite = 1;
    EXPECT_EQ(LoadSiteFile(), -1);
}

TEST_F(SiteListTest, ShortListKeepsDefaultsForTheRest) {
    LeImage e(4 + 32 * 2);
    e.I16(0, 500);
    e.I16(2, 1);
    e.Text(4, 32, "001.A");
    e.Text(36, 32, "002.B");
    Write("kessit.dat", e.bytes());
    LoadSiteList();
    EXPECT_EQ(Sites().currentSite, 1);
    EXPECT_EQ(Sites().names[1], "002.B");
    EXPECT_EQ(Sites().names[2], EmptyEntryText(2));
    EXPECT_EQ(Sites().codes[0], "      ");
}

TEST_F(SiteListTest, CheckSiteCode) {
    MakeSite(4, "X", "XY");
    struct Case {
        std::string in;
        int result;
        std::string stored;  // for accepted codes
    };
    const std::vector<Case> cases = {
        {"../x", -1, ""},     {"a/b", -1, ""},         {"ab", 0, "AB"},
        {"x y", -1, ""},      {"XY", -1, ""},          {"", -1, ""},  // XY is site 5's code
        {"      ", -1, ""},   {" c_d-9 ", 0, "C_D-9"}, {"abcdefgh", 0, "ABCDEF"},
        {Sj("ａｂ"), -1, ""}, {"a.b", -1, ""},         {"a\\b", -1, ""},
    };
    for (const Case& c : cases) {
        std::string code = c.in;
        EXPECT_EQ(CheckSiteCode(code), c.result) << c.in;
        if (c.result == 0) {
            EXPECT_EQ(code, c.stored);
        }
    }
    // A refused code comes back upper-cased without touching a second byte ("ッ" ends in 'b').
    std::string kana = Sj("ッa");
    ASSERT_EQ(kana[1], 'b');
    EXPECT_EQ(CheckSiteCode(kana), -1);
    EXPECT_EQ(kana, Sj("ッA"));
    // The current entry's own code is no conflict.
    Sites().currentSite = 4;
    std::string own = "x y";
    EXPECT_EQ(CheckSiteCode(own), 0);
    EXPECT_EQ(own, "XY");
}

TEST(SiteCodes, EnteredCodesNeverReachOutsideTheProgramDirectory) {
    EXPECT_EQ(NormalizeSiteCode("../x"), std::nullopt);
    EXPECT_EQ(NormalizeSiteCode("a/b"), std::nullopt);
    EXPECT_EQ(NormalizeSiteCode("ab"), std::optional<std::string>("AB"));
    EXPECT_EQ(SiteFileName("ab"), std::optional<std::string>("AB_site.dat"));
}

TEST_F(SiteListTest, SaveRefusesAnInvalidCodeAndAFailedListWrite) {
    Sites().currentSite = 3;
    SiteRecord r = DefaultSiteRecord();
    r.settings.siteCode = "../x";
    PublishSite(r, ElementRoles{});
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    EXPECT_EQ(Bytes("kessit.dat"), "");

    // The list cannot be replaced (a folder stands in its place): nothing is written.
    ASSERT_EQ(::mkdir(Path("kessit.dat").c_str(), 0755), 0);
    r.settings.siteCode = "OK1";
    PublishSite(r, ElementRoles{});
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    EXPECT_EQ(Bytes("OK1_site.dat"), "");
}

TEST_F(SiteListTest, DeleteResetsTheEntryAndTheRecord) {
    MakeSite(2, "DEL", "DEL");
    Sites().currentSite = 2;
    ASSERT_EQ(LoadSiteFile(), 0);
    ASSERT_EQ(Bytes("DEL_site.dat").size(), 5406u);

    ASSERT_EQ(DeleteSiteFile(kSiteListFile), 0);
    EXPECT_EQ(Bytes("DEL_site.dat"), "");
    EXPECT_EQ(Sites().names[2], EmptyEntryText(2));
    EXPECT_EQ(Sites().codes[2], "      ");
    EXPECT_EQ(CurrentSite()->record.header.name, std::string(20, ' '));
    const std::string list = Bytes("kessit.dat");
    platform::BinReader r(list);
    EXPECT_EQ(r.CString(4 + 64, 32), EmptyEntryText(2));
    EXPECT_EQ(LoadSiteFile(), -1);
    // A second delete finds no file and still succeeds.
    EXPECT_EQ(DeleteSiteFile(kSiteListFile), 0);
}

TEST_F(SiteListTest, CopyBringsTheOtherSiteIntoTheEditedOne) {
    MakeSite(6, "SRC", "SRC");
    Sites().currentSite = 1;
    CopySiteSettings(6);
    EXPECT_EQ(Sites().currentSite, 1);
    EXPECT_EQ(CurrentSite()->record.header.name, platform::Cp932Pad("SRC", 20));
    EXPECT_EQ(CurrentSite()->record.settings.siteCode, "SRC");
    CopySiteSettings(9);  // unused entry: defaults
    EXPECT_EQ(CurrentSite()->record.header.name, std::string(20, ' '));
}

TEST_F(SiteListTest, ListFileNamesTheChosenSiteAfterAnEditInBetween) {
    MakeSite(3, "THREE", "T3");
    MakeSite(5, "FIVE", "F5");
    Sites().currentSite = 0;
    ASSERT_EQ(WriteSiteList(kSiteListFile), 0);

    // The site list dialog edits and saves entry 6 and restores the current site afterwards.
    struct Case {
        bool ok;
        int chosen;
    };
    for (Case c : {Case{false, 0}, Case{true, 0}, Case{true, 3}}) {
        Sites().currentSite = 5;
        ASSERT_EQ(LoadSiteFile(), 0);
        ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
        EXPECT_EQ(FileCurrentSite(), 5);
        Sites().currentSite = 0;
        FinishSiteChoice(c.ok, Sites().names[c.chosen]);
        EXPECT_EQ(Sites().currentSite, c.chosen);
        EXPECT_EQ(FileCurrentSite(), c.chosen) << c.ok << " " << c.chosen;
    }
    EXPECT_EQ(CurrentSite()->record.header.name, platform::Cp932Pad("THREE", 20));
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(SiteListTest, AChoiceTheListCannotKeepIsReported) {
    ASSERT_EQ(::mkdir(Path("kessit.dat").c_str(), 0755), 0);
    FinishSiteChoice(true, Sites().names[2]);
    EXPECT_EQ(Sites().currentSite, 2);
    EXPECT_EQ(ui_.Messages().size(), 1u);
}

TEST_F(SiteListTest, ScreenRequestsOfTheChoice) {
    int info = 0, redraw = 0, monitor = 0;
    SettingsHooks hooks;
    hooks.requestInfoBarRefresh = [&] { ++info; };
    hooks.requestFullRedraw = [&] { ++redraw; };
    hooks.showMonitorPages = [&] { ++monitor; };
    SetSettingsHooks(hooks);
    FinishSiteChoice(true, Sites().names[1]);
    EXPECT_EQ((std::array<int, 3>{info, redraw, monitor}), (std::array<int, 3>{1, 1, 1}));
    FinishSiteChoice(false, "");
    EXPECT_EQ((std::array<int, 3>{info, redraw, monitor}), (std::array<int, 3>{1, 2, 1}));
}

}  // namespace
