// Polling against the terminal and GPS receiver simulators over pseudo-terminals, with the
// real user-interface bridge and the frame's tick played by the test: one "TEST" a tick, each
// reply applied one tick later, the trend ring filled, a lost terminal reconnected (or given
// up by a cancel), the line handed to a command and back, a terminal whose clock stands, and
// the continuous-output worker with the GPS position merged, paused for a command and carrying
// missing values once the terminal falls silent.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "comm/CDlgCnct.h"
#include "comm/commport.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "live/poll.h"
#include "live/recordapply.h"
#include "platform/ui_qt.h"
#include "store/liverecord.h"
#include "tests/live/derivedtest.h"
#include "tests/support/pty.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using platform::Millis;
using store::kMissing;

// The stamp of every data line the simulator sent, in order.
std::vector<std::string> SentStamps(const sim::TerminalSim& term) {
    std::vector<std::string> out;
    const std::string bytes = term.SentBytes();
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string line = bytes.substr(from, end - from);
        if (line.size() >= 19 && line[4] == '/') out.push_back(line.substr(0, 19));
    }
    return out;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

class PollTest : public commtest::SimLinkFixture<derivedtest::DerivedFixture> {
protected:
    // Slow enough that the test's ticks keep their place between the terminal's seconds on a
    // busy machine, fast enough that a reconnection takes a second or two.
    explicit PollTest(double scale = 10.0) : SimLinkFixture(scale) {}

    void SetUp() override {
        SimLinkFixture::SetUp();
        if (HasFailure()) return;
        // Workers reach this thread as they reach the frame's: queued calls served by its event
        // loop, also inside the program's waits.
        platform::InstallBridge(&qtBridge_);
        comm::InstallWindowForms();  // the connecting dialog of the reconnect
        ui_.modalHandler = [this](QDialog& d) { return RunDialog(d); };
        Publish(VehicleSite());
        comm::LinkHooks hooks;
        hooks.config = [this] { return config_; };
        hooks.clearTrend = [] { store::ClearTrendBuffer(); };
        hooks.continuousOutput = [] { live::ContinuousThreadProc(); };
        comm::SetLinkHooks(hooks);
        pcTime_ = {2009, 1, 5, 10, 20, 0};
        common::SetCurrentTime(pcTime_);
    }

    // The link's workers are joined while they can still reach this thread.
    void TearDown() override {
        StopLink();
        // What the workers asked of this thread (a hang-up's message window and its end) is
        // done now, not in the next test.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        platform::InstallBridge(&bridge_);
        SimLinkFixture::TearDown();
    }

    // The GPS columns (speed 17, course 18, altitude 19, longitude 20/21, latitude 22/23) in
    // use, the angles in degrees and minutes.
    static settings::SiteState VehicleSite() {
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        const std::pair<int, const char*> names[] = {{20, "東経"}, {21, "東経秒"}, {22, "北緯"}, {23, "北緯秒"}};
        for (auto [c, name] : names) {
            settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(c)];
            ch.name = platform::Utf8ToCp932(name);
            ch.convKind = 1;
            ch.coefA = 0.01;
            ch.format = 3;
        }
        return settings::SiteState{rec, settings::BuildElementRoles(rec)};
    }

    sim::TerminalSim& StartTerminal(sim::TerminalOptions options = {}) {
        options.clockStart = common::DateTimeRecord{2009, 1, 5, 10, 20, 0};
        SimLinkFixture::StartTerminal(options);
        // The terminal's seconds turn from now on; the ticks fall half-way between them.
        term_->CurrentLine();
        nextTick_ = Now() + Millis(500);
        return *term_;
    }

    int Connect() {
        const int r = comm::StartCommunication(config_);
        // The connect took whole seconds of the terminal's clock; the next tick keeps the phase.
        while (nextTick_ < Now()) nextTick_ += Millis(1000);
        return r;
    }

    // Plays the modal loop of the connecting dialog (also when a worker asked for it).
    int RunDialog(QDialog& d) {
        ++dialogs_;
        d.show();
        while (d.isVisible()) {
            if (onDialogLoop_) onDialogLoop_(d);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return d.result();
    }
    static void ClickCancel(QDialog& d) {
        if (auto* b = platform::FindControlAs<QPushButton>(&d, 2)) b->click();
    }

    // Serves the event loop until done holds or timeout (program time) passed.
    bool ServeUntil(const std::function<bool()>& done, Millis timeout) {
        const Millis end = Now() + timeout;
        while (!done()) {
            if (Now() >= end) return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void Serve(Millis span) {
        ServeUntil([] { return false; }, span);
    }

    // The frame's tick at its place: the PC time a second on, then the poll thread's start.
    // Ticks keep their phase; those that a long step left behind are dropped.
    void Tick() {
        ServeUntil([this] { return Now() >= nextTick_; }, Millis(60000));
        do nextTick_ += Millis(1000);
        while (nextTick_ <= Now());
        pcTime_.second = static_cast<std::int16_t>(pcTime_.second + 1);
        if (pcTime_.second == 60) {
            pcTime_.second = 0;
            pcTime_.minute = static_cast<std::int16_t>(pcTime_.minute + 1);
        }
        common::SetCurrentTime(pcTime_);
        live::StartPollThread();
    }
    // A tick and the end of the cycle it started (a reconnection included).
    void TickAndWait() {
        Tick();
        ASSERT_TRUE(ServeUntil([] { return !live::PollWorkerRunning(); }, Millis(120000)));
    }
    // In continuous output: a tick and the record the worker applies for its second, up to its
    // end (the readout request comes last).
    bool TickAndApply() {
        common::DisplayState& d = common::Display();
        common::TakeRequest(d.readoutRequest);
        Tick();
        return ServeUntil(
            [&] { return store::GetRecordTimeText() == PcStamp() && common::TakeRequest(d.readoutRequest); },
            Millis(3000));
    }
    void ClearErrorLog() { std::remove(dir_.File("ERR.LOG").c_str()); }

    std::size_t TestsReceived() const { return Count(term_->ReceivedLines(), "TEST"); }
    std::string PcStamp() const { return store::RecordStamp(pcTime_).substr(0, 19); }

    platform::QtBridge qtBridge_;
    int dialogs_ = 0;
    std::function<void(QDialog&)> onDialogLoop_;
    Millis nextTick_{0};
    common::DateTimeRecord pcTime_;
};

TEST_F(PollTest, PollsOncePerTickAndAppliesEachReplyOneTickLater) {
    sim::TerminalSim& term = StartTerminal();
    ASSERT_EQ(Connect(), 0);
    term.ClearLog();
    std::vector<int> columns;
    for (std::size_t k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        TickAndWait();
        EXPECT_EQ(TestsReceived(), k);
        const std::vector<std::string> replies = SentStamps(term);
        ASSERT_EQ(replies.size(), k);
        // This tick's reply is kept; the one of the tick before is what was applied.
        EXPECT_EQ(comm::Link().pollLine.Get().substr(0, 19), replies.back());
        EXPECT_EQ(comm::Link().lastSecondsDigit.load(), replies.back()[18]);
        EXPECT_EQ(store::GetRecordTimeText(), k == 1 ? "" : replies[k - 2]);
        if (k > 1) columns.push_back(store::TrendColumnOf(replies[k - 2]));
        EXPECT_EQ(comm::Link().pollIdle.load(), 1);
    }
    // One record a second, each in its own column of the ring.
    auto ring = std::make_unique<store::TrendRing>();
    store::CopyTrendRing(*ring);
    ASSERT_EQ(columns.size(), 5u);
    for (std::size_t i = 1; i < columns.size(); ++i) EXPECT_EQ(columns[i], columns[i - 1] + 1);
    EXPECT_EQ(ring->currentColumn, columns.back());
    for (int c : columns) {
        EXPECT_NE(ring->values[2][static_cast<std::size_t>(c)], kMissing) << c;
        EXPECT_NE(ring->values[22][static_cast<std::size_t>(c)], kMissing) << c;
    }
    EXPECT_EQ(ring->values[2][static_cast<std::size_t>(columns.back() + 1)], kMissing);
    EXPECT_EQ(store::GetLiveValues()[2], ring->values[2][static_cast<std::size_t>(columns.back())]);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(ErrorLog(), "");
}

// The ticks at a given place against the terminal's seconds: offset ms after its edge (before
// it when negative). Slower than PollTest, so a tick 40 ms before the edge stays before it.
class PollEdgeTest : public PollTest {
protected:
    PollEdgeTest() : PollTest(4.0) {}

    void PlaceTicks(long long offset) {
        Millis edge = term_->NextSecondEdge(Now() + Millis(200));
        nextTick_ = edge + Millis(offset);
        while (nextTick_ < Now() + Millis(100)) nextTick_ += Millis(1000);
    }
    // Skips ticks (none is played) until the next one meets a terminal second ending in digit.
    void SkipToDigit(char digit) {
        while (nextTick_ < Now() + Millis(100) || store::RecordStamp(term_->TerminalTimeAt(nextTick_))[18] != digit)
            nextTick_ += Millis(1000);
    }
    // Plays ticks; for each the "TEST"s its cycle sent, and whether the poll was idle for most
    // of the second up to the next tick (what the recording's start asks for when its rule is
    // tested, every quarter second).
    struct TickRecord {
        std::size_t tests;
        bool idleBetween;
    };
    std::vector<TickRecord> PlayTicks(int n) {
        std::vector<TickRecord> out;
        std::size_t before = TestsReceived();
        for (int i = 0; i < n; ++i) {
            Tick();
            int samples = 0, idle = 0;
            while (Now() + Millis(100) < nextTick_) {
                Serve(Millis(50));
                ++samples;
                if (comm::Link().pollIdle.load() == 1) ++idle;
            }
            const std::size_t now = TestsReceived();
            out.push_back({now - before, idle * 4 >= samples * 3});
            before = now;
        }
        return out;
    }
    // At most one cycle in a row asks again, and the poll is idle between the ticks.
    static void ExpectOneTestPerTick(const std::vector<TickRecord>& ticks) {
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(ticks[i].tests, 3u);
            if (i > 0) {
                EXPECT_FALSE(ticks[i].tests > 1 && ticks[i - 1].tests > 1);
            }
            EXPECT_TRUE(ticks[i].idleBetween);
        }
    }
    // The stamps of the records applied from now on, in order (the per-second writer's view).
    void RecordApplied() {
        {
            std::lock_guard<std::mutex> lock(appliedMutex_);
            applied_.clear();
        }
        live::RecordHooks hooks;
        hooks.writeSecondLine = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(appliedMutex_);
            applied_.push_back(line.substr(0, 19));
        };
        live::SetRecordHooks(hooks);
    }
    std::vector<std::string> Applied() {
        std::lock_guard<std::mutex> lock(appliedMutex_);
        return applied_;
    }
    std::mutex appliedMutex_;
    std::vector<std::string> applied_;
};

long long SecondsOf(const std::string& stamp) {
    common::DateTimeRecord t{};
    t.hour = static_cast<std::int16_t>(std::stoi(stamp.substr(11, 2)));
    t.minute = static_cast<std::int16_t>(std::stoi(stamp.substr(14, 2)));
    t.second = static_cast<std::int16_t>(std::stoi(stamp.substr(17, 2)));
    return t.hour * 3600LL + t.minute * 60 + t.second;
}

// A terminal whose clock drifts against the PC. A slow one: once its edge reaches the ticks, one
// cycle asks again and the ticks move half a second off the edge; it loses no second. A fast
// one loses only the second its clock gained on the PC. Neither has a second applied twice.
TEST_F(PollEdgeTest, ATerminalWhoseSecondDriftsIsAskedOncePerTick) {
    struct Case {
        const char* name;
        double rate;
        long long offset;  // the ticks start this far after the terminal's edge
        int gaps;          // seconds of the terminal that no tick can meet
    };
    // Over 16 ticks the slow clock's edge passes the ticks once, the fast one's once.
    const Case cases[] = {{"its clock falls behind", 0.96, 130, 0}, {"its clock runs ahead", 1.04, 870, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TerminalOptions options;
        options.clockRate = c.rate;
        StartTerminal(options);
        PlaceTicks(c.offset);
        ASSERT_EQ(Connect(), 0);
        RecordApplied();
        const std::vector<TickRecord> ticks = PlayTicks(16);
        ExpectOneTestPerTick(ticks);
        // A slow terminal's edge was met by a cycle that asked again.
        if (c.rate < 1) {
            EXPECT_GE(std::count_if(ticks.begin(), ticks.end(), [](const TickRecord& t) { return t.tests > 1; }), 1);
        }
        const std::vector<std::string> applied = Applied();
        ASSERT_GE(applied.size(), 12u);
        int gaps = 0;
        for (std::size_t i = 1; i < applied.size(); ++i) {
            const long long step = SecondsOf(applied[i]) - SecondsOf(applied[i - 1]);
            EXPECT_GE(step, 1) << applied[i];
            EXPECT_LE(step, 2) << applied[i];
            if (step == 2) ++gaps;
        }
        EXPECT_EQ(gaps, c.gaps);
        EXPECT_EQ(ErrorLog(), "");
        StopLink();
        gps_.Start();
    }
}

// After F4 and F1, or after the link was lost and reconnected by itself, the terminal's first
// record counts whatever its second: it is not asked for again until the next second, so no
// cycle ends up meeting the terminal's edge at every tick.
TEST_F(PollEdgeTest, AfterAReconnectEveryTickAsksOnce) {
    struct Case {
        const char* name;
        bool byItself;      // lost and reconnected by the poll, else F4 and F1
        long long offset;   // the ticks against the terminal's edge
    };
    const Case cases[] = {{"F4 and F1, ticks just before the edge", false, -40},
                          {"lost and reconnected, ticks after the edge", true, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TerminalSim& term = StartTerminal();
        PlaceTicks(c.offset);
        ASSERT_EQ(Connect(), 0);
        TickAndWait();
        TickAndWait();
        const char last = comm::Link().lastSecondsDigit.load();
        ASSERT_NE(last, 0);
        if (c.byItself) {
            term.SetFault(sim::Fault::Silence);
            onDialogLoop_ = [&](QDialog&) { term.SetFault(sim::Fault::None); };
            TickAndWait();
            onDialogLoop_ = nullptr;
            ASSERT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
            ClearErrorLog();
        } else {
            comm::OnDisconnectCommand();
            ASSERT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
            ASSERT_EQ(Connect(), 0);
        }
        // The first tick meets the second of the last record before the loss.
        SkipToDigit(last);
        const std::vector<TickRecord> ticks = PlayTicks(5);
        ExpectOneTestPerTick(ticks);
        EXPECT_EQ(ticks.front().tests, 1u);
        EXPECT_EQ(ErrorLog(), "");
        StopLink();
        gps_.Start();
    }
}

TEST_F(PollTest, ALostTerminalIsReconnectedAndPolledAgain) {
    struct Case {
        const char* name;
        sim::Fault fault;
        int param;
        const char* logged;
        int mendedAtDialog;  // the reconnection's dialog in which the terminal behaves again
    };
    const Case cases[] = {
        {"garbage", sim::Fault::Garbage, 0, live::kPollBadStamp, 2},
        {"silence", sim::Fault::Silence, 0, live::kPollNoReply, 2},
        // The terminal still answers the connect; only its records are cut.
        {"a line of 100 characters", sim::Fault::ShortLines, 100, live::kPollBadLength, 1},
    };
    sim::TerminalSim& term = StartTerminal();
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickAndWait();
        TickAndWait();
        ASSERT_NE(store::GetLiveValues()[2], kMissing);
        const std::string lastGood = SentStamps(term).back();

        // A reconnection that meets the fault fails and is tried again a second later. While they
        // run, the values shown are missing, not the last record's.
        term.SetFault(c.fault, c.param);
        const int before = dialogs_;
        bool missingMeanwhile = true;
        onDialogLoop_ = [&](QDialog&) {
            if (store::GetLiveValues()[2] != kMissing) missingMeanwhile = false;
            if (dialogs_ == before + c.mendedAtDialog) term.SetFault(sim::Fault::None);
        };
        TickAndWait();
        onDialogLoop_ = nullptr;
        EXPECT_EQ(dialogs_, before + c.mendedAtDialog);
        EXPECT_TRUE(missingMeanwhile);
        EXPECT_TRUE(Logged(c.logged));
        if (c.fault == sim::Fault::ShortLines) {
            // The line itself follows the text in the log.
            const std::string sent = term.SentBytes();
            const std::size_t end = sent.rfind("\r\nREADY\r\n");
            ASSERT_TRUE(end != std::string::npos && end >= 100);
            const std::string cut = sent.substr(end - 100, 100);
            EXPECT_TRUE(Logged(cut.substr(0, 44))) << cut;  // its first slot of the log
        }
        EXPECT_EQ(comm::Link().connected.load(), 1);
        EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
        EXPECT_EQ(comm::Link().pollIdle.load(), 1);
        EXPECT_TRUE(comm::Link().pollLine.Empty());
        // The loss is a record of its own: missing values at the PC's time.
        EXPECT_EQ(store::GetRecordTimeText(), PcStamp());

        term.ClearLog();
        TickAndWait();
        TickAndWait();
        // A cycle that meets a second the terminal has not finished asks again within itself,
        // so on a busy machine a tick may send more than one "TEST": what must hold is that
        // polling resumed, the first tick's reply was applied on the second, and the second's is kept.
        EXPECT_GE(TestsReceived(), 2u);
        const std::vector<std::string> replies = SentStamps(term);
        ASSERT_GE(replies.size(), 2u);
        EXPECT_GT(replies.front(), lastGood);
        const std::string applied = store::GetRecordTimeText();
        EXPECT_GT(applied, lastGood);
        EXPECT_NE(std::find(replies.begin(), replies.end() - 1, applied), replies.end() - 1);
        EXPECT_EQ(comm::Link().pollLine.Get().substr(0, 19), replies.back());
        EXPECT_NE(store::GetLiveValues()[2], kMissing);
        ClearErrorLog();
    }
    EXPECT_TRUE(ui_.Messages().empty());
}

// The terminal's line goes dead (its simulator ends: the pseudo-terminal is gone, and with it
// the device name COM1 stood for). Restarted at once, the first reconnection finds it and the
// values come back without a box. Restarted only after some attempts (the receiver gone with
// it), each port that cannot be opened is shown once, by the first attempt; the later ones
// only log it with the device, so the connecting dialog comes back each second with its
// Cancel one click away.
TEST_F(PollTest, ALostLineComesBackWithoutABoxOnEveryAttempt) {
    struct Case {
        const char* name;
        int restartAtDialog;  // of the reconnection; 0: before its first attempt
        std::size_t boxes;
    };
    const Case cases[] = {{"restarted at once", 0, 0}, {"restarted after three attempts", 3, 2}};
    // COM1 names a link to the terminal's pseudo-terminal, as in the simulated set-up: when the
    // simulator ends the link is left pointing nowhere (the pty's number may soon be another's).
    const std::string device = dir_.File("terminal");
    auto linkTerminal = [&] {
        std::remove(device.c_str());
        ASSERT_EQ(::symlink(term_->Path().c_str(), device.c_str()), 0);
        MapPort(1, device);
    };
    StartTerminal();
    linkTerminal();
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickAndWait();
        TickAndWait();
        ASSERT_NE(store::GetLiveValues()[2], kMissing);
        ClearErrorLog();
        const int before = dialogs_;
        auto restart = [&] {
            StartTerminal();
            linkTerminal();
            MapPort(2, gps_.Path());
        };
        term_.reset();
        std::remove(device.c_str());
        if (c.restartAtDialog == 0) {
            restart();
        } else {
            MapPort(2, dir_.File("no-receiver"));
        }
        onDialogLoop_ = [&](QDialog&) {
            if (dialogs_ == before + c.restartAtDialog && !term_) restart();
        };
        TickAndWait();
        onDialogLoop_ = nullptr;
        EXPECT_EQ(dialogs_, before + std::max(c.restartAtDialog, 0) + 1);
        EXPECT_EQ(ui_.TakeMessages().size(), c.boxes);
        EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Connected);
        if (c.restartAtDialog > 0) {
            // Every failed opening is in the log with the device it tried.
            const std::string log = ErrorLog();
            std::size_t named = 0;
            for (std::size_t at = 0; (at = log.find("COM1 " + device, at)) != std::string::npos; ++at) ++named;
            EXPECT_EQ(named, static_cast<std::size_t>(c.restartAtDialog));
            EXPECT_TRUE(Logged("COM2 " + dir_.File("no-receiver")));
        }
        TickAndWait();
        TickAndWait();
        EXPECT_NE(store::GetLiveValues()[2], kMissing);
    }
}

// Time run only twice as fast, for a bound of a second that a busy machine must not blur.
class PollSlowClockTest : public PollTest {
protected:
    PollSlowClockTest() : PollTest(2.0) {}
};

// The terminal and the receiver gone for good (the ends of both lines closed): Cancel of the
// reconnection's dialog ends it within a second, and the link is disconnected with its ports
// closed.
TEST_F(PollSlowClockTest, CancelEndsAReconnectionToADeadLineAtOnce) {
    // Both ports are reached through links, as in the simulated set-up, removed with their ends:
    // the numbers of the closed pseudo-terminals may soon belong to other programs.
    auto receiver = std::make_unique<testsupport::PtyPeer>();
    ASSERT_TRUE(receiver->ok());
    const std::string gpsLink = dir_.File("gps");
    ASSERT_EQ(::symlink(receiver->Path().c_str(), gpsLink.c_str()), 0);
    MapPort(2, gpsLink);
    StartTerminal();
    const std::string terminalLink = dir_.File("terminal");
    ASSERT_EQ(::symlink(term_->Path().c_str(), terminalLink.c_str()), 0);
    MapPort(1, terminalLink);
    ASSERT_EQ(Connect(), 0);
    TickAndWait();
    term_.reset();
    receiver.reset();
    std::remove(terminalLink.c_str());
    std::remove(gpsLink.c_str());
    Millis cancelledAt{-1};
    onDialogLoop_ = [&](QDialog& d) {
        // The second attempt of the reconnection (the connect itself was the first dialog).
        if (dialogs_ < 3 || cancelledAt.count() >= 0) return;
        cancelledAt = Now();
        ClickCancel(d);
    };
    Tick();
    ASSERT_TRUE(ServeUntil([&] { return cancelledAt.count() >= 0; }, Millis(60000)));
    ASSERT_TRUE(ServeUntil([] { return !live::PollWorkerRunning(); }, Millis(60000)));
    onDialogLoop_ = nullptr;
    EXPECT_LT((Now() - cancelledAt).count(), 1000);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
    EXPECT_FALSE(comm::IsCommPortOpen(2));
    EXPECT_EQ(ui_.TakeMessages().size(), 2u);  // each port once
}

TEST_F(PollTest, ACancelledReconnectionLeavesTheLinkDisconnected) {
    sim::TerminalSim& term = StartTerminal();
    ASSERT_EQ(Connect(), 0);
    TickAndWait();
    term.SetFault(sim::Fault::Silence);
    onDialogLoop_ = [](QDialog& d) { ClickCancel(d); };
    TickAndWait();
    onDialogLoop_ = nullptr;
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(comm::Link().pollIdle.load(), 0);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
    EXPECT_FALSE(comm::IsCommPortOpen(2));

    // Nothing polls any more, and the frame's disconnect finds nothing to do.
    term.SetFault(sim::Fault::None);
    term.ClearLog();
    Tick();
    Serve(Millis(500));
    EXPECT_FALSE(live::PollWorkerRunning());
    EXPECT_EQ(TestsReceived(), 0u);
    comm::OnDisconnectCommand();
    EXPECT_EQ(term.ReceivedBytes(), "");
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
}

TEST_F(PollTest, SuspendPollingHandsTheLineToACommandAndBack) {
    sim::TerminalSim& term = StartTerminal();
    ASSERT_EQ(Connect(), 0);
    TickAndWait();
    TickAndWait();
    const std::string applied = store::GetRecordTimeText();

    ASSERT_EQ(comm::SuspendPolling(0), 0);
    EXPECT_EQ(comm::Link().lineHeld.load(), 1);
    EXPECT_EQ(comm::SuspendPolling(0), -1);  // one holder at a time
    term.ClearLog();
    for (int i = 0; i < 3; ++i) Tick();
    Serve(Millis(300));
    EXPECT_EQ(TestsReceived(), 0u);
    // The command's reply reaches the command.
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::FlushInput(com);
    ASSERT_EQ(comm::SendStringCR(com, "FAN ON"), 1);
    char reply[81];
    ASSERT_EQ(comm::ReadLineCR(com, reply, 80), 0);
    EXPECT_STREQ(reply, "OK");
    EXPECT_EQ(store::GetRecordTimeText(), applied);
    comm::ResumePolling();

    // The reply kept before the command is dropped: the first cycle after it applies nothing.
    EXPECT_EQ(comm::Link().lineHeld.load(), 0);
    EXPECT_TRUE(comm::Link().pollLine.Empty());
    term.ClearLog();
    TickAndWait();
    EXPECT_EQ(TestsReceived(), 1u);
    EXPECT_EQ(store::GetRecordTimeText(), applied);
    TickAndWait();
    EXPECT_EQ(store::GetRecordTimeText(), SentStamps(term).front());

    // Asked and refused: the line stays with the poll cycle.
    ui_.PushOkCancel(false);
    EXPECT_EQ(comm::SuspendPolling(1), -1);
    EXPECT_EQ(ui_.Questions(), std::vector<std::string>{"  よろしいですか ？ "});
    EXPECT_EQ(comm::Link().lineHeld.load(), 0);
    TickAndWait();
    EXPECT_EQ(TestsReceived(), 3u);
    EXPECT_EQ(ErrorLog(), "");
}

// A terminal played on a pseudo-terminal: "READY" to "CONNECT", and to the n-th "TEST" the n-th
// reply of a script (the last one again once the script is used up).
class ScriptedTerminal {
public:
    ScriptedTerminal(testsupport::PtyPeer& peer, std::vector<std::string> replies)
        : peer_(peer), replies_(std::move(replies)), thread_([this] { Run(); }) {}
    ~ScriptedTerminal() {
        stop_ = true;
        thread_.join();
    }
    int Tests() const { return tests_.load(); }

private:
    void Run() {
        std::string heard;
        while (!stop_) {
            heard += peer_.ReadQuiet(std::chrono::milliseconds(2));
            for (std::size_t cr; (cr = heard.find('\r')) != std::string::npos; heard.erase(0, cr + 1)) {
                const std::string cmd = heard.substr(0, cr);
                if (cmd == "CONNECT") peer_.Write("READY\r\n");
                if (cmd == "TEST") {
                    const std::size_t n = static_cast<std::size_t>(tests_++);
                    peer_.Write(replies_[std::min(n, replies_.size() - 1)]);
                }
            }
        }
    }
    testsupport::PtyPeer& peer_;
    std::vector<std::string> replies_;
    std::atomic<bool> stop_{false};
    std::atomic<int> tests_{0};
    std::thread thread_;
};

std::string LineAt(int second) {
    const std::vector<double> values(28, 1.0);
    return sim::FormatTerminalLine(28, {2009, 1, 5, 10, 20, static_cast<std::int16_t>(second)}, values.data());
}

TEST_F(PollTest, TheSameSecondIsAskedForAgainAndNoticesAreReadOver) {
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    MapPort(1, peer.Path());
    // Seconds 10, then a notice and 10 again (asked again in the same cycle), then 11 and 12.
    ScriptedTerminal terminal(
        peer, {LineAt(10) + "\r\n", "?BUSY\r\n" + LineAt(10) + "\r\n", LineAt(11) + "\r\n", LineAt(12) + "\r\n"});
    nextTick_ = Now();
    ASSERT_EQ(Connect(), 0);
    TickAndWait();
    EXPECT_EQ(terminal.Tests(), 1);
    TickAndWait();
    EXPECT_EQ(terminal.Tests(), 3);
    EXPECT_EQ(store::GetRecordTimeText(), LineAt(10).substr(0, 19));
    EXPECT_EQ(comm::Link().pollLine.Get(), LineAt(11));
    TickAndWait();
    EXPECT_EQ(store::GetRecordTimeText(), LineAt(11).substr(0, 19));
    EXPECT_EQ(ErrorLog(), "");
}

// A terminal whose clock stands answers every "TEST" with the record of one second.
TEST_F(PollTest, ATerminalWhoseClockStandsDoesNotHoldTheCycle) {
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    MapPort(1, peer.Path());
    ScriptedTerminal terminal(peer, {LineAt(7) + "\r\n"});
    nextTick_ = Now();
    ASSERT_EQ(Connect(), 0);
    TickAndWait();
    EXPECT_EQ(terminal.Tests(), 1);
    // The second cycle asks again, a pause apart, and gives up.
    const Millis start = Now();
    TickAndWait();
    EXPECT_LT((Now() - start).count(), 1000 + live::kSameRecordLimit.count() + 1000);
    EXPECT_GT(terminal.Tests(), 5);
    EXPECT_LE(terminal.Tests(), static_cast<int>(1 + 1 + live::kSameRecordLimit / live::kSameRecordPause + 1));
    EXPECT_TRUE(comm::Link().pollLine.Empty());
    TickAndWait();
    EXPECT_EQ(ErrorLog().find(live::kPollStaleRecord), ErrorLog().rfind(live::kPollStaleRecord));
    EXPECT_TRUE(Logged(live::kPollStaleRecord));
    EXPECT_EQ(comm::Link().connected.load(), 1);
}

TEST_F(PollTest, ContinuousOutputCarriesTheGpsPosition) {
    sim::TerminalOptions options;
    options.mode = sim::Mode::Continuous;
    sim::TerminalSim& term = StartTerminal(options);
    config_.connectionType = 4;
    ASSERT_EQ(Connect(), 0);
    EXPECT_TRUE(gps_.WaitForReceived("frame 36 31 31", Millis(10000)));
    EXPECT_EQ(comm::Link().lineHeld.load(), 1);

    ASSERT_TRUE(ServeUntil([] { return comm::Link().lineHeld.load() == 1; }, Millis(2000)));

    auto positionApplied = [] {
        const store::ChannelValues v = store::GetLiveValues();
        return std::abs(v[22] - 35.41) < 1e-9 && std::abs(v[23] - 23.45) < 1e-9 && v[2] != kMissing;
    };
    for (int i = 0; i < 10 && !positionApplied(); ++i) ASSERT_TRUE(TickAndApply());
    ASSERT_TRUE(positionApplied());
    store::ChannelValues v = store::GetLiveValues();
    EXPECT_NEAR(v[20], 139.45, 1e-9);
    EXPECT_NEAR(v[21], 8.10, 1e-9);
    EXPECT_STREQ(common::GetReadoutTexts().gpsPosition, " N 35ﾟ 41' 23.45''  E 139ﾟ 45' 08.10''");
    ASSERT_TRUE(TickAndApply());
    EXPECT_EQ(Count(term.ReceivedLines(), "TEST"), 0u);  // no poll cycle in this mode

    // A command holds the line: the worker reads nothing meanwhile, so the terminal's lines wait.
    ASSERT_EQ(comm::SuspendPolling(0), 0);
    EXPECT_TRUE(comm::Link().readerPaused.load());
    const std::string held = store::GetRecordTimeText();
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::FlushInput(com);
    Tick();
    Tick();
    EXPECT_TRUE(ServeUntil([&] { return comm::GetCommInQueue(com) > 0; }, Millis(3000)));
    EXPECT_EQ(store::GetRecordTimeText(), held);
    comm::ResumePolling();
    ASSERT_TRUE(TickAndApply());
    EXPECT_EQ(comm::Link().lineHeld.load(), 1);
    EXPECT_FALSE(comm::Link().readerPaused.load());
    EXPECT_NE(store::GetLiveValues()[2], kMissing);
    EXPECT_EQ(ErrorLog(), "");

    // A silent terminal: the seconds carry missing values, the position goes on.
    term.SetFault(sim::Fault::Silence);
    ASSERT_TRUE(ServeUntil([] { return !comm::IsCommPortOpen(1); }, Millis(10000)));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(TickAndApply());
        v = store::GetLiveValues();
        EXPECT_EQ(v[2], kMissing);
        EXPECT_NEAR(v[22], 35.41, 1e-9);
    }
    EXPECT_TRUE(Logged(live::kContinuousLost));

    comm::StopCommunication();
    EXPECT_EQ(comm::Link().lineHeld.load(), 0);
    EXPECT_TRUE(gps_.WaitForReceived("frame 36 30 30", Millis(1000)));
}

}  // namespace
