#include "live/poll.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "comm/commport.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "comm/worker.h"
#include "common/datetime.h"
#include "common/errorlog.h"
#include "live/recordapply.h"
#include "platform/guarded.h"
#include "platform/ui.h"
#include "settings/sitefile.h"
#include "store/dataline.h"

namespace live {
namespace {

// A stale-record episode is logged once, not every second.
std::atomic<bool> g_staleLogged{false};

constexpr std::size_t kReplyCapacity = 254;

bool StillPolling() {
    comm::LinkState& link = comm::Link();
    return link.connected.load() == 1 && link.lineHeld.load() != 1 && comm::GetLinkStatus() == comm::LinkStatus::Connected;
}

// The units digit of the seconds of a reply's stamp ("yyyy/mm/dd hh:mm:ss" or "yy/mm/dd
// hh:mm:ss"): its offset, or npos when the stamp has no '/' where a stamp has it.
std::size_t SecondsDigitAt(const std::string& line) {
    if (line.size() > 4 && line[4] == '/') return 18;
    if (line.size() > 2 && line[2] == '/') return 16;
    return std::string::npos;
}

// A record line of the terminal: a stamp and one of the seven known lengths.
bool IsTerminalRecord(const std::string& line) {
    int channels = 0;
    return SecondsDigitAt(line) != std::string::npos && store::DetectChannelCountExact(line, channels) == 0;
}

std::string MissingRecordText(const common::DateTimeRecord& now) {
    return store::BuildRecordText(store::RecordStamp(now), store::MissingValues(), 28, settings::CurrentSite()->record);
}

// The PC time over the stamp of a line, in the line's own form (a four-digit or two-digit year),
// so the fields after it stay where they are.
void StampWithPcTime(std::string& line, const common::DateTimeRecord& now) {
    char stamp[32];
    std::size_t n;
    if (line.size() > 2 && line[2] == '/' && !(line.size() > 4 && line[4] == '/'))
        n = static_cast<std::size_t>(std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d", now.year % 100,
                                                   now.month, now.day, now.hour, now.minute, now.second));
    else
        n = static_cast<std::size_t>(std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", now.year,
                                                   now.month, now.day, now.hour, now.minute, now.second));
    line.replace(0, std::min(n, line.size()), stamp, n);
}

// The line is lost (the poll errors, a silent continuous-output terminal): the live values go
// missing rather than keep showing the last record.
void LoseLine(const char* text, const std::string* line = nullptr) {
    common::WriteErrorLog(text);
    if (line) common::WriteErrorLog(*line);
    ApplyMissingRecord();
}

}  // namespace

void ApplyMissingRecord() { ApplyRecord(MissingRecordText(common::CurrentTime())); }

void SetPollIdle() {
    comm::LinkState& link = comm::Link();
    if (link.connected.load() == 1) link.pollIdle = 1;
}

namespace {

// Where the cycles ask, once the terminal's second edge has been met: a cycle that had to ask
// again knows the edge lies just before its last "TEST", so the
// next cycles ask at anchor + n s, half a second off the edge, and none before notBefore (a
// second past the record it took). Each tick of the frame then waits for its moment; ticks
// without a plan ask at once.
struct AskPlan {
    bool set = false;
    platform::Millis anchor{0};
    platform::Millis notBefore{0};
};
platform::Guarded<AskPlan> g_plan;
// A cycle started by a tick waits for its moment: further ticks are part of it.
platform::Awaited<bool> g_waitingToAsk{false};

constexpr platform::Millis kHalfSecond{500};
constexpr platform::Millis kSecond{1000};

// The moment the cycle of a tick at now asks (now when there is no plan).
platform::Millis AskMoment(platform::Millis now) {
    // A link that has no last record (a connect, a reconnect) keeps no plan either.
    if (comm::Link().lastSecondsDigit.load() == 0) {
        g_plan.Set({});
        return now;
    }
    const AskPlan plan = g_plan.Get();
    if (!plan.set) return now;
    const platform::Millis from = std::max(now, plan.notBefore);
    const long long steps = (from - plan.anchor).count() <= 0 ? 0 : ((from - plan.anchor).count() + 999) / 1000;
    return plan.anchor + kSecond * steps;
}

// The worker of a tick whose cycle asks later: the poll counts as idle meanwhile (a command
// may take the line, a recording may start), and the cycle runs only if nothing took the line
// while it waited.
void DelayedCycle(platform::Millis at) {
    comm::LinkState& link = comm::Link();
    auto taken = [&] { return !StillPolling() || link.pollIdle.load() != 1; };
    platform::WaitFor([&] { return taken() || platform::GetClock().Now() >= at; }, at - platform::GetClock().Now());
    std::int16_t idle = 1;
    const bool own = link.pollIdle.compare_exchange_strong(idle, 0);
    g_waitingToAsk = false;
    if (!own) return;
    // A command that set lineHeld before the cycle took pollIdle finds the port untouched.
    if (!StillPolling()) {
        SetPollIdle();
        return;
    }
    PollThreadProc();
}

}  // namespace

int StartPollThread() {
    comm::LinkState& link = comm::Link();
    // A connect or disconnect that runs owns the line; in continuous output its worker does.
    if (comm::GetLinkStatus() != comm::LinkStatus::Connected || link.connectionType.load() == 4) return 0;
    if (link.lineHeld.load() == 1) return 0;
    if (g_waitingToAsk.load()) return 0;
    const platform::Millis now = platform::GetClock().Now();
    const platform::Millis at = AskMoment(now);
    if (at > now) {
        if (link.pollIdle.load() != 1) return 0;
        g_waitingToAsk = true;
        if (!comm::PollWorker().Start([at] { DelayedCycle(at); })) {
            g_waitingToAsk = false;
            common::WriteErrorLog("ポーリングスレッド  起動できません");
        }
        return 0;
    }
    std::int16_t idle = 1;
    if (!link.pollIdle.compare_exchange_strong(idle, 0)) return 0;
    // One cycle at a time: pollIdle is cleared before a cycle starts and set only at its end,
    // and the worker refuses a start while the last one still runs.
    if (!comm::PollWorker().Start(PollThreadProc)) {
        // The last cycle's worker has not quite returned; this tick's cycle is left out.
        common::WriteErrorLog("ポーリングスレッド  起動できません");
        SetPollIdle();
    }
    return 0;
}

void PollThreadProc() {
    comm::LinkState& link = comm::Link();
    const std::int16_t com = link.terminalCom.load();
    comm::FlushInput(com);
    comm::SendStringCR(com, "TEST");
    const platform::Millis asked = platform::GetClock().Now();
    platform::Millis lastAsk = asked;
    bool askedAgain = false;
    // The line the cycle before kept; taken out first so that nothing applies it twice.
    const std::string kept = link.pollLine.Get();
    link.pollLine.Clear();
    ApplyRecord(kept);

    char buf[kReplyCapacity + 1];
    for (;;) {
        const int r = comm::ReadLineCR(com, buf, kReplyCapacity);
        // A command has taken the line, or a disconnect runs: the reply is dropped.
        if (!StillPolling()) break;
        if (r != 0) {
            LoseLine(kPollNoReply);
            Reconnect();
            break;
        }
        const std::string line(buf);
        // The terminal's notices are read over; a terminal that sends nothing else still lets
        // the cycle end.
        if (!line.empty() && line[0] == '?') {
            if (platform::GetClock().Now() - asked >= kSameRecordLimit) break;
            continue;
        }
        const std::size_t at = SecondsDigitAt(line);
        if (at == std::string::npos) {
            LoseLine(kPollBadStamp);
            Reconnect();
            break;
        }
        const char digit = at < line.size() ? line[at] : '\0';
        const char last = link.lastSecondsDigit.load();
        if (at < line.size() && digit == last) {
            // The terminal has not made the next second's record yet.
            if (platform::GetClock().Now() - asked >= kSameRecordLimit) {
                if (!g_staleLogged.exchange(true)) common::WriteErrorLog(kPollStaleRecord);
                break;
            }
            platform::Pause(kSameRecordPause);
            if (!StillPolling()) break;
            comm::SendStringCR(com, "TEST");
            lastAsk = platform::GetClock().Now();
            askedAgain = true;
            continue;
        }
        int channels = 0;
        if (store::DetectChannelCountExact(line, channels) != 0) {
            LoseLine(kPollBadLength, &line);
            Reconnect();
            break;
        }
        if (askedAgain) {
            // The edge lies just before the last "TEST": the next cycles ask half a second after
            // it, the first of them a second past this record, so none meets this second again.
            g_plan.Set({true, lastAsk + kHalfSecond, lastAsk + kSecond});
        }
        link.lastSecondsDigit = digit;
        g_staleLogged = false;
        link.pollLine.Set(line);
        SetPollIdle();
        return;
    }
    link.pollLine.Clear();
    SetPollIdle();
}

int Reconnect() {
    comm::LinkState& link = comm::Link();
    auto giveUp = [&] {
        link.connected = 0;
        // The frame offers the connect again; a disconnect that waits finds nothing to do.
        comm::MoveLinkStatus(comm::LinkStatus::Connected, comm::LinkStatus::Disconnected);
        return comm::kConnectCancelled;
    };
    comm::HangUp();
    // One reconnection shows a port that cannot be opened once; its later attempts log it.
    comm::ConnectNotices notices;
    auto stopAsked = [] { return comm::GetLinkStatus() != comm::LinkStatus::Connected; };
    for (;;) {
        // A disconnect asked for meanwhile (F4, the window closing) ends the reconnection at once.
        platform::WaitFor(stopAsked, platform::Millis(1000));
        if (stopAsked()) return giveUp();
        const int r = comm::ConnectTerminal(comm::CurrentLinkConfig(), &notices);
        if (r == comm::kConnectOk && comm::GetLinkStatus() == comm::LinkStatus::Connected) {
            // The terminal's first record after the connect is new, whatever its second.
            link.lastSecondsDigit = 0;
            return 0;
        }
        comm::HangUp();
        if (r == comm::kConnectOk || r == comm::kConnectCancelled) return giveUp();
    }
}

void ContinuousThreadProc() {
    comm::LinkState& link = comm::Link();
    int lastSecond = -1;
    if (link.connectionType.load() != 4) return;
    link.lineHeld = 1;
    link.readerPaused = false;

    const std::int16_t gps = link.gpsCom.load();
    if (gps != -1) {
        comm::FlushInput(gps);
        comm::StartGpsOutput();
    }
    char buf[kReplyCapacity + 1];
    std::int16_t com = link.terminalCom.load();
    if (comm::IsCommPortOpen(com)) {
        comm::ReadLineCR(com, buf, kReplyCapacity);
        comm::FlushInput(com);
    }
    // Until the terminal's first record the seconds carry no values (the live values may be
    // those of a record long gone).
    std::string line = MissingRecordText(common::CurrentTime());
    bool lost = false;
    auto lose = [&] {
        line = MissingRecordText(common::CurrentTime());
        if (!lost) common::WriteErrorLog(kContinuousLost);
        lost = true;
    };

    while (link.pollIdle.load() != 0) {
        if (link.commandHolds.load()) {
            // A command uses the terminal port: no read of ours may take its replies.
            link.readerPaused = true;
            auto released = [&] { return !link.commandHolds.load() || link.pollIdle.load() == 0; };
            while (!platform::WaitFor(released, comm::kLineWaitLimit)) {
            }
            link.readerPaused = false;
            link.lineHeld = 1;
            comm::FlushInput(com);
            // What the terminal sent before the command is no record of the seconds since.
            line = MissingRecordText(common::CurrentTime());
            continue;
        }
        if (comm::IsCommPortOpen(com)) {
            const int r = comm::ReadLineCR(com, buf, kReplyCapacity);
            if (r != 0) {
                lose();
                comm::CloseCommPort(com);
                link.terminalCom = -1;
                com = -1;
            } else if (buf[0] == '?') {
                continue;
            } else if (IsTerminalRecord(buf)) {
                line = buf;
                lost = false;
            } else {
                lose();
            }
        } else {
            platform::Pause(platform::Millis(10));
        }
        if (link.commandHolds.load()) continue;
        comm::PutGpsIntoRecord(line);
        const common::DateTimeRecord now = common::CurrentTime();
        if (now.second != lastSecond) {
            StampWithPcTime(line, now);
            ApplyRecord(line);
            lastSecond = now.second;
        }
    }
    link.pollLine.Clear();
    link.readerPaused = false;
    link.lineHeld = 0;
    SetPollIdle();
}

bool PollWorkerRunning() { return comm::PollWorker().Running(); }

bool JoinPollWorker(platform::Millis limit) { return comm::PollWorker().Join(limit); }

void ResetPolling() {
    comm::StopLinkWorkers();
    g_staleLogged = false;
    g_plan.Set({});
    g_waitingToAsk = false;
}

}  // namespace live
