#include "comm/terminal.h"

#include <cstdio>
#include <cstring>

#include "comm/commport.h"
#include "comm/link.h"
#include "comm/worker.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/dataline.h"
#include "store/receivedlines.h"

namespace comm {
namespace {

WorkerThread g_receive;
platform::Guarded<CollectForms> g_forms;

// A transfer that has not ended after this long is given up (its worker is asked to stop).
constexpr platform::Millis kReceiveLimit{6LL * 3600 * 1000};

bool HasStamp(std::string_view line) {
    return line.size() > 4 && (line[2] == '/' || line[4] == '/');
}

void Pause(long long ms) { platform::Pause(platform::Millis(ms)); }

// The worker's end: the first of the worker's end and the user's Cancel decides the result.
void EndCollection(const std::shared_ptr<ReceiveSession>& s, ReceiveSession::Outcome how) {
    ReceiveSession::Outcome running = ReceiveSession::Outcome::Running;
    int result = kTransferCancelled;
    if (s->outcome.compare_exchange_strong(running, how))
        result = how == ReceiveSession::Outcome::Ended ? kTransferOk : kTransferFailed;
    Link().receiveResult = static_cast<std::int16_t>(result);
    s->result = result;
    s->ended = true;
    platform::Bridge().Post([s, result] {
        if (s->dialogEnd) s->dialogEnd(result);
    });
}

void PostProgress(const std::shared_ptr<ReceiveSession>& s) {
    if (s->progressPending.exchange(true)) return;
    platform::Bridge().Post([s] {
        s->progressPending = false;
        if (s->progressChanged) s->progressChanged();
    });
}

// Did the terminal take the fan command? A reply "OK", or none at all (a terminal that answers
// nothing, or a record line that came first), counts as taken; any other answer ("???", "NG")
// is a refusal that leaves the fan state as it was.
bool FanCommandTaken(int readResult, const char* reply) {
    if (readResult != 0) return true;
    if (std::strcmp(reply, "OK") == 0 || HasStamp(reply)) return true;
    common::WriteErrorLog(std::string("ファン制御  応答エラー ") + reply);
    return false;
}

void SendFanCommand(const char* command, std::int16_t newState) {
    SleepSeconds(1);
    const std::int16_t com = Link().terminalCom.load();
    FlushInput(com);
    SendStringCR(com, command);
    char reply[81] = {0};
    const int r = ReadLineCR(com, reply, 80);
    if (r != 0) reply[r == -1 ? 80 : 0] = '\0';
    Link().replyLine.Set(reply);
    if (FanCommandTaken(r, reply)) Link().fanOn = newState;
}

}  // namespace

TerminalDialect DialectOf(const settings::SiteRecord& site) {
    return site.settings.oldTerminal != 0 ? TerminalDialect::Old : TerminalDialect::Current;
}

TerminalDialect CurrentDialect() { return DialectOf(settings::CurrentSite()->record); }

int CollectAllHours(int collectDays) { return (collectDays > 0 ? collectDays : 5) * 24; }

std::string CollectAllCommand(TerminalDialect dialect, int collectDays) {
    if (dialect == TerminalDialect::Old) return "DATA";
    return "DATA " + std::to_string(CollectAllHours(collectDays));
}

std::string CollectDayCommand(TerminalDialect dialect) {
    return dialect == TerminalDialect::Old ? "DAY-DATA" : "DATA 24";
}

std::string LastLineCommand(TerminalDialect dialect) {
    return dialect == TerminalDialect::Old ? "LAST DATA" : "DATA 1";
}

std::string DateCommandText(TerminalDialect dialect, std::string_view dialogText) {
    if (dialect == TerminalDialect::Old) return std::string(dialogText.size() > 2 ? dialogText.substr(2) : "");
    return std::string(dialogText);
}

bool RequestReceiveCancel(ReceiveSession& s) {
    ReceiveSession::Outcome running = ReceiveSession::Outcome::Running;
    if (!s.outcome.compare_exchange_strong(running, ReceiveSession::Outcome::Cancelled)) return false;
    s.cancelRequest = 1;
    SendStringCR(s.com, "STOP");
    return true;
}

CollectForms GetCollectForms() { return g_forms.Get(); }
void SetCollectForms(CollectForms forms) { g_forms.Set(std::move(forms)); }

void ReceiveThreadProc(const std::shared_ptr<ReceiveSession>& s) {
    Pause(2000);  // the dialog is up by then
    store::RewindLineBuffer();
    std::size_t expectedLength = 0;
    int failures = 0;
    int linesRead = 0;
    char buf[257];
    for (;;) {
        if (s->abandoned.load()) return EndCollection(s, ReceiveSession::Outcome::Failed);
        const int r = ReadLineCR(s->com, buf, 256);
        if (r != 0) {
            // After "STOP" the terminal falls silent: the first silence ends a cancelled transfer.
            if (s->cancelRequest.load() == 1) return EndCollection(s, ReceiveSession::Outcome::Failed);
            if (failures < kTransferReadRetries) {
                ++failures;
                continue;
            }
            return EndCollection(s, ReceiveSession::Outcome::Failed);
        }
        if (++linesRead > kTransferLineLimit) {
            common::WriteErrorLog("データ回収  受信行数超過");
            return EndCollection(s, ReceiveSession::Outcome::Failed);
        }
        const std::string line(buf);
        Link().replyLine.Set(line);
        if (!line.empty() && line[0] == 'E') {
            // Only "END" closes the data; any other line is no end the merge may trust.
            if (line == "END") {
                store::WriteBufferedLine("END");
                return EndCollection(s, ReceiveSession::Outcome::Ended);
            }
            common::WriteErrorLog(std::string(kBadEndLineLog) + " " + line.substr(0, 80));
            return EndCollection(s, ReceiveSession::Outcome::Failed);
        }
        if (!line.empty() && line[0] == '?') continue;
        if (!HasStamp(line)) continue;
        // Only the lengths a terminal sends count; the first of them fixes the transfer's.
        int channels = 0;
        if (store::DetectChannelCountExact(line, channels) != 0) {
            common::WriteErrorLog(std::string(kBadLengthLog) + " " + line.substr(0, 19));
            continue;
        }
        if (expectedLength == 0) expectedLength = line.size();
        if (line.size() != expectedLength) {
            common::WriteErrorLog(std::string(kBadLengthLog) + " " + line.substr(0, 19));
            continue;
        }
        store::WriteBufferedLine(line);
        s->lastStamp.Set(line.substr(0, store::IsCurrentForm(line) ? 19 : 17));
        s->linesStored.fetch_add(1);
        PostProgress(s);
    }
}

CollectOutcome ReceiveDataCounted(int expectedLines) {
    auto s = std::make_shared<ReceiveSession>();
    s->com = Link().terminalCom.load();
    s->expectedLines = expectedLines > 0 ? expectedLines : 0;
    CollectOutcome out;
    out.transferred = true;
    g_receive.Join(kJoinLimit);
    if (!g_receive.Start([s] { ReceiveThreadProc(s); })) {
        common::WriteErrorLog("受信スレッド  起動できません");
        Link().receiveResult = kTransferFailed;
        out.result = kTransferFailed;
        return out;
    }
    if (auto form = GetCollectForms().receiving) {
        auto run = [form, s] { form(s); };
        if (platform::Bridge().OnUiThread())
            run();
        else
            platform::Bridge().Call(run);
    }
    // Headless, or a dialog that closed early: the worker still decides the result.
    if (!platform::WaitFor([s] { return s->ended.load(); }, kReceiveLimit)) {
        common::WriteErrorLog("データ回収  終了待ちタイムアウト");
        s->abandoned = true;
    }
    g_receive.Join(kJoinLimit);
    out.result = s->ended.load() ? s->result.load() : kTransferFailed;
    out.linesStored = s->linesStored.load();
    Link().receiveResult = static_cast<std::int16_t>(out.result);
    return out;
}

int ReceiveData(int expectedLines) { return ReceiveDataCounted(expectedLines).result; }

int ReadLastLine() {
    store::RewindLineBuffer();
    const std::int16_t com = Link().terminalCom.load();
    char buf[257];
    int notices = 0;
    for (;;) {
        int r = -2;
        for (int attempt = 0; attempt < 2 && r != 0; ++attempt) r = ReadLineCR(com, buf, 256);
        if (r != 0) return kTransferFailed;
        if (buf[0] != '?') break;
        // A terminal that only sends notices would keep the caller here for ever.
        if (++notices > kLastLineNoticeLimit) return kTransferFailed;
    }
    const std::string line(buf);
    Link().replyLine.Set(line);
    if (!HasStamp(line)) return kTransferFailed;
    Link().pollLine.Set(line);
    store::WriteBufferedLine(line);
    store::WriteBufferedLine("END");
    return kTransferOk;
}

void TurnFanOn() {
    if (Link().fanOn.load() == 1) {
        TurnFanOff();
        return;
    }
    SendFanCommand("FAN ON", 1);
}

void TurnFanOff() {
    // A fan switched on in continuous output is switched off there too.
    if (Link().fanOn.load() == 0) return;
    SendFanCommand("FAN OFF", 0);
}

void ResetTerminalState() {
    g_receive.Join(kJoinLimit);
    g_forms.Set({});
    store::ResetReceivedLines();
}

}  // namespace comm
