/*
 * Exercises the 100-entry site list in "kessit.dat" together with the per-site "<code>_site.dat"
 * files: loading, selecting, saving, copying, deleting and recovering from failed or killed
 * writes. The tests share the state behind Sites() and CurrentSite(): a test sets currentSite,
 * changes the current record through PublishSite or ModifySite, then calls the function under
 * test, which works on that entry. Results are checked in memory and against the bytes on disk,
 * with expected images built field by field rather than by the encoder. Failures come from a file
 * step hook or from a folder, FIFO or link standing where the file belongs.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "common/errorlog.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"
#include "settings/state.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;
using settingstest::LeImage;

namespace {

class SiteListTest : public settingstest::SettingsTest {
protected:
    // The current form with 100 empty entries, written field by field.
    static LeImage EmptyListImage(int current) {
        // 4004 bytes are two 16-bit words, 100 names of 32 bytes from offset 4 and 100 codes of 8
        // bytes from offset 4 + 3200 = 3204.
        LeImage e(4004);
        e.I16(0, 500);
        e.I16(2, current);
        for (int i = 0; i < 100; ++i) {
            e.Text(4 + 32 * i, 32, EmptyEntryText(i));
            // Six blanks mean "no code", the same value the tests expect in Sites().codes for an
            // unused entry.
            e.Text(3204 + 8 * i, 8, "      ");
        }
        return e;
    }
    // Saves a site with name and code at index (the list entry and the site file).
    void MakeSite(int index, const std::string& name, const std::string& code) {
        // SaveSiteFile stores into the entry that currentSite points at, so the index is switched
        // for the save and put back. Only the memory is put back: the list file just written still
        // names index as its current site, so a test that cares about that word rewrites the list
        // itself.
        const std::int16_t remembered = Sites().currentSite;
        Sites().currentSite = static_cast<std::int16_t>(index);
        SiteRecord r = DefaultSiteRecord();
        r.header.name = platform::Cp932Pad(name, 20);
        r.settings.siteCode = code;
        PublishSite(r, ElementRoles{});
        // ASSERT_EQ needs a function returning void, and on failure it leaves this helper only,
        // not the calling test.
        ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
        Sites().currentSite = remembered;
    }
    // The current index is the second word only in the 4004-byte form; in the old form it is the
    // first.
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
    // The hooks capture the counters by reference, so both counters show how often a single
    // selection calls them.
    hooks.loadGraphModes = [&] { ++graphModes; };
    hooks.unloadDataFile = [&] { ++unloads; };
    SetSettingsHooks(hooks);
    // Puts a visible value into the record, so that the blank name checked below proves the
    // selection replaced it with defaults.
    ModifySite([](SiteRecord& r) { r.header.name = "LEFTOVER"; });

    // An entry is chosen by its text, not its index: the leading number is one-based, so "005."
    // selects index 4.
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
    // Bytes gives an empty string for a file that does not exist, so this shows that choosing the
    // entry already current creates no list.
    EXPECT_EQ(Bytes("kessit.dat"), "");
    EXPECT_EQ(SelectSite("abc"), -1);
    // Numbers run from 001 to 100; 101 would be index 100, one past the last entry. A refused text
    // leaves the selection alone.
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
    // Index 2 is shown as "003.". Its name field starts at 4 + 64 = 68 and its code at 3204 + 16 =
    // 3220.
    e.Text(4 + 32 * 2, 32, "003." + platform::Cp932Pad(Sj("札幌"), 20));
    e.Text(3204 + 8 * 2, 8, "SAP");
    e.Text(4 + 32 * 7, 32, "008." + platform::Cp932Pad(Sj("旭川"), 20));
    e.Text(3204 + 8 * 7, 8, "ASA-1");
    EXPECT_TRUE(written == e.bytes());

    // Moves the index away from 7, so that the 7 seen after loading can only come from the file.
    Sites().currentSite = 0;
    LoadSiteList();
    EXPECT_EQ(Sites().currentSite, 7);
    EXPECT_EQ(Sites().codes[7], "ASA-1");
    EXPECT_EQ(Sites().names[2], "003." + platform::Cp932Pad(Sj("札幌"), 20));
}

TEST_F(SiteListTest, OldListIsReadAndWrittenInTheNewForm) {
    // The old form has one leading word, the current index, then 100 names of 32 bytes and 100
    // codes of 3 bytes: 2 + 3200 + 300 = 3502. The new form begins with 500 instead and carries
    // the index in its second word.
    LeImage old(3502);
    old.I16(0, 2);
    for (int i = 0; i < 100; ++i) old.Text(2 + 32 * i, 32, EmptyEntryText(i));
    old.Text(2 + 32 * 0, 32, "001." + Sj("稚内"));
    old.Text(2 + 32 * 2, 32, "003." + Sj("留萌"));
    // Lower case in the file is brought to upper case on loading, so this entry becomes "WK".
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

    // Going from index 2 to index 0 changes the stored selection, and that forces a write, which
    // comes out in the new form.
    ASSERT_EQ(SelectSite(Sites().names[0]), 0);
    const std::string written = Bytes("kessit.dat");
    ASSERT_EQ(written.size(), 4004u);
    platform::BinReader r(written);
    EXPECT_EQ(r.I16(0), 500);
    EXPECT_EQ(r.I16(2), 0);
    // The untouched entry 2 must survive the conversion: its name moves from offset 66 to 68 and
    // its code from 3208 to 3220.
    EXPECT_EQ(r.CString(4 + 64, 32), "003." + Sj("留萌"));
    EXPECT_EQ(r.CString(3204 + 16, 8), "R1");
}

TEST_F(SiteListTest, CodesAndIndexesFromTheFileAreChecked) {
    // 150 lies outside 0 to 99, so loading falls back to index 0 instead of indexing past the
    // arrays.
    LeImage e = EmptyListImage(150);
    e.Text(3204 + 8 * 1, 8, "../etc");
    e.Text(3204 + 8 * 2, 8, "ab");
    // In CP932 the second byte of this character is 0x5C, the same value as a backslash. Codes
    // become part of a file name, so it has to be refused like the path in entry 1.
    e.Text(3204 + 8 * 3, 8, Sj("表"));
    Write("kessit.dat", e.bytes());
    LoadSiteList();
    EXPECT_EQ(Sites().currentSite, 0);
    EXPECT_EQ(Sites().codes[1], "      ");
    EXPECT_EQ(Sites().codes[2], "AB");
    EXPECT_EQ(Sites().codes[3], "      ");
    // Entry 1 lost its code to the check, so there is no file name to load from and the call
    // fails.
    Sites().currentSite = 1;
    EXPECT_EQ(LoadSiteFile(), -1);
}

TEST_F(SiteListTest, ShortListKeepsDefaultsForTheRest) {
    // 68 bytes hold the two leading words and two names. The file ends before the third name and
    // has no code area at all, so entry 2 and the codes keep their defaults.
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
    // Gives index 4 the code "XY", so that codes entered for another entry can collide with it.
    MakeSite(4, "X", "XY");
    struct Case {
        std::string in;
        int result;
        std::string stored;  // for accepted codes
    };
    // Blanks are dropped, letters raised and the result cut to six characters, so "abcdefgh" is
    // stored as "ABCDEF". "x y" therefore turns into "XY" and is refused here because that code is
    // taken, not because of its blank; the check with entry 4 current, further down, accepts the
    // same input.
    const std::vector<Case> cases = {
        {"../x", -1, ""},     {"a/b", -1, ""},         {"ab", 0, "AB"},
        {"x y", -1, ""},      {"XY", -1, ""},          {"", -1, ""},  // XY is site 5's code
        {"      ", -1, ""},   {" c_d-9 ", 0, "C_D-9"}, {"abcdefgh", 0, "ABCDEF"},
        {Sj("ａｂ"), -1, ""}, {"a.b", -1, ""},         {"a\\b", -1, ""},
    };
    for (const Case& c : cases) {
        // CheckSiteCode rewrites its argument, so it gets a copy and the table entry stays intact.
        std::string code = c.in;
        EXPECT_EQ(CheckSiteCode(code), c.result) << c.in;
        if (c.result == 0) {
            EXPECT_EQ(code, c.stored);
        }
    }
    // A refused code comes back upper-cased without touching a second byte ("ッ" ends in 'b').
    std::string kana = Sj("ッa");
    // Pins the encoding the case depends on. Raising bytes one by one would turn 0x62 into 0x42
    // and change the character; only the last byte, a real 'a', may change.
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
    // SiteFileName normalises by itself, so a caller may pass the code as typed.
    EXPECT_EQ(SiteFileName("ab"), std::optional<std::string>("AB_site.dat"));
}

TEST_F(SiteListTest, SaveRefusesAnInvalidCodeAndAFailedListWrite) {
    Sites().currentSite = 3;
    SiteRecord r = DefaultSiteRecord();
    r.settings.siteCode = "../x";
    PublishSite(r, ElementRoles{});
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    // The code is refused before anything is written, so no list exists yet. The mkdir below
    // relies on that, as it would fail on an existing file.
    EXPECT_EQ(Bytes("kessit.dat"), "");

    // The list cannot be replaced (a folder stands in its place): the entry stays as it was.
    ASSERT_EQ(::mkdir(Path("kessit.dat").c_str(), 0755), 0);
    // This code is valid, so the failure now comes from writing the list, and the entry in memory
    // must not run ahead of the file.
    r.settings.siteCode = "OK1";
    PublishSite(r, ElementRoles{});
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    EXPECT_EQ(Sites().codes[3], "      ");
    EXPECT_EQ(Sites().names[3], EmptyEntryText(3));
}

TEST_F(SiteListTest, ASiteFileThatCannotBeWrittenLeavesTheListAsItWas) {
    struct Case {
        const char* what;
        bool folder;  // else the disk refuses to flush the new site file
    };
    for (Case c : {Case{"a folder in its place", true}, Case{"the flush fails", false}}) {
        SCOPED_TRACE(c.what);
        // A new program folder and a state reset for both cases, so the folder made by the first
        // case cannot cause the failure in the second.
        testsupport::TempDir fresh;
        common::SetProgramDir(fresh.path());
        settings::ResetSettingsState();
        MakeSite(0, "OLD", "OLD");
        const std::string list = testsupport::ReadFileBytes(fresh.File("kessit.dat"));
        ASSERT_EQ(list.size(), 4004u);

        Sites().currentSite = 0;
        // Changes the code and the name in the current record only. The list entry still says
        // "OLD" until a save succeeds, and that is what the checks after the failed save rely on.
        ModifySite([](SiteRecord& r) {
            r.settings.siteCode = "NEW";
            r.header.name = platform::Cp932Pad("NEW", 20);
        });
        if (c.folder) {
            ASSERT_EQ(::mkdir(fresh.File("NEW_site.dat").c_str(), 0755), 0);
        } else {
            // The hook is called with a step and a path; 0 lets the step go on and an errno value
            // makes it fail. Searching for the name instead of comparing the path also matches a
            // temporary file named after it.
            platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
                return step == platform::FileStep::Sync && path.find("NEW_site.dat") != std::string::npos ? EIO : 0;
            });
        }
        EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
        // The hook stays installed until it is replaced, so it is cleared before the files are
        // used again.
        platform::SetFileStepHook({});
        EXPECT_TRUE(testsupport::ReadFileBytes(fresh.File("kessit.dat")) == list);
        EXPECT_EQ(Sites().codes[0], "OLD");
        EXPECT_EQ(Sites().names[0], "001." + platform::Cp932Pad("OLD", 20));
        // The next start still finds the old site.
        LoadSiteList();
        EXPECT_EQ(Sites().codes[0], "OLD");
        ASSERT_EQ(LoadSiteFile(), 0);
        EXPECT_EQ(CurrentSite()->record.settings.siteCode, "OLD");
    }
}

TEST_F(SiteListTest, AListThatCannotBeWrittenLeavesNoFileOfTheNewCode) {
    MakeSite(0, "OLD", "OLD");
    const std::string list = Bytes("kessit.dat");
    Sites().currentSite = 0;
    // Changing the code also changes the file name: this save has to create "NEW_site.dat" beside
    // "OLD_site.dat" before the list can name it.
    ModifySite([](SiteRecord& r) { r.settings.siteCode = "NEW"; });
    // The disk fills up between the new site file and the list.
    platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::Write && path.find("kessit.dat") != std::string::npos ? ENOSPC : 0;
    });
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    platform::SetFileStepHook({});
    EXPECT_EQ(Bytes("kessit.dat"), list);
    EXPECT_EQ(Sites().codes[0], "OLD");
    // No list names the new code, so no file of it stays behind; the old one is untouched.
    struct stat st {};
    // stat is used because Bytes would give the same empty string for a missing file and for an
    // empty one left behind.
    EXPECT_NE(::stat(Path("NEW_site.dat").c_str(), &st), 0);
    EXPECT_EQ(Bytes("OLD_site.dat").size(), 5406u);

    // A site keeping its code keeps its file, whatever became of the list.
    ModifySite([](SiteRecord& r) { r.settings.siteCode = "OLD"; });
    platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::Write && path.find("kessit.dat") != std::string::npos ? ENOSPC : 0;
    });
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    platform::SetFileStepHook({});
    EXPECT_EQ(Bytes("OLD_site.dat").size(), 5406u);
}

TEST_F(SiteListTest, DeleteResetsTheEntryAndTheRecord) {
    MakeSite(2, "DEL", "DEL");
    Sites().currentSite = 2;
    // Loads the record first, so the blank name checked after the deletion is a real change.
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
    // The entry has no code any more, so loading fails, while deleting the same entry again counts
    // as done.
    EXPECT_EQ(LoadSiteFile(), -1);
    // A second delete finds no file and still succeeds.
    EXPECT_EQ(DeleteSiteFile(kSiteListFile), 0);
}

TEST_F(SiteListTest, CopyBringsTheOtherSiteIntoTheEditedOne) {
    MakeSite(6, "SRC", "SRC");
    Sites().currentSite = 1;
    // The argument is the source index; the target is the current site. The site code is copied
    // along with the rest, so the edited record now carries "SRC".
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
    // MakeSite left the file naming index 5, so the list is written again with index 0 as the
    // starting point.
    ASSERT_EQ(WriteSiteList(kSiteListFile), 0);

    // The site list dialog edits and saves entry 6 and restores the current site afterwards.
    struct Case {
        bool ok;
        int chosen;
    };
    // The cases are cancelled, confirmed with the entry already current, and confirmed with
    // another one. In the first two the index in memory is already right while the file still says
    // 5, so comparing indexes in memory is not enough to decide whether the list must be written.
    for (Case c : {Case{false, 0}, Case{true, 0}, Case{true, 3}}) {
        Sites().currentSite = 5;
        ASSERT_EQ(LoadSiteFile(), 0);
        ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
        EXPECT_EQ(FileCurrentSite(), 5);
        // Restores the index in memory only, as the dialog does, which leaves the file and the
        // memory disagreeing.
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
    // The choice holds for this run even though it could not be stored.
    EXPECT_EQ(Sites().currentSite, 2);
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"観測地点リスト(kessit.dat)を保存できません。"}));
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
    // Cancelling asks for a full redraw only; the info bar and monitor counts stay at 1. The empty
    // text does no harm on this path.
    FinishSiteChoice(false, "");
    EXPECT_EQ((std::array<int, 3>{info, redraw, monitor}), (std::array<int, 3>{1, 2, 1}));
}

// Ways in which "kessit.dat" exists and cannot be read.
enum class Unreadable { Folder, Fifo, DevZero, IoError };

struct UnreadableCase {
    // Also serves as the suffix of the test name, where GoogleTest accepts letters, digits and
    // underscores only.
    const char* name;
    Unreadable kind;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableListTest : public SiteListTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableListTest, IsReportedAtOnceAndNotReplacedThisRun) {
    // Writes a valid list and "REAL_site.dat" first, so there is something to lose when the list
    // becomes unreadable.
    MakeSite(1, "REAL", "REAL");
    const std::string real = Bytes("kessit.dat");
    const std::string list = Path("kessit.dat");
    switch (GetParam().kind) {
        case Unreadable::Folder:
            ASSERT_EQ(std::remove(list.c_str()), 0);
            ASSERT_EQ(::mkdir(list.c_str(), 0755), 0);
            break;
        case Unreadable::Fifo:
            ASSERT_EQ(std::remove(list.c_str()), 0);
            ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0);
            break;
        case Unreadable::DevZero:
            ASSERT_EQ(std::remove(list.c_str()), 0);
            ASSERT_EQ(::symlink("/dev/zero", list.c_str()), 0);
            break;
        case Unreadable::IoError:
            break;
    }
    int reads = 0;
    // Counts the read steps on the list alone. A folder, a FIFO and a link to the endless
    // /dev/zero must be turned away before the first read, giving 0; the I/O error appears at the
    // first read, giving 1.
    platform::SetFileStepHook([&](platform::FileStep step, const std::string& path) {
        if (path != list || step != platform::FileStep::Read) return 0;
        ++reads;
        return GetParam().kind == Unreadable::IoError ? EIO : 0;
    });

    // A FIFO without a writer must not hang the start. Should the load wait on it, a writer
    // that opens and closes it ends the wait, so the test fails instead of hanging.
    std::promise<void> loaded;
    std::atomic<bool> hung{false};
    std::thread watchdog([&, done = loaded.get_future()] {
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return;
        hung = true;
        // O_NONBLOCK keeps the watchdog itself from blocking: without a reader the open fails at
        // once. With a reader waiting, the open and close give it an end of file.
        int fd = ::open(list.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    LoadSiteList();
    // Must come before the join, otherwise the watchdog would sit out its full 20 seconds.
    loaded.set_value();
    watchdog.join();
    EXPECT_FALSE(hung) << "loading the list waits on it";
    EXPECT_EQ(reads, GetParam().kind == Unreadable::IoError ? 1 : 0);  // refused without reading
    EXPECT_EQ(Sites().codes[1], "      ");                              // the defaults for this run
    EXPECT_EQ(ui_.TakeMessages(),
              (std::vector<std::string>{
                  "観測地点リスト(kessit.dat)を読み込めません。内容を守るため、今回の実行中はこのファイルに保存しません。"}));
    EXPECT_NE(ErrorLog().find("kessit.dat 読込エラー"), std::string::npos) << ErrorLog();
    // From here on the I/O error case could read its file again. The saves below must still fail,
    // because the refusal lasts for the whole run and not just while the error does.
    platform::SetFileStepHook({});

    // Saving a site, choosing one, deleting one: the list stays the user's.
    Sites().currentSite = 2;
    // With the defaults loaded, no entry in memory shows that "REAL" is in use, so the check for a
    // taken code cannot stop this save. It still must not overwrite the file of the real site.
    ModifySite([](SiteRecord& r) { r.settings.siteCode = "REAL"; });
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    EXPECT_EQ(DeleteSiteFile(kSiteListFile), -1);
    FinishSiteChoice(true, Sites().names[3]);
    // The messages were emptied above, so this single box stands for all three calls: the failed
    // save and delete report through their result alone.
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"観測地点リスト(kessit.dat)を保存できません。"}));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and describe /dev/zero.
    ASSERT_EQ(::lstat(list.c_str(), &st), 0);
    switch (GetParam().kind) {
        case Unreadable::Folder: EXPECT_TRUE(S_ISDIR(st.st_mode)); break;
        case Unreadable::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
        case Unreadable::DevZero: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
        case Unreadable::IoError: EXPECT_TRUE(Bytes("kessit.dat") == real); break;
    }
    EXPECT_EQ(Bytes("REAL_site.dat").size(), 5406u);  // the real site's file is untouched
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableListTest,
    ::testing::Values(UnreadableCase{"Folder", Unreadable::Folder}, UnreadableCase{"Fifo", Unreadable::Fifo},
                      UnreadableCase{"DevZero", Unreadable::DevZero}, UnreadableCase{"IoError", Unreadable::IoError}),
    [](const ::testing::TestParamInfo<UnreadableCase>& i) { return std::string(i.param.name); });

TEST_F(SiteListTest, AnUnreadableSiteFileIsReportedOnceAndNotReplaced) {
    MakeSite(2, "SITE", "S2");
    const std::string site = Bytes("S2_site.dat");
    const std::string list = Bytes("kessit.dat");
    platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::Read && path.find("S2_site.dat") != std::string::npos ? EACCES : 0;
    });
    Sites().currentSite = 2;
    EXPECT_EQ(LoadSiteFile(), -1);
    EXPECT_EQ(LoadSiteFile(), -1);  // the automatic collection comes back to it: one box only
    EXPECT_EQ(ui_.TakeMessages().size(), 1u);
    platform::SetFileStepHook({});

    // Gives the record the code of the unreadable file, so the save aims at exactly that file. The
    // hook is gone by now, so the refusal rests on the earlier failed read.
    ModifySite([](SiteRecord& r) { r.settings.siteCode = "S2"; });
    EXPECT_EQ(SaveSiteFile(kSiteListFile), -1);
    EXPECT_EQ(DeleteSiteFile(kSiteListFile), -1);
    EXPECT_TRUE(Bytes("S2_site.dat") == site);
    EXPECT_TRUE(Bytes("kessit.dat") == list);
    EXPECT_EQ(Sites().codes[2], "S2");
}

// The next start after a save of the list that was killed at any point: the program folder
// holds the list (old or new, whole) and nothing else of the save.
class KilledSaveTest : public SiteListTest, public ::testing::WithParamInterface<platform::FileStep> {};

TEST_P(KilledSaveTest, LeavesNoTemporaryAfterTheNextStart) {
    MakeSite(0, "OLD", "OLD");
    const std::string oldList = Bytes("kessit.dat");
    Sites().names[0] = "001.NEW";
    // The bytes the child is about to write, computed here because the child's memory is lost with
    // it. Only the name differs, so the code "OLD" is right whichever list survives.
    const std::string newList = EncodeSiteList(Sites());

    const platform::FileStep killAt = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child only, after the fork, so the parent's own file access is not
        // affected.
        platform::SetFileStepHook([killAt](platform::FileStep step, const std::string& path) {
            if (step == killAt && path.find("kessit.dat") != std::string::npos) ::raise(SIGKILL);
            return 0;
        });
        // Coming back from this call means the chosen step did not occur; the child then exits
        // normally and the signal check in the parent fails. _exit keeps the child from running
        // the parent's test cleanup.
        WriteSiteList(kSiteListFile);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // The next start begins in the program folder.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // SaveWorkDir works from the current directory, so the test enters the program folder for the
    // call and then returns to where it was.
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    common::SaveWorkDir();
    ASSERT_EQ(::chdir(cwd), 0);
    LoadSiteList();

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // Removing a temporary is logged, and whether one was left depends on the step, so the log may
    // or may not be there.
    names.erase(std::remove(names.begin(), names.end(), "ERR.LOG"), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OLD_site.dat", "kessit.dat"}));
    const std::string now = Bytes("kessit.dat");
    // A kill before the rename takes effect leaves the old list and a later one the new list; a
    // mixture or a shortened file fails.
    EXPECT_TRUE(now == oldList || now == newList);
    EXPECT_EQ(Sites().codes[0], "OLD");
}

std::string StepName(const ::testing::TestParamInfo<platform::FileStep>& i) {
    return testsupport::FileStepName(i.param);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledSaveTest,
                         ::testing::Values(platform::FileStep::CreateTemp, platform::FileStep::Write,
                                           platform::FileStep::Sync, platform::FileStep::Link,
                                           platform::FileStep::Close, platform::FileStep::Rename,
                                           platform::FileStep::SyncFolder),
                         StepName);

TEST_F(SiteListTest, TheStartRemovesOnlyTheTemporariesOfSaves) {
    // What older versions left after a killed save, and files that merely look alike.
    for (const char* name : {"kessit.dat.tmpAb3dE9", "OLD_site.dat.tmp0Zz9aQ", "kesgrp.dat.tmpXXXXXX"})
        Write(name, "partial");
    // What is removed ends in ".tmp" and exactly six letters or digits. These names have no
    // suffix, five characters, a hyphen among the six, or no ".tmp" at all; the folder made next
    // fits the pattern but is not a file.
    for (const char* name : {"notes.tmp", "kessit.dat.tmp12345", "a.tmp123-45", "kessit.dat"}) Write(name, "keep");
    ASSERT_EQ(::mkdir(Path("dir.tmpABCDEF").c_str(), 0755), 0);

    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    common::SaveWorkDir();
    ASSERT_EQ(::chdir(cwd), 0);

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // Sorting is by byte value, so capitals come first. ERR.LOG is expected because the removals
    // are logged.
    EXPECT_EQ(names, (std::vector<std::string>{"ERR.LOG", "a.tmp123-45", "dir.tmpABCDEF", "kessit.dat",
                                               "kessit.dat.tmp12345", "notes.tmp"}));
    EXPECT_NE(ErrorLog().find("kessit.dat.tmpAb3dE9"), std::string::npos);
}

}  // namespace
