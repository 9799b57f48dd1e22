// The terminal link against the terminal and GPS receiver simulators over pseudo-terminals:
// the exact bytes each side sends, the result code of every connection type, the retry rule,
// cancelling, the order of the disconnect (workers joined before the ports close), commands
// that arrive while a connect or disconnect runs, and the window's events during a hang-up.

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "comm/CDlgCnct.h"
#include "comm/commport.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/messages.h"
#include "platform/ui_qt.h"
#include "tests/comm/commtest.h"
#include "tests/support/pty.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

using platform::Millis;

const std::string kLoggerPortBox = "データロガーの接続に失敗しました。\r\n通信ポートを確認してください。";
const std::string kGpsPortBox = "GPSの接続に失敗しました。\r\n通信ポートを確認してください。";
const std::string kModemInit = "ATZ\rATE0\rAT\\N2\rATS0=2\rATQ1\r";
const std::string kModemHangUp = "+++ATH0\rATZ\rATS0=2\r";
const std::string kGpsStop = "frame 36 30 30";
const std::string kGpsStart = "frame 36 31 31";

class LinkTest : public commtest::SimLinkFixture<> {
protected:
    explicit LinkTest(double scale = 50.0) : SimLinkFixture(scale) {}

    void SetUp() override {
        SimLinkFixture::SetUp();
        if (HasFailure()) return;
        comm::InstallWindowForms();
        ui_.modalHandler = [this](QDialog& d) { return RunDialog(d); };
        config_.telephone = "0123456789";
        config_.loggerBaudIndex = 2;
        config_.gpsBaudIndex = 2;
    }

    // Plays the modal loop of the connecting dialog: shown (offscreen), requests of the dial
    // worker served, until the worker ends it.
    int RunDialog(QDialog& d) {
        ++dialogs_;
        dialogShown_ = Now();
        d.show();
        while (d.isVisible()) {
            if (onDialogLoop_) onDialogLoop_(d);
            bridge_.RunPosted();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        dialogEnded_ = Now();
        return d.result();
    }

    static void ClickCancel(QDialog& d) {
        if (auto* b = platform::FindControlAs<QPushButton>(&d, 2)) b->click();
    }

    // Program time of the first entry the simulator received with these bytes.
    static Millis ReceivedAt(const std::vector<sim::LogEntry>& log, const std::string& bytes) {
        for (const auto& e : log)
            if (e.kind == sim::LogEntry::Kind::Received && e.bytes == bytes) return e.at;
        return Millis(-1);
    }

    bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    int dialogs_ = 0;
    Millis dialogShown_{0};
    Millis dialogEnded_{0};
    std::function<void(QDialog&)> onDialogLoop_;
};

TEST_F(LinkTest, DirectLineConnectsAndHangsUp) {
    sim::TerminalSim& term = StartTerminal({});
    EXPECT_EQ(comm::StartCommunication(config_), 0);
    EXPECT_EQ(comm::Link().connected.load(), 1);
    EXPECT_EQ(comm::Link().pollIdle.load(), 1);
    EXPECT_EQ(comm::Link().terminalCom.load(), 1);
    EXPECT_EQ(comm::Link().gpsCom.load(), 2);
    EXPECT_EQ(comm::Link().replyLine.Get(), "READY");
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\r");
    // The first command leaves no earlier than a second after the dialog showed.
    EXPECT_GE((ReceivedAt(term.Log(), "CONNECT") - dialogShown_).count(), 1000);

    comm::StopCommunication();
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\r+\r");
    EXPECT_TRUE(Has(gps_.ReceivedLines(), kGpsStop));
    EXPECT_FALSE(comm::IsCommPortOpen(1));
    EXPECT_FALSE(comm::IsCommPortOpen(2));
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_FALSE(common::g_disp_is_open());
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_EQ(ErrorLog(), "");
}

TEST_F(LinkTest, DirectLineResultsAndRetry) {
    struct Case {
        const char* name;
        sim::Fault fault;
        int result;
        int dialogs;
        std::string bytes;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no answer", sim::Fault::Silence, -2, 1, "CONNECT\rCONNECT\r+\r", {}},
        {"answers that are no terminal's", sim::Fault::Garbage, -1, 2, "CONNECT\rCONNECT\r+\rCONNECT\rCONNECT\r+\r",
         {"回線接続  エラー"}},
        {"READY", sim::Fault::None, 0, 1, "CONNECT\r", {}},
    };
    sim::TerminalSim& term = StartTerminal({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        term.SetFault(c.fault);
        term.ClearLog();
        ui_.ClearMessages();
        dialogs_ = 0;
        EXPECT_EQ(comm::StartCommunication(config_), c.result);
        EXPECT_EQ(dialogs_, c.dialogs);
        EXPECT_EQ(term.ReceivedBytes(), c.bytes);
        EXPECT_EQ(ui_.Messages(), c.messages);
        EXPECT_EQ(comm::Link().connected.load(), c.result == 0 ? 1 : 0);
        EXPECT_EQ(comm::IsCommPortOpen(1), c.result == 0);
        if (c.result == -2) {
            // Two tries of a 2 s sleep and a 2 s read each, after the 1 s start.
            EXPECT_GE((dialogEnded_ - dialogShown_).count(), 9000);
            // Not one byte came: only the error log tells.
            EXPECT_TRUE(Logged("回線接続  応答なし"));
        }
    }
}

TEST_F(LinkTest, DirectLineTakesQuestionMarksAsAnAnswer) {
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    MapPort(1, peer.Path());
    std::atomic<bool> stop{false};
    std::string heard;
    std::thread terminal([&] {
        while (!stop && heard.find("CONNECT\r") == std::string::npos) heard += peer.ReadQuiet(std::chrono::milliseconds(5));
        peer.Write("???\r\n");
    });
    EXPECT_EQ(comm::StartCommunication(config_), 0);
    stop = true;
    terminal.join();
    EXPECT_EQ(heard, "CONNECT\r");
    EXPECT_EQ(comm::Link().replyLine.Get(), "???");
}

TEST_F(LinkTest, CancelEndsTheExchangeWithoutAMessage) {
    sim::TerminalSim& term = StartTerminal({});
    term.SetFault(sim::Fault::Silence);
    std::atomic<int> workerRuns{0};
    comm::LinkHooks hooks;
    hooks.continuousOutput = [&] { ++workerRuns; };
    comm::SetLinkHooks(hooks);
    onDialogLoop_ = [&](QDialog& d) {
        if (term.ReceivedLines().size() == 1) ClickCancel(d);
    };
    EXPECT_EQ(comm::StartCommunication(config_), 27);
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\r+\r");
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_EQ(workerRuns.load(), 0);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
}

TEST_F(LinkTest, ADialogThatEndsOnItsOwnStopsTheWorker) {
    sim::TerminalSim& term = StartTerminal({});
    ui_.modalHandler = nullptr;  // the modal run returns at once, the window never shows
    EXPECT_EQ(comm::StartCommunication(config_), 27);
    EXPECT_FALSE(Logged("スレッド終了待ちタイムアウト"));  // the worker ended and was joined
    EXPECT_EQ(term.ReceivedBytes(), "+\r");             // no exchange, only the hang-up
    EXPECT_EQ(comm::Link().connected.load(), 0);
}

// The modem's escape needs its guard time of silence, which the simulator measures on its own
// thread: these run a little slower so that a busy machine does not eat the guard.
class ModemLinkTest : public LinkTest {
protected:
    ModemLinkTest() : LinkTest(20.0) {}

    // A modem site dialled with pulses (1) or tones (2).
    sim::TerminalSim& StartModem(int connectionType, bool announceReady = true) {
        sim::TerminalOptions o;
        o.mode = sim::Mode::Modem;
        o.announceReady = announceReady;
        config_.connectionType = connectionType;
        return StartTerminal(o);
    }

    bool CarrierDrops() {
        for (int i = 0; i < 300 && term_->CarrierUp(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !term_->CarrierUp();
    }
};

TEST_F(ModemLinkTest, PulseDialAnsweredByTheTerminal) {
    sim::TerminalSim& term = StartModem(1);
    EXPECT_EQ(comm::StartCommunication(config_), 0);
    EXPECT_EQ(term.ReceivedBytes(), kModemInit + "ATDP0123456789\r");
    EXPECT_EQ(term.DialMethod(), 'P');
    EXPECT_EQ(term.LastDialled(), "0123456789");
    EXPECT_TRUE(term.CarrierUp());

    comm::StopCommunication();
    EXPECT_EQ(term.ReceivedBytes(), kModemInit + "ATDP0123456789\r" + kModemHangUp);
    EXPECT_TRUE(CarrierDrops());
}

// A read's end and the simulator's stamp of the next command lie apart by the simulator's own
// delay, which a loaded machine stretches (700 ms seen); still half a silent read (2000 ms), so
// the number of reads is what is checked.
constexpr long kStampSlackMs = 1000;

TEST_F(ModemLinkTest, ToneDialAsksWithConnectWhenTheTerminalStaysSilent) {
    sim::TerminalSim& term = StartModem(2, false);
    EXPECT_EQ(comm::StartCommunication(config_), 0);
    EXPECT_EQ(term.ReceivedBytes(), kModemInit + "ATDT0123456789\rCONNECT\r");
    EXPECT_EQ(term.DialMethod(), 'T');
    // 22 silent reads of about 2 s each came before "CONNECT". The simulator stamps what it
    // receives on its own tick, so a little slack keeps the count exact without the boundary.
    std::vector<sim::LogEntry> log = term.Log();
    EXPECT_GE((ReceivedAt(log, "CONNECT") - ReceivedAt(log, "ATDT0123456789")).count(), 3000 + 22 * 2000 - kStampSlackMs);
}

TEST_F(ModemLinkTest, PulseDialWithoutAnAnswerAsksOnceMoreAndHangsUp) {
    sim::TerminalSim& term = StartModem(1);
    term.SetFault(sim::Fault::Silence);
    EXPECT_EQ(comm::StartCommunication(config_), -2);
    EXPECT_EQ(term.ReceivedBytes(), kModemInit + "ATDP0123456789\rCONNECT\r" + kModemHangUp);
    std::vector<sim::LogEntry> log = term.Log();
    EXPECT_GE((ReceivedAt(log, "CONNECT") - ReceivedAt(log, "ATDP0123456789")).count(), 3000 + 25 * 2000 - kStampSlackMs);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(CarrierDrops());
}

TEST_F(ModemLinkTest, CancelDuringModemInitialisationHangsUpTheModem) {
    sim::TerminalSim& term = StartModem(1);
    onDialogLoop_ = [&](QDialog& d) {
        if (!term.ReceivedLines().empty()) ClickCancel(d);
    };
    EXPECT_EQ(comm::StartCommunication(config_), 27);
    std::string bytes = term.ReceivedBytes();
    EXPECT_EQ(bytes.rfind("ATZ\r", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find("ATD"), std::string::npos) << bytes;
    ASSERT_GE(bytes.size(), kModemHangUp.size());
    EXPECT_EQ(bytes.substr(bytes.size() - kModemHangUp.size()), kModemHangUp);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(comm::Link().connected.load(), 0);
}

TEST_F(LinkTest, ContinuousOutputWorkerEndsBeforeThePortsClose) {
    sim::TerminalOptions o;
    o.mode = sim::Mode::Continuous;
    sim::TerminalSim& term = StartTerminal(o);
    gps_.SetPosition(sim::GpsPosition{});
    config_.connectionType = 4;

    std::atomic<bool> portsOpenAtEnd{false};
    std::mutex m;
    std::string patched;
    comm::LinkHooks hooks;
    hooks.continuousOutput = [&] {
        comm::LinkState& link = comm::Link();
        comm::StartGpsOutput();
        while (link.pollIdle.load() != 0) {
            char buf[256];
            if (comm::ReadLineCR(link.terminalCom.load(), buf, 254) != 0) continue;
            std::string line = buf;
            comm::PutGpsIntoRecord(line);
            std::lock_guard<std::mutex> lock(m);
            patched = line;
        }
        portsOpenAtEnd = comm::IsCommPortOpen(link.terminalCom.load()) && comm::IsCommPortOpen(link.gpsCom.load());
    };
    comm::SetLinkHooks(hooks);

    EXPECT_EQ(comm::StartCommunication(config_), 0);
    EXPECT_GE((dialogEnded_ - dialogShown_).count(), 5000);  // 1 s start, 2 s, a line, 2 s
    EXPECT_TRUE(gps_.WaitForReceived(kGpsStart, Millis(5000)));
    // Lines get the receiver's position once its frames come.
    bool gotPosition = false;
    for (int i = 0; i < 400 && !gotPosition; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> lock(m);
        gotPosition = patched.size() == 189 && patched.substr(148, 13) == "  3541,  2345";
    }
    EXPECT_TRUE(gotPosition) << patched;

    comm::StopCommunication();
    EXPECT_TRUE(portsOpenAtEnd.load());
    EXPECT_EQ(term.ReceivedBytes(), "+\r");
    EXPECT_TRUE(Has(gps_.ReceivedLines(), kGpsStop));
    EXPECT_FALSE(comm::IsCommPortOpen(1));
    EXPECT_FALSE(comm::IsCommPortOpen(2));
}

TEST_F(LinkTest, UnopenableTerminalPortIsNotConnected) {
    for (int type : {3, 4}) {
        SCOPED_TRACE(type);
        MapPort(1, dir_.File("no-such-device"));
        ui_.ClearMessages();
        gps_.ClearLog();
        std::atomic<int> workerRuns{0};
        comm::LinkHooks hooks;
        hooks.continuousOutput = [&] { ++workerRuns; };
        comm::SetLinkHooks(hooks);
        config_.connectionType = type;
        EXPECT_EQ(comm::StartCommunication(config_), -2);
        EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{kLoggerPortBox});
        EXPECT_EQ(comm::Link().terminalCom.load(), -1);
        EXPECT_EQ(comm::Link().connected.load(), 0);
        EXPECT_EQ(workerRuns.load(), 0);
        EXPECT_TRUE(gps_.WaitForReceived(kGpsStop, Millis(3000)));
        EXPECT_FALSE(comm::IsCommPortOpen(2));
        EXPECT_TRUE(Logged("COM CreateFile ERROR(2)"));
    }
}

TEST_F(LinkTest, GpsOnTheTerminalsPortLeavesTheTerminalOpen) {
    sim::TerminalSim& term = StartTerminal({});
    config_.gpsPort = 0;  // COM1, the terminal's
    EXPECT_EQ(comm::StartCommunication(config_), 0);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{kGpsPortBox});
    EXPECT_TRUE(Logged("npTTYInfo Create Error!!  "));
    EXPECT_EQ(comm::Link().gpsCom.load(), -1);
    EXPECT_TRUE(comm::IsCommPortOpen(1));
    comm::StopCommunication();
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\r+\r");  // no GPS stop frame on the terminal's line
}

TEST_F(LinkTest, ConnectAndDisconnectCommands) {
    sim::TerminalSim& term = StartTerminal({});
    comm::LinkHooks hooks;
    hooks.config = [this] { return config_; };
    int trendClears = 0;
    hooks.clearTrend = [&] { ++trendClears; };
    comm::SetLinkHooks(hooks);

    comm::OnDisconnectCommand();  // not connected: nothing happens
    EXPECT_EQ(term.ReceivedBytes(), "");

    EXPECT_EQ(comm::OnConnectCommand(), 0);
    EXPECT_EQ(trendClears, 1);
    EXPECT_EQ(comm::OnConnectCommand(), 0);  // already connected: no second dialog
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\r");

    comm::OnDisconnectCommand();
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_EQ(comm::Link().lineHeld.load(), 0);
    EXPECT_EQ(trendClears, 2);
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\r+\r");
}

TEST_F(LinkTest, GpsTestSentenceSharesTheLinksPort) {
    StartTerminal({});
    ASSERT_EQ(comm::StartCommunication(config_), 0);
    ASSERT_EQ(comm::GpsTestSentenceOn(config_.gpsPort, config_.gpsBaudIndex), 1);
    EXPECT_FALSE(Logged("npTTYInfo Create Error!!  "));
    common::DateTimeRecord t;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    comm::SendGpsTestSentence(t);
    EXPECT_TRUE(gps_.WaitForReceived("$GPGGA,090507.4,4300.2882,N,14128.7755,E,1,6,1.29,00060,M,,M,,*50",
                                     Millis(3000)));
    comm::GpsTestSentenceOff();
    EXPECT_EQ(comm::Link().gpsTestOn.load(), 0);
    EXPECT_TRUE(comm::IsCommPortOpen(2));  // still the link's

    comm::StopCommunication();
    // Alone, the command opens the port and closes it again.
    comm::OnGpsSimulatorCommand(config_.gpsPort, config_.gpsBaudIndex);
    EXPECT_EQ(comm::Link().gpsTestOn.load(), 1);
    EXPECT_TRUE(comm::IsCommPortOpen(2));
    comm::OnGpsSimulatorCommand(config_.gpsPort, config_.gpsBaudIndex);
    EXPECT_EQ(comm::Link().gpsTestOn.load(), 0);
    EXPECT_FALSE(comm::IsCommPortOpen(2));
}

TEST_F(LinkTest, ConnectAndDisconnectAskedForWhileTheRetryHangsUpDoNothing) {
    sim::TerminalSim& term = StartTerminal({});
    term.SetFault(sim::Fault::Garbage);
    comm::LinkHooks hooks;
    hooks.config = [this] { return config_; };
    comm::SetLinkHooks(hooks);
    // F1 and F4 as a timer (or a held-back key) would bring them while the message window of
    // the hang-up between the two tries is up.
    std::vector<int> nested;
    int nestedDisconnects = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!common::g_disp_is_open()) return;
        nested.push_back(comm::OnConnectCommand());
        nested.push_back(comm::StartCommunication(config_));
        comm::OnDisconnectCommand();
        ++nestedDisconnects;
    });
    timer.start(5);
    EXPECT_EQ(comm::OnConnectCommand(), -1);
    timer.stop();
    ASSERT_FALSE(nested.empty());
    EXPECT_TRUE(std::all_of(nested.begin(), nested.end(), [](int r) { return r == comm::kConnectRefused; }));
    EXPECT_GT(nestedDisconnects, 0);
    // Two tries, each hung up once; the port was never opened a second time.
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(term.ReceivedBytes(), "CONNECT\rCONNECT\r+\rCONNECT\rCONNECT\r+\r");
    EXPECT_FALSE(Logged("npTTYInfo Create Error!!  "));
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"回線接続  エラー"});
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    EXPECT_FALSE(comm::IsCommPortOpen(1));
}

TEST_F(ModemLinkTest, TheWindowKeepsServingEventsDuringAHangUp) {
    sim::TerminalSim& term = StartModem(1);
    ASSERT_EQ(comm::StartCommunication(config_), 0);

    using Steady = std::chrono::steady_clock;
    std::vector<Steady::time_point> ticks;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(Steady::now()); });
    timer.start(5);
    const Steady::time_point start = Steady::now();
    comm::StopCommunication();
    const Steady::time_point end = Steady::now();
    timer.stop();

    EXPECT_EQ(term.ReceivedBytes(), kModemInit + "ATDP0123456789\r" + kModemHangUp);
    EXPECT_EQ(comm::GetLinkStatus(), comm::LinkStatus::Disconnected);
    // The escape, ATH0, ATZ and the GPS stop take about 9 s of program time; the timer fired all
    // along, never waiting for a large part of it.
    ticks.insert(ticks.begin(), start);
    ticks.push_back(end);
    Steady::duration longestGap{0};
    for (std::size_t i = 1; i < ticks.size(); ++i) longestGap = std::max(longestGap, ticks[i] - ticks[i - 1]);
    EXPECT_GE(ticks.size(), 12u);
    EXPECT_LT(longestGap, (end - start) / 4)
        << std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count() << " ms of "
        << std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count() << " ms";
}

TEST_F(LinkTest, AWorkerThatOverrunsItsJoinKeepsThePortsUntilItEnds) {
    StartTerminal({});
    std::atomic<bool> release{false};
    std::atomic<bool> portsOpenAtItsEnd{false};
    comm::LinkHooks hooks;
    hooks.continuousOutput = [&] {
        // A worker stuck beyond its bound (pollIdle has long been cleared).
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        portsOpenAtItsEnd = comm::IsCommPortOpen(1) && comm::IsCommPortOpen(2);
    };
    comm::SetLinkHooks(hooks);
    ASSERT_EQ(comm::StartCommunication(config_), 0);

    comm::StopCommunication();
    EXPECT_TRUE(Logged("スレッド終了待ちタイムアウト"));
    EXPECT_EQ(comm::Link().connected.load(), 0);
    EXPECT_EQ(term_->ReceivedBytes(), "CONNECT\r+\r");  // the line is hung up all the same
    EXPECT_TRUE(comm::IsCommPortOpen(1));
    EXPECT_TRUE(comm::IsCommPortOpen(2));

    release = true;
    bool closed = false;
    for (int i = 0; i < 500 && !closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        closed = !comm::IsCommPortOpen(1) && !comm::IsCommPortOpen(2);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(portsOpenAtItsEnd.load());
}

}  // namespace
