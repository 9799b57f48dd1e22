// The terminal's collections and maintenance commands against the terminal simulator over a
// pseudo-terminal, with the real collection dialog: five days across a month end merged into
// two month files, a dropped line (result 2, the month files untouched, the link hung up),
// Cancel ("STOP" at once, nothing merged), the command words of both dialects, the fan, the
// measuring modes, the erase and its refusals, and the date and time dialogs.

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <thread>

#include "collect/CDateSet.h"
#include "collect/CDlgDAck.h"
#include "collect/CTimeSet.h"
#include "collect/collect_ui.h"
#include "collect/collection.h"
#include "collect/monthmerge.h"
#include "collect/terminalcommands.h"
#include "comm/CDlgCnct.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "comm/terminal.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/dataline.h"
#include "store/monthtable.h"
#include "tests/comm/commtest.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using platform::Millis;

// The parts are narrowed to the record's 16-bit fields. Seconds keep the record's default.
common::DateTimeRecord At(int year, int month, int day, int hour, int minute = 0) {
    common::DateTimeRecord t;
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::int16_t>(month);
    t.day = static_cast<std::int16_t>(day);
    t.hour = static_cast<std::int16_t>(hour);
    t.minute = static_cast<std::int16_t>(minute);
    return t;
}

// The lines come back without their CR LF, and the final line end yields no empty extra line, so
// back() is "END" for a month file.
std::vector<std::string> FileLines(const std::string& text) { return platform::SplitTextLines(text); }

// Fixture that runs the program's real commands against the simulated terminal. A command opens
// its dialog, RunDialog keeps that dialog alive while a worker talks over the line, and the test
// then compares the words the terminal logged, the month files in folder_ and the link's state.
class CollectTest : public commtest::SimLinkFixture<> {
protected:
    void SetUp() override {
        SimLinkFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it has to be asked for
        // here before going on with a half-built link.
        if (HasFailure()) return;
        comm::InstallWindowForms();
        collect::InstallWindowForms();
        ui_.modalHandler = [this](QDialog& d) { return RunDialog(d); };
        // The closing slash is needed because file names are appended directly.
        folder_ = dir_.path() + "/data/";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
        SetSite(false);
        // Five days is the base of most expectations: 5 x 24 gives "DATA 120".
        SetCollectDays(5);
    }

    void SetSite(bool oldTerminal) {
        settings::ModifySite([&](settings::SiteRecord& r) {
            r.settings.dataDir = folder_;
            r.settings.oldTerminal = oldTerminal ? 1 : 0;
        });
    }
    static void SetCollectDays(int days) {
        // The settings are read, changed and written back as a whole, so the other settings keep
        // their values.
        settings::SystemSettings s = settings::GetSystemSettings();
        s.collectDays = static_cast<std::int16_t>(days);
        settings::SetSystemSettings(s);
    }

    // A terminal whose clock stands at 10:30 of 3 March 2026 and holds `hours` hourly records.
    sim::TerminalSim& Connect(int hours = 7 * 24, bool oldDialect = false, Millis lineInterval = Millis(20)) {
        sim::TerminalOptions o;
        // At 10:30 the newest hourly record is that of 10:00. With growHourly off the store keeps
        // its size, so the tests can count lines exactly.
        o.clockStart = At(2026, 3, 3, 10, 30);
        o.generateHours = hours;
        o.growHourly = false;
        o.oldDialect = oldDialect;
        o.lineInterval = lineInterval;
        StartTerminal(o);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(comm::StartCommunication(config_), 0);
        // Drops what connecting has sent, so that Received() starts with the words of the command
        // under test.
        term_->ClearLog();
        return *term_;
    }

    // Plays the modal loops: the connecting and collection dialogs until their workers end them,
    // the date and time dialogs by the script in textDialog_.
    int RunDialog(QDialog& d) {
        // With no script set, a date or time dialog counts as cancelled.
        if (auto* text = qobject_cast<collect::TerminalTextDlg*>(&d)) return textDialog_ ? textDialog_(*text) : 0;
        auto* collect = qobject_cast<collect::CDlgDAck*>(&d);
        // Connecting dialogs pass through here too and are not counted.
        if (collect) ++collections_;
        d.show();
        // Stands in for exec(). RunPosted delivers what the workers posted to this thread; without
        // it the dialog would not hear of the worker's end and the loop would not finish. The hook
        // runs first in each round, so a test can act after the worker has ended but before the
        // dialog knows it.
        while (d.isVisible()) {
            if (collect && onCollectLoop_) onCollectLoop_(*collect);
            bridge_.RunPosted();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The labels are kept as text here, since the tests have no dialog left to ask once the
        // command returns.
        if (collect) {
            lastProgress_ = collect->ProgressText().toStdString();
            lastStamp_ = collect->lineText().toStdString();
        }
        return d.result();
    }

    std::string File(const std::string& name) { return testsupport::ReadFileBytes(folder_ + name); }
    std::vector<std::string> Received() { return term_->ReceivedLines(); }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::string folder_;
    int collections_ = 0;
    std::string lastProgress_;
    std::string lastStamp_;
    std::function<void(collect::CDlgDAck&)> onCollectLoop_;
    std::function<int(collect::TerminalTextDlg&)> textDialog_;
};

TEST_F(CollectTest, FiveDaysAcrossAMonthEndLandInTwoMonthFiles) {
    sim::TerminalSim& term = Connect();
    // March already holds 05:00 of the 1st, with other values: that line stays.
    const settings::SiteRecord& site = settings::CurrentSite()->record;
    // The last line is 3 March 10:00, so the 54th from the end lies 53 hours earlier, at 1 March
    // 05:00.
    std::string held = term.Store().lines[term.Store().lines.size() - 54];
    ASSERT_EQ(held.substr(0, 19), "2026/03/01 05:00:00");
    // One five-character field gets another value of the same width, so the layout holds but the
    // line can be told from the terminal's own.
    held.replace(29, 5, " -7.5");
    std::string heldText = store::ParseRecord(held, 28, true, site).text;
    // The stored text's last character becomes the CR of the line end, and the "\n" is added when
    // the file is written.
    heldText.back() = '\r';
    testsupport::WriteFileBytes(folder_ + "2603.DAT", heldText + "\nEND\r\n");

    collect::OnCollectAllDataCommand();
    EXPECT_EQ(comm::Link().receiveResult.load(), 0);
    const std::vector<std::string> received = Received();
    // Must stop here if too little came, because the next lines read the first and the last
    // element.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0], "DATA 120");
    EXPECT_EQ(received.back(), "CONNECT");
    EXPECT_EQ(collections_, 1);
    EXPECT_EQ(lastProgress_, "受信 120 / 120 行");
    EXPECT_EQ(lastStamp_, "2026/03/03 10:00:00");

    // 26 February 11:00 to midnight of the 28th (24:00) in February, the rest in March.
    const std::vector<std::string> february = FileLines(File("2602.DAT"));
    // 14 lines of the 26th (11:00 to 24:00), 24 of the 27th, 24 of the 28th and "END" make 63.
    ASSERT_EQ(february.size(), 63u);
    EXPECT_EQ(february.front().substr(0, 19), "2026/02/26 11:00:00");
    // Midnight is written as 24:00 of the day that ends, which keeps this line in February's file.
    EXPECT_EQ(february[61].substr(0, 19), "2026/02/28 24:00:00");
    EXPECT_EQ(february.back(), "END");
    const std::vector<std::string> march = FileLines(File("2603.DAT"));
    // 24 + 24 + 10 lines and "END" make 59; together with February's 62 lines that is all 120
    // received.
    ASSERT_EQ(march.size(), 59u);
    EXPECT_EQ(march.front().substr(0, 19), "2026/03/01 01:00:00");
    // The file starts at 01:00, so index 4 is 05:00: on a duplicate stamp the line already in the
    // file wins.
    EXPECT_EQ(march[4] + "\r\n", heldText + "\n");
    EXPECT_EQ(march[57].substr(0, 19), "2026/03/03 10:00:00");
    EXPECT_EQ(march.back(), "END");
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
    // The command must give the line back when it ends.
    EXPECT_EQ(comm::Link().lineHeld.load(), 0);

    // The month loader of the data files reads what was written.
    EXPECT_EQ(store::LoadMonthDataFile(folder_ + "2603.DAT", 1), 0);
    EXPECT_EQ(store::MonthLineCount(), 58);
}

TEST_F(CollectTest, ALineDroppedMidTransferMergesNothingAndHangsUp) {
    sim::TerminalSim& term = Connect();
    // Both month files exist beforehand, so a merge of even part of the transfer would change
    // their bytes.
    testsupport::WriteFileBytes(folder_ + "2602.DAT", "END\r\n");
    const std::string march = "2026/03/01 01:00:00,  0, 0.0,  0.0,  0.0,  0.0,  0, 0,0.00,     0,  0, 0.0, 0,\r\nEND\r\n";
    testsupport::WriteFileBytes(folder_ + "2603.DAT", march);
    // The fault is set after connecting, so it hits the collection and not the connection.
    term.SetFault(sim::Fault::DropTransfer, 50);

    // CollectAllData is called directly here, without the menu command around it, so the test
    // itself keeps polling off the line during the transfer.
    EXPECT_EQ(comm::SuspendPolling(0), 0);
    EXPECT_EQ(collect::CollectAllData(), comm::kTransferFailed);
    comm::ResumePolling();
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{comm::kTransferFailedMessage});
    EXPECT_EQ(File("2602.DAT"), "END\r\n");
    EXPECT_EQ(File("2603.DAT"), march);
    const std::vector<std::string> received = Received();
    // A failed transfer ends with "STOP" and "+" where a complete one ends with "CONNECT", and the
    // link is then down with its port closed.
    EXPECT_EQ(received, (std::vector<std::string>{"DATA 120", "STOP", "+"}));
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
}

TEST_F(CollectTest, CancelSendsStopAtOnceAndMergesNothing) {
    // 300 ms between lines leaves room to show that "STOP" arrives before another line is due.
    sim::TerminalSim& term = Connect(7 * 24, false, Millis(300));
    bool clicked = false;
    bool stillShownAfterClick = false;
    bool stopSeenAtOnce = false;
    onCollectLoop_ = [&](collect::CDlgDAck& d) {
        // Clicks once, and only after ten lines are stored, so that there is something a wrong
        // merge could write.
        if (clicked || d.session().linesStored.load() < 10) return;
        clicked = true;
        platform::FindControlAs<QPushButton>(&d, 2)->click();
        // Cancel only asks for the end. The dialog stays up until the worker has finished.
        stillShownAfterClick = d.isVisible();
        // "STOP" is on the line before the dialog's loop goes on: the terminal has it within a
        // moment of the program's time, long before its next line would be due.
        stopSeenAtOnce = term.WaitForReceived("STOP", Millis(250));
    };
    EXPECT_EQ(comm::SuspendPolling(0), 0);
    EXPECT_EQ(collect::CollectAllData(), comm::kTransferCancelled);
    comm::ResumePolling();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(stillShownAfterClick);
    EXPECT_TRUE(stopSeenAtOnce);
    EXPECT_EQ(Received(), (std::vector<std::string>{"DATA 120", "STOP"}));
    EXPECT_EQ(comm::Link().receiveResult.load(), comm::kTransferCancelled);
    // Neither month file has any content, though lines had already been received.
    EXPECT_EQ(File("2602.DAT"), "");
    EXPECT_EQ(File("2603.DAT"), "");
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
    // The user's own cancel brings no message, unlike a failed transfer.
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(CollectTest, CancelAfterTheTransferHadFailedReportsTheFailure) {
    sim::TerminalSim& term = Connect();
    term.SetFault(sim::Fault::DropTransfer, 5);
    bool refused = false;
    onCollectLoop_ = [&](collect::CDlgDAck& d) {
        // The worker has ended with its failure; its end has not reached the dialog yet.
        if (refused || !d.session().ended.load()) return;
        platform::FindControlAs<QPushButton>(&d, 2)->click();
        // cancelRequest still at 0 after the click means that the button was ignored.
        refused = d.session().cancelRequest.load() == 0;
    };
    EXPECT_EQ(comm::SuspendPolling(0), 0);
    // The result stays "failed" and not "cancelled", so the message and the hang-up still follow.
    EXPECT_EQ(collect::CollectAllData(), comm::kTransferFailed);
    comm::ResumePolling();
    EXPECT_TRUE(refused);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{comm::kTransferFailedMessage});
    EXPECT_EQ(Received(), (std::vector<std::string>{"DATA 120", "STOP", "+"}));
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
}

TEST_F(CollectTest, CommandWordsOfTheCurrentDialect) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string sent;
    };
    // The count asked for is days x 24: 2 days give 48, and 0 falls back to 5 days, hence 120.
    const Case cases[] = {
        {"all data, 5 days", [] { collect::CollectAllData(); }, "DATA 120"},
        {"all data, 0 days is the default", [] { SetCollectDays(0); collect::CollectAllData(); }, "DATA 120"},
        {"all data, 2 days", [] { SetCollectDays(2); collect::CollectAllData(); }, "DATA 48"},
        {"day data", [] { collect::CollectDayData(); }, "DATA 24"},
        {"date", [] { collect::SendTerminalDate("2026/01/05"); }, "DATE=2026/01/05"},
        {"time", [] { collect::SendTerminalTime("12:34:56"); }, "TIME=12:34:56"},
    };
    // Thirty records are fewer than some cases ask for. The word sent depends on the setting, not
    // on what the terminal holds.
    sim::TerminalSim& term = Connect(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        term.ClearLog();
        // Some cases change the days themselves, so each one starts again from 5.
        SetCollectDays(5);
        ASSERT_EQ(comm::SuspendPolling(0), 0);
        c.run();
        comm::ResumePolling();
        EXPECT_TRUE(term.WaitForReceived(c.sent, Millis(5000)));
        EXPECT_EQ(Received().front(), c.sent);
    }
    // The last case sent 12:34:56, so hour 12 shows that the terminal acted on the command as well
    // as receiving it.
    EXPECT_EQ(term.TerminalTime().hour, 12);
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(CollectTest, TheOldDialectCollectsWithItsOwnWords) {
    // The program takes the dialect from the site and the simulator takes it from its options, so
    // both must be set to the old one.
    SetSite(true);
    sim::TerminalSim& term = Connect(30, true);
    ASSERT_EQ(comm::SuspendPolling(0), 0);
    EXPECT_EQ(collect::CollectAllData(), 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{"DATA", "CONNECT"}));
    // The old lines are stored with the century, in the rebuilt form.
    const std::vector<std::string> march = FileLines(File("2603.DAT"));
    // The old "DATA" carries no count and brings all 30 records, plus "END". 29 hours before 3
    // March 10:00 is 2 March 05:00.
    ASSERT_EQ(march.size(), 31u);
    EXPECT_EQ(march.front().substr(0, 19), "2026/03/02 05:00:00");
    // The length constant counts one line-end character, which FileLines has taken off.
    EXPECT_EQ(march.front().size() + 1, store::kRebuiltLength28);

    term.ClearLog();
    EXPECT_EQ(collect::CollectDayData(), 0);
    EXPECT_EQ(Received().front(), "DAY-DATA");

    term.ClearLog();
    // The request is sent by hand and then read, which works because polling is still suspended.
    comm::SendStringCR(comm::Link().terminalCom.load(), comm::LastLineCommand(comm::CurrentDialect()));
    EXPECT_EQ(comm::ReadLastLine(), 0);
    EXPECT_EQ(Received().front(), "LAST DATA");
    // The polled line keeps the terminal's two-digit year, unlike the lines stored in the month
    // files.
    EXPECT_EQ(comm::Link().pollLine.Get().substr(0, 17), "26/03/03 10:00:00");

    term.ClearLog();
    // Callers pass the full year in either dialect; the old one is sent "09/01/05", and the
    // terminal takes it as 2009.
    collect::SendTerminalDate("2009/01/05");
    comm::ResumePolling();
    EXPECT_TRUE(term.WaitForReceived("DATE=09/01/05", Millis(5000)));
    EXPECT_EQ(term.TerminalTime().year, 2009);
    EXPECT_EQ(term.TerminalTime().day, 5);
}

TEST_F(CollectTest, DialectsAndTheirWords) {
    using comm::TerminalDialect;
    EXPECT_EQ(comm::CollectAllCommand(TerminalDialect::Current, 5), "DATA 120");
    // A negative number of days gives the default of 5, just as 0 does.
    EXPECT_EQ(comm::CollectAllCommand(TerminalDialect::Current, -1), "DATA 120");
    EXPECT_EQ(comm::CollectAllCommand(TerminalDialect::Old, 5), "DATA");
    EXPECT_EQ(comm::CollectDayCommand(TerminalDialect::Current), "DATA 24");
    EXPECT_EQ(comm::CollectDayCommand(TerminalDialect::Old), "DAY-DATA");
    EXPECT_EQ(comm::LastLineCommand(TerminalDialect::Current), "DATA 1");
    EXPECT_EQ(comm::LastLineCommand(TerminalDialect::Old), "LAST DATA");
    EXPECT_EQ(comm::DateCommandText(TerminalDialect::Current, "2009/01/05"), "2009/01/05");
    EXPECT_EQ(comm::DateCommandText(TerminalDialect::Old, "2009/01/05"), "09/01/05");
    settings::SiteRecord site = settings::DefaultSiteRecord();
    EXPECT_EQ(comm::DialectOf(site), TerminalDialect::Current);
    site.settings.oldTerminal = 1;
    EXPECT_EQ(comm::DialectOf(site), TerminalDialect::Old);
}

TEST_F(CollectTest, TheFanTogglesAndFollowsTheTerminal) {
    sim::TerminalSim& term = Connect(30);
    collect::OnFanOffCommand();  // off already: nothing goes out
    EXPECT_EQ(Received(), std::vector<std::string>{});
    collect::OnFanOnCommand();
    EXPECT_EQ(comm::Link().fanOn.load(), 1);
    EXPECT_TRUE(term.FanOn());
    collect::OnFanOnCommand();  // on: the command switches it off
    EXPECT_EQ(comm::Link().fanOn.load(), 0);
    EXPECT_FALSE(term.FanOn());
    // Three commands but two words, which confirms that switching off a fan already off sent
    // nothing.
    EXPECT_EQ(Received(), (std::vector<std::string>{"FAN ON", "FAN OFF"}));

    // A terminal that answers nothing: the state changes all the same.
    term.SetFault(sim::Fault::Silence);
    collect::OnFanOnCommand();
    EXPECT_EQ(comm::Link().fanOn.load(), 1);
    // One question for each of the four commands, including the first, which sent nothing.
    EXPECT_EQ(ui_.Questions().size(), 4u);
}

TEST_F(CollectTest, MeasuringModesGoOutUntilTheFirstRefusal) {
    settings::ModifySite([](settings::SiteRecord& r) {
        // Terminal channel n is kept at index n + 11, so 1 to 16 fill channels[12] to channels[27]
        // with modes that cycle through 1, 2, 0.
        for (int n = 1; n <= 16; ++n) r.channels[static_cast<std::size_t>(n + 11)].measMode = static_cast<std::int16_t>(n % 3);
    });
    sim::TerminalSim& term = Connect(30);
    collect::OnSetMeasurementModeCommand();
    EXPECT_EQ(Received().size(), 16u);
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(term.MeasuringMode(n), n % 3) << n;
    EXPECT_TRUE(ui_.Messages().empty());

    // A mode the terminal refuses (channel 16, the fourth command) stops the rest.
    settings::ModifySite([](settings::SiteRecord& r) { r.channels[15].measMode = 7; });
    term.ClearLog();
    collect::OnSetMeasurementModeCommand();
    EXPECT_EQ(Received(), (std::vector<std::string>{"SET=1,1", "SET=2,2", "SET=3,0", "SET=4,7"}));
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{collect::kCommandFailedMessage});

    // Cancel at the question: nothing.
    term.ClearLog();
    // Queued before the command, which asks its question while it runs.
    ui_.PushOkCancel(false);
    collect::OnSetMeasurementModeCommand();
    EXPECT_EQ(Received(), std::vector<std::string>{});
}

TEST_F(CollectTest, EraseOnlyAfterEverythingStoredWasCollectedAndMerged) {
    // 48 records are fewer than the 120 asked for, which is how the program can tell that it has
    // received everything.
    sim::TerminalSim& term = Connect(48);
    collect::OnClearTerminalDataCommand();
    // "CLEAR" goes out last, after the transfer has been completed.
    EXPECT_EQ(Received(), (std::vector<std::string>{"DATA 120", "CONNECT", "CLEAR"}));
    EXPECT_TRUE(term.Store().lines.empty());
    // The 48 records begin at 1 March 11:00, ten hours later than March's part of the five-day
    // test: 59 - 10 = 49 lines with "END".
    EXPECT_EQ(FileLines(File("2603.DAT")).size(), 59u - 10u);  // 1 March 01:00 .. 3 March 10:00
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(CollectTest, EraseRefusals) {
    sim::TerminalSim& term = Connect(7 * 24);
    // The terminal sent as many records as "DATA 120" asks for: it may hold more.
    collect::OnClearTerminalDataCommand();
    // No "CLEAR": 120 came and 120 were asked for, while the terminal holds 168.
    EXPECT_EQ(Received(), (std::vector<std::string>{"DATA 120", "CONNECT"}));
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{collect::kEraseIncompleteMessage});
    EXPECT_EQ(term.Store().lines.size(), 168u);
    EXPECT_FALSE(File("2603.DAT").empty());  // what came is merged all the same

    // Cancel at the question.
    term.ClearLog();
    ui_.PushOkCancel(false);
    collect::OnClearTerminalDataCommand();
    EXPECT_EQ(Received(), std::vector<std::string>{});

    // A merge that fails erases nothing.
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    // Seven days ask for exactly the 168 records held, so the count alone would refuse as well.
    // The message expected below shows that the merge failure is the one reported.
    SetCollectDays(7);
    term.ClearLog();
    collect::OnClearTerminalDataCommand();
    ::chmod(folder_.c_str(), 0755);
    // Permission bits do not stop root, so the failing merge can be checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(Received(), (std::vector<std::string>{"DATA 168", "CONNECT"}));
        EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{collect::kMergeFailedMessage});
    } else {
        ui_.TakeMessages();  // root writes into a read-only folder
    }

    // A failed transfer hangs up and erases nothing.
    term.ClearLog();
    term.SetFault(sim::Fault::DropTransfer, 5);
    collect::OnClearTerminalDataCommand();
    // Still "DATA 168", as the seven days set above remain in force.
    EXPECT_EQ(Received(), (std::vector<std::string>{"DATA 168", "STOP", "+"}));
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{comm::kTransferFailedMessage});
    EXPECT_EQ(term.Store().lines.size(), 168u);
}

TEST_F(CollectTest, EraseInContinuousOutputSendsNothing) {
    Connect(30);
    // Set only around the command and put back at once, since the simulated link itself is a
    // direct one.
    comm::Link().connectionType = settings::kConnContinuous;
    collect::OnClearTerminalDataCommand();
    comm::Link().connectionType = settings::kConnDirect;
    EXPECT_EQ(Received(), std::vector<std::string>{});
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(CollectTest, DateAndTimeDialogsTakeOnlyTheTerminalsForms) {
    sim::TerminalSim& term = Connect(30);
    // The first text is refused for its month 13 and the second is accepted, so one run covers
    // both.
    std::vector<std::string> texts = {"2026/13/01", "2026/02/28"};
    std::string shownInitial;
    textDialog_ = [&](collect::TerminalTextDlg& d) {
        auto* edit = platform::FindControlAs<QLineEdit>(&d, 1004);
        // The two dialogs use different ids for their field: when 1004 is not found, it is the
        // time dialog with 1005.
        if (!edit) edit = platform::FindControlAs<QLineEdit>(&d, 1005);
        // Kept from the first call only, before any text is typed, to show what the dialog offers
        // by itself.
        if (shownInitial.empty()) shownInitial = edit->text().toStdString();
        for (const std::string& t : texts) {
            edit->setText(QString::fromStdString(t));
            platform::FindControlAs<QPushButton>(&d, 1)->click();
            // After a refusal the dialog is still open and the next text is tried. When none is
            // left, 0 stands for Cancel.
            if (d.result() == QDialog::Accepted) return d.result();
        }
        return 0;
    };
    collect::OnSetTerminalDateCommand();
    EXPECT_EQ(shownInitial, common::GetTodayString());
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{collect::kBadDateMessage});
    EXPECT_TRUE(term.WaitForReceived("DATE=2026/02/28", Millis(5000)));

    texts = {"25:00:00", "08:09:10"};
    // Emptied so that the time dialog's own first text is picked up.
    shownInitial.clear();
    collect::OnSetTerminalTimeCommand();
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{collect::kBadTimeMessage});
    EXPECT_TRUE(term.WaitForReceived("TIME=08:09:10", Millis(5000)));

    // Cancel sends nothing.
    term.ClearLog();
    // With no texts the script presses nothing and returns 0, as a cancelled dialog would.
    texts.clear();
    collect::OnSetTerminalTimeCommand();
    EXPECT_EQ(Received(), std::vector<std::string>{});
}

}  // namespace
