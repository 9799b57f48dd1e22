// Automatic collection as the program wires it, against the terminal simulator: the status
// window made by its command, the manual collection over the standing link or by dialling the
// entry's site, its refusals and failures, and no collection at the due time.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <map>

#include "app/CMainFrame.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "collect/CAutDlg.h"
#include "collect/CDlgDAck.h"
#include "comm/CDlgCnct.h"
#include <QTimer>
#include "collect/autocollect.h"
#include "collect/monthmerge.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "common/CDlgMenu.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/liverecord.h"
#include <cerrno>
#include "tests/app/apptest.h"
#include "tests/collect/autocollecttest.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using Steady = std::chrono::steady_clock;

// One site for WriteSites. index counts from 0, and code names both the site file and the data
// folder. Of the connection types used here, 3 is a direct line, 2 dials telephone and 4 is a site
// with continuous output.
struct SiteSpec {
    int index;
    const char* code;
    const char* name;
    int connectionType;
    const char* telephone;
    int oldTerminal = 0;
    bool extendedChannels = false;  // channels 13 to 28 in use
};

// The terminal is started by each test with its behaviour, the frame once the test's files are
// written; the link takes its configuration from the sites and the system settings.
class AutoCollectShellTest : public apptest::SimFrameTest {
protected:
    // The base is constructed before wall, so only its address is passed on here; the clock is
    // first used in SetUp.
    AutoCollectShellTest()
        : SimFrameTest({.clock = &wall, .terminalAtStart = false, .testLinkConfig = false, .frameAtStart = false}) {}

    void SetUp() override {
        SimFrameTest::SetUp();
        // A fatal failure in the base's SetUp returns only from that function, so it has to be
        // asked for here before going on.
        if (HasFailure()) return;
        wall.Set({2026, 12, 19, 10, 30, 0});
        // Set after the base's SetUp, which installs a modal handler of its own that this one
        // replaces. It reads the test's members when a dialog opens, so a test sets menuChoice and
        // the cancel flags before it starts a collection.
        ui->modalHandler = [this](QDialog& d) {
            if (auto* menu = dynamic_cast<common::CDlgMenu*>(&d)) {
                ++menus;
                if (menuChoice < 0) return static_cast<int>(QDialog::Rejected);
                menu->list()->setCurrentRow(menuChoice);
                menu->accept();
                return menu->result();
            }
            // The timer is armed before exec() because exec() blocks until the dialog closes; its
            // event loop then fires the cancel. With the dialog as context the call is dropped if
            // the dialog has gone by then.
            if (auto* connecting = dynamic_cast<comm::CDlgCnct*>(&d); connecting && cancelConnect)
                QTimer::singleShot(100, connecting, [connecting] { connecting->OnCancel(); });
            if (auto* receiving = dynamic_cast<collect::CDlgDAck*>(&d); receiving && cancelTransfer)
                QTimer::singleShot(50, receiving, [receiving] { receiving->OnCancel(); });
            return d.exec();
        };
        settings::SystemSettings s;
        // Ports count from 0 here: 0 is COM1 with the terminal, 1 is COM2 with the receiver.
        s.loggerPort = 0;
        s.gpsPort = 1;
        testsupport::WriteFileBytes(dir.File(settings::kSystemSettingsFile), settings::EncodeSystemSettings(s));
    }
    // Records the beeps, so that a test can count them.
    void BeforeFrame() override { platform::InstallSound(&sound); }

    // The site list with these sites (the first current), their site files and data folders.
    void WriteSites(const std::vector<SiteSpec>& sites) {
        settings::SiteList list;
        // Each entry first gets the text and the blank code of an unused one; the given sites then
        // overwrite theirs.
        for (int i = 0; i < settings::kSites; ++i) {
            list.names[static_cast<std::size_t>(i)] = settings::EmptyEntryText(i);
            list.codes[static_cast<std::size_t>(i)] = std::string(6, ' ');
        }
        for (const SiteSpec& s : sites) {
            char prefix[16];
            // The list text carries the number from 1: index 1 with "旭川" becomes "002.旭川", the
            // name part in CP932.
            std::snprintf(prefix, sizeof prefix, "%03d.", s.index + 1);
            list.names[static_cast<std::size_t>(s.index)] = prefix + platform::Utf8ToCp932(s.name);
            list.codes[static_cast<std::size_t>(s.index)] = s.code;
            settings::SiteRecord rec = settings::DefaultSiteRecord();
            rec.header.name = platform::Utf8ToCp932(s.name);
            rec.header.connectionType = static_cast<std::int16_t>(s.connectionType);
            rec.header.telephone = s.telephone;
            rec.settings.siteCode = s.code;
            rec.settings.oldTerminal = static_cast<std::int16_t>(s.oldTerminal);
            // Index 12 is channel 13; one channel in use beyond the twelfth is enough to make the
            // site an extended one.
            if (s.extendedChannels) rec.channels[12].convKind = 1;
            rec.settings.dataDir = DataDir(s.code) + "/";
            // The folder is made even if nothing is collected into it, as MonthFiles would throw
            // on a missing one.
            std::filesystem::create_directories(DataDir(s.code));
            testsupport::WriteFileBytes(dir.File(*settings::SiteFileName(s.code)), settings::EncodeSiteFile(rec));
        }
        list.currentSite = static_cast<std::int16_t>(sites.empty() ? 0 : sites.front().index);
        testsupport::WriteFileBytes(dir.File(settings::kSiteListFile), settings::EncodeSiteList(list));
    }
    std::string DataDir(const std::string& code) const { return dir.path() + "/" + code; }

    // Writes the schedule and the mode as files, so it must run before StartFrame, whose view
    // loads them. Entries not given keep their defaults, and autoOn makes the program start with
    // the mode already on.
    void WriteSchedule(const std::vector<std::pair<int, collect::ScheduleEntry>>& entries, bool autoOn = false) {
        collect::CollectionSchedule s;
        for (const auto& [i, e] : entries) s.entries[static_cast<std::size_t>(i)] = e;
        testsupport::WriteFileBytes(dir.File(collect::kScheduleFile), collect::EncodeSchedule(s));
        collect::CollectionState st;
        st.autoOn = autoOn ? 1 : 0;
        testsupport::WriteFileBytes(dir.File(collect::kCollectionStateFile), collect::EncodeCollectionState(st));
    }

    // The status window by its command, row chosen, "手動回収" clicked.
    collect::CAutDlg* CollectRow(int row) {
        // The click runs the whole collection, dialogs included, before it returns, so tests check
        // the results straight after this call. An EXPECT is used because an ASSERT cannot return
        // from a function with a result.
        EXPECT_TRUE(app::Commands().Run(app::kCmdAutoCollectionStatus));
        collect::CAutDlg* w = collect::AutoCollectionWindow();
        if (!w) return nullptr;
        w->list()->setCurrentItem(w->list()->topLevelItem(row));
        platform::FindControlAs<QPushButton>(w, 3)->click();
        return w;
    }

    std::vector<std::string> Received() const { return term ? term->ReceivedLines() : std::vector<std::string>{}; }
    int Count(const std::string& line) const {
        // One copy is taken for both iterators; two calls of Received() would give the ends of two
        // different vectors.
        const auto r = Received();
        return static_cast<int>(std::count(r.begin(), r.end(), line));
    }
    // The log is CP932; converted, it can be searched with the UTF-8 literals of this file.
    std::string ErrorLog() const { return platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir.File("ERR.LOG"))); }

    // The month files of a data folder and their bytes.
    std::map<std::string, std::string> MonthFiles(const std::string& code) const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(DataDir(code)))
            files[e.path().filename().string()] = testsupport::ReadFileBytes(e.path().string());
        return files;
    }
    static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
    // Index of the first received line equal to line from `from` on, -1 when none.
    int IndexOf(const std::string& line, int from = 0) const {
        // Compares whole lines, so "DATA" matches neither "DATA 24" nor "DAY-DATA". It searches a
        // copy, and lines that arrive later need a new call.
        const auto r = Received();
        for (int i = from; i < static_cast<int>(r.size()); ++i)
            if (r[static_cast<std::size_t>(i)] == line) return i;
        return -1;
    }

    // Runs fifty times as fast as real time, so checks on a time of day leave out the digits that
    // may have moved on.
    autocollecttest::SetWallClock wall{50.0};
    autocollecttest::RecordingSound sound;
    int menuChoice = 0;
    bool cancelConnect = false;
    bool cancelTransfer = false;
    // Counts the menus shown, which tells a collection that asked for the kind of data from one
    // that did not.
    int menus = 0;
};

// Site 0, due at 6:00, with a last result of -1. Since a collection that went well stores 0, a -1
// afterwards shows that the entry was not touched.
const collect::ScheduleEntry kDaily{0, 6, 0, -1, -1, -1, 1, -1, ""};

collect::ScheduleEntry EntryOfSite(int site) {
    collect::ScheduleEntry e = kDaily;
    e.site = static_cast<std::int16_t>(site);
    return e;
}

// Two refusals in turn: first the mode is on, as loaded from the state file; once it is stopped,
// the link to SITE_A stands in the way of collecting SITE_B.
TEST_F(AutoCollectShellTest, RefusedWhileTheModeIsOnOrAnotherSiteIsConnected) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "SITE_B", "旭川", 3, ""}});
    WriteSchedule({{0, EntryOfSite(0)}, {1, EntryOfSite(1)}}, true);
    StartTerminal();
    StartFrame();
    EXPECT_TRUE(collect::AutoCollectionOn());
    Connect();

    CollectRow(0);
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{"自動回収が起動されています。"});
    ASSERT_TRUE(app::Commands().Run(app::kCmdStopAutoCollection));
    EXPECT_FALSE(collect::AutoCollectionOn());
    EXPECT_EQ(frame->loadedToolBar(), 128);

    CollectRow(1);
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{"すでにデータターミナルと接続されています。"});
    EXPECT_EQ(sound.Beeps(), (std::vector<std::pair<int, int>>{{1000, 1000}, {1000, 1000}}));
    RunEventsFor(std::chrono::milliseconds(300));
    // The link's own poll sends "TEST"; any other line would mean that a refused collection had
    // reached the terminal.
    for (const std::string& line : Received()) EXPECT_EQ(line, "TEST");
    EXPECT_EQ(collect::Schedule().entries[1].lastResult, -1);
}

TEST_F(AutoCollectShellTest, ASiteThatCannotBeLoadedGivesFiveAndTheFormerSiteStays) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    // Entry 0 names a site without a file, entry 1 no site at all.
    WriteSchedule({{0, EntryOfSite(5)}, {1, EntryOfSite(-1)}});
    StartTerminal();
    StartFrame();
    // Both rows must fail alike, before a byte is sent, and leave site 0 current. The beeps below
    // are one for each row.
    for (int row : {0, 1}) {
        CollectRow(row);
        EXPECT_EQ(collect::Schedule().entries[static_cast<std::size_t>(row)].lastResult, collect::kResultSettings);
        EXPECT_EQ(settings::Sites().currentSite, 0);
    }
    EXPECT_EQ(sound.Beeps().size(), 2u);
    EXPECT_TRUE(Received().empty());
    EXPECT_NE(ErrorLog().find("設定条件エラー"), std::string::npos);
    // Read back from disk: the result has to be saved, not only held in memory.
    EXPECT_EQ(collect::DecodeSchedule(testsupport::ReadFileBytes(dir.File("kesata.dat"))).entries[1].lastResult, 5);
}

// The entry's site is of type 4, so the collection ends with the settings result before it
// connects, and the former site is current again.
TEST_F(AutoCollectShellTest, AContinuousOutputSiteIsNotCollected) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "SITE_C", "名寄", 4, ""}});
    WriteSchedule({{0, EntryOfSite(1)}});
    StartTerminal();
    StartFrame();
    CollectRow(0);
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultSettings);
    EXPECT_EQ(settings::Sites().currentSite, 0);
    EXPECT_TRUE(Received().empty());
    EXPECT_NE(ErrorLog().find("連続出力"), std::string::npos);
}

TEST_F(AutoCollectShellTest, ARefusedConnectIsTriedThreeTimesAndGivesOne) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "SITE_B", "旭川", 3, ""}});
    WriteSchedule({{0, EntryOfSite(1)}});
    sim::TerminalOptions o;
    o.connectReply = "NO";
    StartTerminal(o);
    StartFrame();
    CollectRow(0);
    // Each connect of a direct line asks twice; each failed one is hung up.
    EXPECT_EQ(Count("CONNECT"), 6);
    EXPECT_EQ(Count("+"), 3);
    EXPECT_EQ(Count("DATA 120"), 0);
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultConnect);
    EXPECT_EQ(collect::AutoState().lastResult, collect::kResultConnect);
    EXPECT_EQ(settings::Sites().currentSite, 0);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    // The text stops inside the minutes, so it fits 10:30 to 10:39 while the fast clock runs on.
    EXPECT_NE(ErrorLog().find("接続エラー(26/12/19 10:3"), std::string::npos);
    EXPECT_EQ(platform::Cp932ToUtf8(settings::CurrentSite()->record.header.name), "札幌");
}

TEST_F(AutoCollectShellTest, ACancelledConnectIsRecordedAsOneAndHungUp) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "SITE_B", "旭川", 2, "0123"}});
    WriteSchedule({{0, EntryOfSite(1)}});
    sim::TerminalOptions o;
    o.mode = sim::Mode::Modem;
    // Ten minutes without an answer keep the connecting dialog open until the handler cancels it.
    o.answerDelay = platform::Millis(600000);
    StartTerminal(o);
    StartFrame();
    cancelConnect = true;
    CollectRow(0);
    // Hung up, and no second connect (its modem set-up would follow).
    EXPECT_EQ(Count("ATE0"), 1);
    EXPECT_NE(term->ReceivedBytes().find("ATH0"), std::string::npos);
    EXPECT_FALSE(term->CarrierUp());
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultConnect);
    EXPECT_EQ(settings::Sites().currentSite, 0);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
}

TEST_F(AutoCollectShellTest, AFormerSiteWithoutItsFileGetsItsRecordBack) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "SITE_B", "旭川", 3, "9999"}});
    // The file goes before the program starts, so the former site cannot be read again after the
    // collection; its record must come back from memory. SITE_B's telephone "9999" would show up
    // if its record were left in place.
    std::filesystem::remove(dir.File(*settings::SiteFileName("SITE_A")));
    WriteSchedule({{0, EntryOfSite(1)}});
    sim::TerminalOptions o;
    o.connectReply = "NO";
    StartTerminal(o);
    StartFrame();
    // A copy, since the collection puts another record in the current site's place.
    const settings::SiteRecord before = settings::CurrentSite()->record;
    CollectRow(0);
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultConnect);
    EXPECT_EQ(settings::Sites().currentSite, 0);
    EXPECT_EQ(settings::CurrentSite()->record.header.telephone, before.header.telephone);
    EXPECT_EQ(settings::CurrentSite()->record.header.name, before.header.name);
    EXPECT_NE(platform::Cp932ToUtf8(settings::CurrentSite()->record.header.name), "旭川");
}

TEST_F(AutoCollectShellTest, NothingIsCollectedAtTheDueTime) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    // Set again, so that the time spent in SetUp does not eat into the minute before the entry is
    // due.
    wall.Set({2026, 12, 19, 10, 30, 0});
    collect::ScheduleEntry due = kDaily;
    due.timeAHour = 10;
    due.timeAMinute = 31;
    WriteSchedule({{0, due}}, true);
    StartTerminal();
    StartFrame();
    Connect();
    // A due time is packed as hour * 256 + minute, here 2591 for 10:31.
    ASSERT_EQ(collect::AutoState().nextTime, 10 * 256 + 31);
    // The frame's ticks run past 10:31 (a minute of program time is 1.2 s here).
    RunEventsFor(std::chrono::milliseconds(2500));
    common::DateTimeRecord now;
    common::GetNowRecord(now);
    // These two checks give the next one its meaning: the due time has really passed, and the link
    // was polling all the while.
    EXPECT_GE(now.hour * 60 + now.minute, 10 * 60 + 31);
    EXPECT_GT(Count("TEST"), 0);
    // rfind from position 0 tests only the start of the line, so this fails for each kind of
    // "DATA" request.
    for (const std::string& line : Received()) EXPECT_EQ(line.rfind("DATA", 0), std::string::npos) << line;
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, -1);
    EXPECT_EQ(collect::AutoState().lastResult, -1);
}

TEST_F(AutoCollectShellTest, StartAndStopCommandsSaveTheModeAndSwitchTheToolbar) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    WriteSchedule({{0, kDaily}});
    StartFrame();
    ASSERT_TRUE(app::Commands().Run(app::kCmdStartAutoCollection));
    EXPECT_TRUE(collect::AutoCollectionOn());
    EXPECT_EQ(frame->loadedToolBar(), 129);
    // Hour 6, minute 0 gives 1536: starting the mode also works out the next due time and saves
    // it.
    EXPECT_EQ(collect::DecodeCollectionState(testsupport::ReadFileBytes(dir.File("kesats.dat"))).nextTime, 6 * 256);
    // A refresh that another command asks for keeps the toolbar of the mode.
    common::RaiseRequest(common::Display().toolbarRequest);
    // Called directly because no events run here; the request raised above would otherwise wait.
    frame->UpdateToolbarForMode();
    EXPECT_EQ(frame->loadedToolBar(), 129);
    ASSERT_TRUE(app::Commands().Run(app::kCmdStopAutoCollection));
    EXPECT_EQ(frame->loadedToolBar(), 128);
    EXPECT_EQ(collect::DecodeCollectionState(testsupport::ReadFileBytes(dir.File("kesats.dat"))).autoOn, 0);
}

// The terminal's clock a little after a month's start, so that 120 hours reach into the month
// before.
sim::TerminalOptions AcrossMonthEnd() {
    sim::TerminalOptions o;
    // 120 hours are five days, so the data begins on 27 November and falls into two month files.
    o.clockStart = common::DateTimeRecord{2026, 12, 2, 10, 30, 0};
    o.lineInterval = platform::Millis(5);
    return o;
}

// Follows one good collection through its traces: the order of lines at the terminal, the month
// files, the entry in memory and on disk, the window's text, and the poll that resumes.
TEST_F(AutoCollectShellTest, TheConnectedSiteIsCollectedOverTheStandingLink) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    WriteSchedule({{0, EntryOfSite(0)}});
    StartTerminal(AcrossMonthEnd());
    StartFrame();
    Connect();
    menuChoice = 0;  // " 一括回収 "
    CollectRow(0);
    EXPECT_EQ(menus, 1);
    const int data = IndexOf("DATA 120");
    ASSERT_GE(data, 0);
    const int connect = IndexOf("CONNECT", data);
    ASSERT_GT(connect, data);
    // The poll must keep quiet from the request until the link is set up again, or its "TEST"
    // would fall into the transfer.
    for (int i = data; i < connect; ++i) EXPECT_NE(Received()[static_cast<std::size_t>(i)], "TEST");
    EXPECT_EQ(IndexOf("STOP"), -1);

    const auto files = MonthFiles("SITE_A");
    ASSERT_EQ(files.size(), 2u);
    int lines = 0;
    for (const auto& [name, text] : files) lines += Lines(text);
    EXPECT_EQ(lines, 120 + 2);  // each file ends in "END"
    const collect::ScheduleEntry& e = collect::Schedule().entries[0];
    EXPECT_EQ(e.lastResult, 0);
    // The date is the program's 19 December, not the terminal's 2 December; the minutes are cut
    // off because the clock runs.
    EXPECT_EQ(e.lastTime.substr(0, 12), "26/12/19 10:");
    const auto stored = collect::DecodeSchedule(testsupport::ReadFileBytes(dir.File("kesata.dat")));
    EXPECT_EQ(stored.entries[0].lastResult, 0);
    EXPECT_EQ(stored.entries[0].lastTime, e.lastTime);
    EXPECT_EQ(collect::AutoCollectionWindow()->list()->topLevelItem(0)->text(2).toStdString(),
              "正常終了(" + e.lastTime + ")      ");
    // The poll goes on afterwards.
    EXPECT_FALSE(comm::Link().lineHeld.load());
    // Leaves as soon as a new "TEST" arrives; the ten real seconds only bound the wait on a slow
    // machine.
    const Steady::time_point end = Steady::now() + std::chrono::seconds(10);
    while (Steady::now() < end && IndexOf("TEST", connect) < 0) RunEventsFor(std::chrono::milliseconds(50));
    EXPECT_GT(IndexOf("TEST", connect), connect);
}

TEST_F(AutoCollectShellTest, AnotherSiteIsDialledCollectedAndHungUp) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "SITE_B", "旭川", 2, "011-234-5678"}});
    // Entries 1 and 2 stay unused, so row 3 also checks that a row of the window stands for the
    // entry of the same number.
    WriteSchedule({{0, EntryOfSite(0)}, {3, EntryOfSite(1)}});
    sim::TerminalOptions o = AcrossMonthEnd();
    o.mode = sim::Mode::Modem;
    o.answerDelay = platform::Millis(1000);
    StartTerminal(o);
    StartFrame();
    menuChoice = 1;  // " 24ｈ回収 "
    CollectRow(3);
    EXPECT_EQ(term->LastDialled(), "011-234-5678");
    EXPECT_EQ(term->DialMethod(), 'T');
    EXPECT_GE(IndexOf("DATA 24"), 0);
    EXPECT_FALSE(term->CarrierUp());
    EXPECT_EQ(collect::Schedule().entries[3].lastResult, 0);
    // The lines belong in the folder of the site collected, not in that of the site which was
    // current before.
    EXPECT_EQ(MonthFiles("SITE_A").size(), 0u);
    const auto files = MonthFiles("SITE_B");
    int lines = 0;
    for (const auto& [name, text] : files) lines += Lines(text);
    // 24 hourly lines and one "END" for each file, however many months they touch.
    EXPECT_EQ(lines, 24 + static_cast<int>(files.size()));
    EXPECT_EQ(settings::Sites().currentSite, 0);
    EXPECT_EQ(platform::Cp932ToUtf8(settings::CurrentSite()->record.header.name), "札幌");
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
}

TEST_F(AutoCollectShellTest, ADroppedTransferGivesTwoAndLeavesTheMonthsAlone) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    WriteSchedule({{0, EntryOfSite(0)}});
    // An existing month with contents that a merge would change, so an unchanged file proves that
    // no merge took place.
    testsupport::WriteFileBytes(DataDir("SITE_A") + "/2612.DAT", "existing\r\n");
    StartTerminal(AcrossMonthEnd());
    StartFrame();
    Connect();
    term->SetFault(sim::Fault::DropTransfer, 30);
    CollectRow(0);
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultTransfer);
    const auto files = MonthFiles("SITE_A");
    // Still one file: the lines that did arrive have not started a file for November either.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at("2612.DAT"), "existing\r\n");
    // The rest of the transfer is stopped and dropped before the link goes back to the poll.
    const int data = IndexOf("DATA 120");
    const int stop = IndexOf("STOP", data);
    EXPECT_GT(stop, data);
    EXPECT_GT(IndexOf("CONNECT", stop), stop);
    EXPECT_NE(ErrorLog().find("通信障害(26/12/19"), std::string::npos);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
}

TEST_F(AutoCollectShellTest, ACancelledTransferGivesTwentySevenAndTheLinkGoesOn) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    WriteSchedule({{0, EntryOfSite(0)}});
    sim::TerminalOptions o = AcrossMonthEnd();
    // At a second a line the transfer is far from its end when the handler cancels it after 50 ms.
    o.lineInterval = platform::Millis(1000);
    StartTerminal(o);
    StartFrame();
    Connect();
    cancelTransfer = true;
    CollectRow(0);
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultCancelled);
    EXPECT_TRUE(MonthFiles("SITE_A").empty());
    const int stop = IndexOf("STOP", IndexOf("DATA 120"));
    EXPECT_GT(stop, 0);
    EXPECT_GT(IndexOf("CONNECT", stop), stop);
    EXPECT_NE(ErrorLog().find("キャンセル(26/12/19"), std::string::npos);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
    // The line must be released after a cancel too, or the poll could not go on.
    EXPECT_FALSE(comm::Link().lineHeld.load());
}

TEST_F(AutoCollectShellTest, TheLastLineOfTheCurrentSiteBecomesTheLiveValues) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    WriteSchedule({{2, EntryOfSite(0)}});
    StartTerminal(AcrossMonthEnd());
    StartFrame();
    // With the values cleared first, one that is not missing can only come from the collection.
    store::SetLiveValuesMissing();
    common::Display().displayMode.store(common::kModeMonitor);
    // Entry and kind are set by hand and AutoCollectSite is called directly, without the window or
    // its menu; both are set again before each call.
    collect::AutoState().nextEntry = 2;
    collect::AutoState().nextKind = collect::kKindLastData;
    EXPECT_EQ(collect::AutoCollectSite(), 0);
    EXPECT_GE(IndexOf("DATA 1"), 0);
    EXPECT_NE(store::GetLiveValues()[2], -32767.0);
    // Live values taken while the monitor is shown also move the display on to the mode that shows
    // them.
    EXPECT_EQ(common::Display().displayMode.load(), common::kModeMonitorValues);
    EXPECT_EQ(collect::Schedule().entries[2].lastResult, 0);

    // No line read is no live value, even with the last one still kept.
    store::SetLiveValuesMissing();
    term->SetFault(sim::Fault::DropTransfer, 0);
    collect::AutoState().nextEntry = 2;
    collect::AutoState().nextKind = collect::kKindLastData;
    EXPECT_EQ(collect::AutoCollectSite(), collect::kResultTransfer);
    EXPECT_EQ(store::GetLiveValues()[2], -32767.0);
    term->SetFault(sim::Fault::None);

    // Day data of the same site leaves the live values as they were.
    store::SetLiveValuesMissing();
    collect::AutoState().nextEntry = 2;
    collect::AutoState().nextKind = collect::kKindDayData;
    EXPECT_EQ(collect::AutoCollectSite(), 0);
    EXPECT_EQ(store::GetLiveValues()[2], -32767.0);
}

TEST_F(AutoCollectShellTest, TheOldDialectAndItsTerminalWithoutDayData) {
    // Two old terminals: OLD_A without extended channels, OLD_X with channel 13 in use, which
    // decides whether day data is offered.
    WriteSites({{0, "SITE_A", "札幌", 3, ""}, {1, "OLD_A", "留萌", 3, "", 1, false}, {2, "OLD_X", "名寄", 3, "", 1, true}});
    WriteSchedule({{0, EntryOfSite(1)}, {1, EntryOfSite(2)}});
    StartTerminal(AcrossMonthEnd());
    StartFrame();
    // An old terminal offers both kinds; day data is its own word.
    menuChoice = 1;
    CollectRow(0);
    EXPECT_EQ(menus, 1);
    EXPECT_GE(IndexOf("DAY-DATA"), 0);
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, 0);
    // One with channels 13 to 28 has no day data: a confirmation, then all data.
    term->ClearLog();
    CollectRow(1);
    // Still 1: the second collection put its question instead of a menu.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(ui->Questions().back(), "  よろしいですか ？？  ");
    EXPECT_GE(IndexOf("DATA"), 0);
    EXPECT_EQ(IndexOf("DAY-DATA"), -1);
    // A due day-data collection of it asks for all data too, and its last line is "LAST DATA".
    term->ClearLog();
    collect::AutoState().nextEntry = 1;
    collect::AutoState().nextKind = collect::kKindDayData;
    EXPECT_EQ(collect::AutoCollectSite(), 0);
    EXPECT_GE(IndexOf("DATA"), 0);
    term->ClearLog();
    collect::AutoState().nextEntry = 1;
    collect::AutoState().nextKind = collect::kKindLastData;
    EXPECT_EQ(collect::AutoCollectSite(), 0);
    EXPECT_GE(IndexOf("LAST DATA"), 0);
    EXPECT_EQ(settings::Sites().currentSite, 0);
}

TEST_F(AutoCollectShellTest, AFailedMergeGivesFour) {
    WriteSites({{0, "SITE_A", "札幌", 3, ""}});
    WriteSchedule({{0, EntryOfSite(0)}});
    StartTerminal(AcrossMonthEnd());
    StartFrame();
    Connect();
    collect::SetMonthFileStepHook([](platform::FileStep step, const std::string&) {
        // Fails only the rename, after the new contents are written, so the merge breaks at the
        // step that would put the file in place.
        return step == platform::FileStep::Rename ? EIO : 0;
    });
    CollectRow(0);
    collect::SetMonthFileStepHook({});
    EXPECT_EQ(collect::Schedule().entries[0].lastResult, collect::kResultFile);
    // Empty means that no temporary file is left in the folder either.
    EXPECT_TRUE(MonthFiles("SITE_A").empty());
    EXPECT_NE(ErrorLog().find("ファイルエラー("), std::string::npos);
    // The transfer itself was whole: no "STOP", the link back to the poll.
    EXPECT_EQ(IndexOf("STOP"), -1);
    EXPECT_GE(IndexOf("CONNECT", IndexOf("DATA 120")), 0);
}

}  // namespace
