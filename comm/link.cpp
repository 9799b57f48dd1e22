#include "comm/link.h"

#include <cstring>
#include <vector>

#include "comm/commport.h"
#include "comm/connectwait.h"
#include "comm/gps.h"
#include "comm/worker.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "platform/hooks.h"
#include "platform/ui.h"

namespace comm {
namespace {

LinkState g_link;

platform::Guarded<LinkHooks> g_hooks;

// The workers of the link: the poll cycle, the dial worker of a connect, the continuous-output worker of the
// standing link, and the hang-up's line work when it is started on the user-interface thread.
// Each keeps its done flag beyond an overrun join, so none is started twice.
WorkerThread g_poll;
WorkerThread g_dial;
WorkerThread g_continuous;
WorkerThread g_hangUp;

LinkHooks Hooks() { return g_hooks.Get(); }

void ClearTrend() { platform::CallHook(Hooks().clearTrend); }

void Pause(long long ms) { platform::Pause(platform::Millis(ms)); }

void SetStatus(LinkStatus s) {
    g_link.status = s;
}

// A message box from whichever thread connects (reconnects run on the poll worker).
void ShowWarning(const std::string& text) {
    auto show = [text] { platform::Ui().ShowMessage(text, platform::MsgIcon::Warning); };
    if (platform::Bridge().OnUiThread())
        show();
    else
        platform::Bridge().Call(show);
}

// The dialled number goes out as stored, but only as printable text: a control byte in a
// settings file must not end the dial command and start another one.
std::string DialDigits(const std::string& stored) {
    std::string out;
    for (char c : stored) {
        if (c == '\0') break;
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) out += c;
    }
    return out;
}

bool IsTerminalAnswer(const char* line) { return std::strcmp(line, "READY") == 0 || std::strcmp(line, "???") == 0; }

// One reply of up to 80 bytes into replyLine (and line).
int ReadReply(std::int16_t com, char (&line)[81]) {
    int r = ReadLineCR(com, line, 80);
    if (r != 0) line[r == -1 ? 80 : 0] = '\0';
    g_link.replyLine.Set(line);
    return r;
}

bool CancelRequested(const DialSession& s) { return s.cancelRequest.load() == 1 || s.abandoned.load(); }

// The dial worker's sleeps: the cancel check that follows each of them comes at once on Cancel.
void SleepUnlessCancelled(const DialSession& s, int seconds) {
    platform::WaitFor([&s] { return CancelRequested(s); }, platform::Millis(1000LL * seconds));
}

int EndWait(const std::shared_ptr<DialSession>& s, int r) {
    s->result = r;
    s->ended = true;
    platform::Bridge().Post([s, r] {
        if (s->dialogEnd) s->dialogEnd(r);
    });
    return r;
}

// Closes the ports once no link worker uses them any more: at once, or by the last of the
// workers that overran their join, when it ends.
struct PortRelease {
    std::vector<std::int16_t> coms;
    ~PortRelease() {
        for (std::int16_t com : coms) CloseCommPort(com);
    }
};

void ReleasePorts(std::vector<std::int16_t> coms) {
    auto release = std::make_shared<PortRelease>();
    release->coms = std::move(coms);
    bool waiting = false;
    for (WorkerThread* w : {&g_dial, &g_continuous})
        if (w->AfterEnd([release] {})) waiting = true;
    if (waiting) common::WriteErrorLog("通信ポート  スレッド終了後に解放");
}

// The line work of a hang-up: the terminal's or the modem's hang-up, the GPS receiver's stop.
// Each pause gives the other side time to act on what was sent; after a write that did not go
// out (a line already dead) there is nothing to wait for, and the rest of the sequence is left.
void HangUpLine() {
    std::vector<std::int16_t> release;
    const std::int16_t terminal = g_link.terminalCom.load();
    if (terminal != -1) {
        switch (g_link.connectionType.load()) {
            case 1:
            case 2: {
                FlushInput(terminal);
                Pause(1000);
                bool sent = true;
                for (int i = 0; i < 3 && sent; ++i) {
                    if (i) Pause(50);
                    sent = SendString(terminal, "+") == 1;
                }
                if (!sent) break;
                Pause(1000);
                if (SendStringCR(terminal, "ATH0") != 1) break;
                Pause(3000);
                if (SendStringCR(terminal, "ATZ") != 1) break;
                Pause(2000);
                SendStringCR(terminal, "ATS0=2");
                break;
            }
            case 3:
            case 4:
                if (SendStringCR(terminal, "+") != 1) break;
                Pause(1000);
                FlushInput(terminal);
                break;
            default:
                break;
        }
        release.push_back(terminal);
    }
    const std::int16_t gps = g_link.gpsCom.load();
    if (gps != -1) {
        if (StopGpsOutput()) SleepSeconds(1);
        release.push_back(gps);
    }
    ReleasePorts(std::move(release));
}

}  // namespace

LinkState& Link() { return g_link; }

bool SetLinkHooks(LinkHooks hooks) {
    if (!platform::MayChangeRegistry("link hooks")) return false;
    g_hooks.Set(std::move(hooks));
    return true;
}

LinkConfig CurrentLinkConfig() { return platform::CallHookOr(LinkConfig{}, Hooks().config); }

int InitModem(DialSession& s, std::int16_t com) {
    static const struct {
        const char* command;
        int seconds;
    } steps[] = {{"ATZ", 2}, {"ATE0", 1}, {"AT\\N2", 1}, {"ATS0=2", 1}};
    for (const auto& step : steps) {
        FlushInput(com);
        SendStringCR(com, step.command);
        if (CancelRequested(s)) return kConnectCancelled;
        SleepUnlessCancelled(s, step.seconds);
    }
    SendStringCR(com, "ATQ1");
    SleepUnlessCancelled(s, 3);
    FlushInput(com);
    return 0;
}

int DialThreadProc(const std::shared_ptr<DialSession>& session, const LinkConfig& config) {
    DialSession& s = *session;
    // The dialog's window, then its readiness; a dialog given up (or never shown) ends the worker.
    auto windowUp = [&s] { return s.windowExists.load() && !s.abandoned.load(); };
    auto readyUp = [&s] { return s.ready.load() == 1 && !s.abandoned.load(); };
    auto givenUp = [&s] { return s.abandoned.load(); };
    if (!platform::WaitFor([&] { return windowUp() || givenUp(); }, kDialogShowLimit) || !windowUp())
        return kConnectCancelled;
    SleepUnlessCancelled(s, 1);
    if (!platform::WaitFor([&] { return readyUp() || givenUp(); }, kDialogShowLimit) || !readyUp())
        return kConnectCancelled;

    const std::int16_t com = g_link.terminalCom.load();
    char line[81] = {0};
    int r = kConnectNoByte;
    switch (config.connectionType) {
        case 1:
        case 2: {
            const bool pulse = config.connectionType == 1;
            r = InitModem(s, com);
            if (r != 0) return EndWait(session, r);
            if (pulse) FlushInput(com);
            SendString(com, pulse ? "ATDP" : "ATDT");
            SendStringCR(com, DialDigits(config.telephone));
            SleepUnlessCancelled(s, 3);
            if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
            const int attempts = pulse ? 25 : 22;
            for (int i = 0; i < attempts; ++i) {
                r = ReadReply(com, line);
                if (r == 0) break;
                if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
            }
            if (r != 0) {
                FlushInput(com);
                SendStringCR(com, "CONNECT");
                for (int i = 0; i < 2; ++i) {
                    r = ReadReply(com, line);
                    if (r == 0) break;
                    if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
                }
            }
            if (r == 0 && !IsTerminalAnswer(line)) r = kConnectNoAnswer;
            return EndWait(session, r);
        }
        case 3:
            for (int attempt = 0; attempt < 2; ++attempt) {
                FlushInput(com);
                SendStringCR(com, "CONNECT");
                SleepUnlessCancelled(s, 2);
                if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
                r = ReadReply(com, line);
                if (r == 0) {
                    if (IsTerminalAnswer(line)) break;
                    r = kConnectNoAnswer;
                }
            }
            return EndWait(session, r);
        case 4:
            // A terminal that sends by itself needs its port: without it nothing would ever come.
            if (!IsCommPortOpen(com)) return EndWait(session, kConnectNoByte);
            SleepUnlessCancelled(s, 2);
            if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
            FlushInput(com);
            ReadReply(com, line);
            SleepUnlessCancelled(s, 2);
            if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
            return EndWait(session, kConnectOk);
        default:
            return EndWait(session, kConnectNoAnswer);
    }
}

int ConnectTerminal(const LinkConfig& config, ConnectNotices* notices) {
    if (g_dial.Running()) {
        common::WriteErrorLog("接続スレッド  終了待ち");
        return kConnectNoByte;
    }
    g_link.connectionType = static_cast<std::int16_t>(config.connectionType);

    // A port of the link is closed before it is opened again: one that an earlier hang-up left
    // open (its worker overran) would make the new opening fail.
    auto openPort = [&](std::int16_t com, std::uint32_t baud, std::uint8_t flow) {
        if (IsCommPortOpen(com) && !g_continuous.Running()) CloseCommPort(com);
        return OpenCommPort(com, baud, flow) != 0;
    };
    // The box of a failed port, once in a run of connects; ERR.LOG has every failure.
    auto report = [&](bool ConnectNotices::*shown, const char* text) {
        if (notices && notices->*shown) return;
        if (notices) notices->*shown = true;
        ShowWarning(text);
    };

    const auto terminal = static_cast<std::int16_t>(config.loggerPort + 1);
    g_link.terminalCom = terminal;
    if (!openPort(terminal, BaudFromIndex(config.loggerBaudIndex), kFlowRtsCts)) {
        // A failed opening leaves nothing open, and a port that someone else holds stays his.
        g_link.terminalCom = -1;
        report(&ConnectNotices::terminalShown, "データロガーの接続に失敗しました。\r\n通信ポートを確認してください。");
    }
    const auto gps = static_cast<std::int16_t>(config.gpsPort + 1);
    // The terminal's own port is no GPS port: opening it twice would fail anyway.
    g_link.gpsCom = gps;
    if (gps == terminal || !openPort(gps, BaudFromIndex(config.gpsBaudIndex), 0)) {
        if (gps == terminal) common::WriteErrorLog("npTTYInfo Create Error!!  ");
        g_link.gpsCom = -1;
        report(&ConnectNotices::gpsShown, "GPSの接続に失敗しました。\r\n通信ポートを確認してください。");
    }

    auto session = std::make_shared<DialSession>();
    g_dial.Start([session, config] { DialThreadProc(session, config); });
    RunConnectWaitDialog(session);
    session->abandoned = true;
    // A worker that overruns keeps the ports: the hang-up leaves them to it (logged by Join).
    g_dial.Join(kJoinLimit);
    return session->ended.load() ? session->result.load() : kConnectCancelled;
}

int StartCommunication(const LinkConfig& config) {
    if (GetLinkStatus() == LinkStatus::Connected) return kConnectOk;
    if (!MoveLinkStatus(LinkStatus::Disconnected, LinkStatus::Connecting)) return kConnectRefused;
    int r = ConnectTerminal(config);
    if (r == kConnectNoAnswer) {
        HangUp();
        r = ConnectTerminal(config);
    }
    if (r == kConnectOk) {
        FlushInput(g_link.terminalCom.load());
        // No record of an earlier link counts as the last one: the first reply is new.
        g_link.lastSecondsDigit = 0;
        g_link.connected = 1;
        g_link.pollLine.Clear();
        ClearTrend();
    } else {
        // Without a single byte from the terminal nothing else would show what happened.
        if (r == kConnectNoByte) common::WriteErrorLog("回線接続  応答なし");
        HangUp();
        if (r == kConnectNoAnswer) common::err_disp("回線接続  エラー");
    }
    if (r != kConnectCancelled) g_link.pollIdle = 1;
    // Only a standing link gets the worker: after a failed connect it would feed records of a
    // terminal that is not there.
    if (r == kConnectOk) {
        if (auto worker = Hooks().continuousOutput) {
            g_continuous.Join(kJoinLimit);
            if (!g_continuous.Start(worker)) common::WriteErrorLog("連続出力スレッド  起動できません");
        }
    }
    SetStatus(r == kConnectOk ? LinkStatus::Connected : LinkStatus::Disconnected);
    return r;
}

void HangUp() {
    common::g_disp_open("  回線切断中  ");
    if (platform::Bridge().OnUiThread()) {
        // The window keeps painting while the line work takes its seconds. A hang-up that has
        // not ended is not started twice; it releases the ports itself when it ends.
        if (g_hangUp.Join(kHangUpLimit) && g_hangUp.Start(HangUpLine)) g_hangUp.Join(kHangUpLimit);
    } else {
        HangUpLine();
    }
    common::g_disp_close();
}

void StopCommunication() {
    // Called alone (not through the disconnect command) it moves the link itself.
    const bool own = MoveLinkStatus(LinkStatus::Connected, LinkStatus::Disconnecting);
    g_link.pollIdle = 0;
    // The workers read the ports; they are gone before the ports close, or they are left to them.
    g_poll.Join(kJoinLimit);
    g_continuous.Join(kJoinLimit);
    ClearTrend();
    HangUp();
    g_link.connected = 0;
    if (own) SetStatus(LinkStatus::Disconnected);
}

int SuspendPolling(int confirm) {
    if (g_link.connected.load() == 0) return -1;
    // One holder at a time: a command that arrives while another holds the line gets nothing.
    if (g_link.commandHolds.exchange(true)) return -1;
    g_link.lineHeld = 1;
    SleepSeconds(1);
    // In continuous output the worker stops reading the terminal port while a command uses it.
    // A cycle waiting for its moment to ask ends at once (lineHeld) without touching the port.
    auto lineFree = [] {
        return g_link.pollIdle.load() == 1 && !g_poll.Running() &&
               (!g_continuous.Running() || g_link.readerPaused.load());
    };
    if (!platform::WaitFor([&] { return lineFree() || g_link.connected.load() == 0; }, kLineWaitLimit)) {
        common::WriteErrorLog("ポーリング終了待ちタイムアウト");
        ResumePolling();
        return -1;
    }
    if (g_link.connected.load() == 0) {
        ResumePolling();
        return -1;
    }
    if (confirm == 1 && common::AskOkCancel("  よろしいですか ？ ") != 0) {
        ResumePolling();
        return -1;
    }
    return 0;
}

void ResumePolling() {
    g_link.pollLine.Clear();
    g_link.lineHeld = 0;
    g_link.commandHolds = false;
}

int OnConnectCommand() {
    // StartCommunication does nothing unless the link is disconnected.
    if (GetLinkStatus() != LinkStatus::Disconnected) return GetLinkStatus() == LinkStatus::Connected ? kConnectOk : kConnectRefused;
    return StartCommunication(CurrentLinkConfig());
}

void OnDisconnectCommand() {
    // A second F4, or the window closing, while this runs finds the link disconnecting.
    if (!MoveLinkStatus(LinkStatus::Connected, LinkStatus::Disconnecting)) return;
    if (SuspendPolling(0) != 0) {
        // Not connected after all (a cancelled reconnect), or the line could not be taken.
        SetStatus(g_link.connected.load() == 0 ? LinkStatus::Disconnected : LinkStatus::Connected);
        return;
    }
    StopCommunication();
    ResumePolling();
    SetStatus(LinkStatus::Disconnected);
}

LinkStatus GetLinkStatus() { return g_link.status.load(); }

bool LinkBusy() {
    const LinkStatus s = GetLinkStatus();
    return s == LinkStatus::Connecting || s == LinkStatus::Disconnecting;
}

bool MoveLinkStatus(LinkStatus from, LinkStatus to) {
    if (!g_link.status.compare_exchange_strong(from, to)) return false;
    return true;
}

WorkerThread& PollWorker() { return g_poll; }

void StopLinkWorkers() {
    g_link.pollIdle = 0;
    for (WorkerThread* w : {&g_poll, &g_dial, &g_continuous, &g_hangUp}) w->Join(kJoinLimit);
}

void ResetLink() {
    StopLinkWorkers();
    for (std::int16_t com = 0; com < kPortTableSize; ++com) CloseCommPort(com);
    g_hooks.Set({});
    g_link.connected = 0;
    g_link.lineHeld = 0;
    g_link.terminalCom = -1;
    g_link.gpsCom = -1;
    g_link.pollLine.Clear();
    g_link.replyLine.Clear();
    g_link.receiveResult = 0;
    g_link.fanOn = 0;
    g_link.lastSecondsDigit = 0;
    g_link.gpsTestOn = 0;
    g_link.cameraGpsOn = 0;
    g_link.connectionType = 0;
    g_link.commandHolds = false;
    g_link.readerPaused = false;
    ResetGpsState();
    SetStatus(LinkStatus::Disconnected);
}

}  // namespace comm
