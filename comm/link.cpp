#include "comm/link.h"

#include <cstring>

#include "comm/commport.h"
#include "comm/connectwait.h"
#include "comm/gps.h"
#include "comm/worker.h"
#include "common/messages.h"
#include "platform/ui.h"

namespace comm {
namespace {

LinkState g_link;

std::mutex g_hooksMutex;
LinkHooks g_hooks;

// The continuous-output worker of the standing link.
WorkerThread g_continuous;

LinkHooks Hooks() {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_hooks;
}

void ClearTrend() {
    if (auto f = Hooks().clearTrend) f();
}

// A worker ends its stay within one read or sleep; this only guards against a hang.
constexpr platform::Millis kJoinLimit{30000};

void Pause(long long ms) { platform::GetClock().Sleep(platform::Millis(ms)); }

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

int EndWait(const std::shared_ptr<DialSession>& s, int r) {
    s->result = r;
    s->ended = true;
    platform::Bridge().Post([s, r] {
        if (s->dialogEnd) s->dialogEnd(r);
    });
    return r;
}

// Waits until flag() holds, checking every 10 ms; false when the dialog was given up.
bool WaitForDialog(const DialSession& s, const std::function<bool()>& flag) {
    while (!flag()) {
        if (s.abandoned.load()) return false;
        Pause(10);
    }
    return true;
}

}  // namespace

std::string SharedText::Get() const {
    std::lock_guard<std::mutex> lock(m_);
    return text_;
}
void SharedText::Set(std::string text) {
    std::lock_guard<std::mutex> lock(m_);
    text_ = std::move(text);
}
bool SharedText::Empty() const {
    std::lock_guard<std::mutex> lock(m_);
    return text_.empty();
}

LinkState& Link() { return g_link; }

void SetLinkHooks(LinkHooks hooks) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooks = std::move(hooks);
}

LinkConfig CurrentLinkConfig() {
    if (auto f = Hooks().config) return f();
    return LinkConfig{};
}

int InitModem(DialSession& s, std::int16_t com) {
    static const struct {
        const char* command;
        int seconds;
    } steps[] = {{"ATZ", 2}, {"ATE0", 1}, {"AT\\N2", 1}, {"ATS0=2", 1}};
    for (const auto& step : steps) {
        FlushInput(com);
        SendStringCR(com, step.command);
        if (CancelRequested(s)) return kConnectCancelled;
        SleepSeconds(step.seconds);
    }
    SendStringCR(com, "ATQ1");
    SleepSeconds(3);
    FlushInput(com);
    return 0;
}

int DialThreadProc(const std::shared_ptr<DialSession>& session, const LinkConfig& config) {
    DialSession& s = *session;
    if (!WaitForDialog(s, [&s] { return s.windowExists.load(); })) return kConnectCancelled;
    Pause(1000);
    if (!WaitForDialog(s, [&s] { return s.ready.load() == 1; })) return kConnectCancelled;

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
            SleepSeconds(3);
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
                SleepSeconds(2);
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
            SleepSeconds(2);
            if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
            FlushInput(com);
            ReadReply(com, line);
            SleepSeconds(2);
            if (CancelRequested(s)) return EndWait(session, kConnectCancelled);
            return EndWait(session, kConnectOk);
        default:
            return EndWait(session, kConnectNoAnswer);
    }
}

int ConnectTerminal(const LinkConfig& config) {
    g_link.connectionType = static_cast<std::int16_t>(config.connectionType);

    const auto terminal = static_cast<std::int16_t>(config.loggerPort + 1);
    g_link.terminalCom = terminal;
    if (!OpenCommPort(terminal, BaudFromIndex(config.loggerBaudIndex), kFlowRtsCts)) {
        // A failed opening leaves nothing open, and a port that someone else holds stays his.
        g_link.terminalCom = -1;
        ShowWarning("データロガーの接続に失敗しました。\r\n通信ポートを確認してください。");
    }
    const auto gps = static_cast<std::int16_t>(config.gpsPort + 1);
    g_link.gpsCom = gps;
    if (!OpenCommPort(gps, BaudFromIndex(config.gpsBaudIndex), 0)) {
        g_link.gpsCom = -1;
        ShowWarning("GPSの接続に失敗しました。\r\n通信ポートを確認してください。");
    }

    auto session = std::make_shared<DialSession>();
    WorkerThread dial;
    dial.Start([session, config] { DialThreadProc(session, config); });
    RunConnectWaitDialog(session);
    session->abandoned = true;
    dial.Join(kJoinLimit);
    return session->ended.load() ? session->result.load() : kConnectCancelled;
}

int StartCommunication(const LinkConfig& config) {
    if (g_link.connected.load() == 1) return kConnectOk;
    int r = ConnectTerminal(config);
    if (r == kConnectNoAnswer) {
        HangUp();
        r = ConnectTerminal(config);
    }
    if (r == kConnectOk) {
        FlushInput(g_link.terminalCom.load());
        g_link.connected = 1;
        g_link.pollLine.Clear();
        ClearTrend();
    } else {
        HangUp();
        if (r == kConnectNoAnswer) common::err_disp("回線接続  エラー");
        if (r == kConnectCancelled) return r;
    }
    g_link.pollIdle = 1;
    // Only a standing link gets the worker: after a failed connect it would feed records of a
    // terminal that is not there.
    if (r == kConnectOk) {
        if (auto worker = Hooks().continuousOutput) {
            g_continuous.Join(kJoinLimit);
            g_continuous.Start(worker);
        }
    }
    return r;
}

void HangUp() {
    common::g_disp_open("  回線切断中  ");
    const std::int16_t terminal = g_link.terminalCom.load();
    if (terminal != -1) {
        switch (g_link.connectionType.load()) {
            case 1:
            case 2:
                FlushInput(terminal);
                Pause(1000);
                for (int i = 0; i < 3; ++i) {
                    if (i) Pause(50);
                    SendString(terminal, "+");
                }
                Pause(1000);
                SendStringCR(terminal, "ATH0");
                Pause(3000);
                SendStringCR(terminal, "ATZ");
                Pause(2000);
                SendStringCR(terminal, "ATS0=2");
                break;
            case 3:
            case 4:
                SendStringCR(terminal, "+");
                Pause(1000);
                FlushInput(terminal);
                break;
            default:
                break;
        }
        CloseCommPort(terminal);
    }
    const std::int16_t gps = g_link.gpsCom.load();
    if (gps != -1) {
        StopGpsOutput();
        SleepSeconds(1);
        CloseCommPort(gps);
    }
    common::g_disp_close();
}

void StopCommunication() {
    g_link.pollIdle = 0;
    // The worker reads the ports; it is gone before they close.
    g_continuous.Join(kJoinLimit);
    ClearTrend();
    HangUp();
    g_link.connected = 0;
}

int SuspendPolling(int confirm) {
    if (g_link.connected.load() == 0) return -1;
    g_link.lineHeld = 1;
    SleepSeconds(1);
    // No limit: the poll cycle ends within its reads, or a cancelled reconnect disconnects.
    while (!WaitUntil([] { return g_link.pollIdle.load() == 1 || g_link.connected.load() == 0; },
                      platform::Millis(1000))) {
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
}

int OnConnectCommand() { return StartCommunication(CurrentLinkConfig()); }

void OnDisconnectCommand() {
    if (SuspendPolling(0) != 0) return;
    StopCommunication();
    ResumePolling();
}

}  // namespace comm
