#pragma once
// The data terminal's commands beyond the poll: collecting its stored hourly records (all
// stored days, the last 24 hours, the last record) with the receive worker behind the
// collection dialog, the fan, and the command words of the two terminal dialects. Every
// exchange here runs while its caller holds the terminal line (SuspendPolling ... ResumePolling,
// comm/link.h); a collection that dials a site itself runs on the line it opened.
//
// A collection with its monthly merge (CollectAllData, CollectDayData) is collect/collection.h.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/ui.h"

namespace settings {
struct SiteRecord;
}

namespace comm {

// ---- Dialects --------------------------------------------------------------------------------

// SiteSettings.oldTerminal selects the old terminal's command words.
enum class TerminalDialect { Current, Old };
TerminalDialect DialectOf(const settings::SiteRecord& site);
// The dialect of the site record in memory.
TerminalDialect CurrentDialect();

// The hours "DATA %d" asks for: SystemSettings.collectDays x 24 (a setting of 0 or less counts
// as the default 5 days).
int CollectAllHours(int collectDays);
// "DATA %d" with CollectAllHours(collectDays) / "DATA".
std::string CollectAllCommand(TerminalDialect dialect, int collectDays);
// "DATA 24" / "DAY-DATA".
std::string CollectDayCommand(TerminalDialect dialect);
// "DATA 1" / "LAST DATA".
std::string LastLineCommand(TerminalDialect dialect);
// The text that follows "DATE=": the dialog's "YYYY/MM/DD" whole / without its first two
// characters ("09/01/05").
std::string DateCommandText(TerminalDialect dialect, std::string_view dialogText);

// ---- Results ---------------------------------------------------------------------------------

// Transfer results (LinkState.receiveResult) and the collection's merge failure.
constexpr int kTransferOk = 0;
constexpr int kTransferFailed = 2;     // the fourth failed read, or a wrong end line
constexpr int kTransferCancelled = 27;

// The failed reads a transfer tolerates (the next one ends it with kTransferFailed).
constexpr int kTransferReadRetries = 3;
// A transfer that never ends (a terminal sending lines without end) is cut off after this many
// lines: over two years of hourly records.
constexpr int kTransferLineLimit = 20000;
// ReadLastLine reads over at most this many notice lines ("?...") before it gives up.
constexpr int kLastLineNoticeLimit = 8;

// The messages of the collections.
constexpr const char* kTransferFailedMessage = "通信障害  エラー";
// The error-log text of a transfer that ended with a line other than "END".
constexpr const char* kBadEndLineLog = "データ回収  終了行エラー";
// The error-log text of a transfer line skipped for its length.
constexpr const char* kBadLengthLog = "データ回収  受信文字列長エラー";

// ---- The collection dialog's session ---------------------------------------------------------

// Shared by the collection dialog (user-interface thread) and the receive worker. The worker
// stores lines, tells the progress through the bridge and ends the dialog through dialogEnd
// (platform::WorkerWindow); the dialog's Cancel goes through RequestReceiveCancel.
struct ReceiveSession : platform::WorkerWindow {
    ReceiveSession() { result = kTransferCancelled; }
    // The terminal's port of this transfer.
    std::int16_t com = -1;
    // The lines asked for (the "DATA %d" count), 0 when the command does not say.
    int expectedLines = 0;
    // Data lines stored so far.
    std::atomic<int> linesStored{0};
    // The time stamp of the line stored last (what the dialog's static 1007 shows).
    platform::Guarded<std::string> lastStamp;
    // Called on the user-interface thread after lines were stored (set and cleared there by the
    // dialog); the worker posts at most one call at a time.
    std::function<void()> progressChanged;
    std::atomic<bool> progressPending{false};
    // Which came first: the worker's end or the user's Cancel.
    enum class Outcome : int { Running, Ended, Failed, Cancelled };
    std::atomic<Outcome> outcome{Outcome::Running};
};

// The dialog's Cancel: the cancel flag, and "STOP" at once, unless the worker has already
// ended (its end then stands, a failure included). The dialog stays until the worker ends it.
// User-interface thread. True when the cancel was taken.
bool RequestReceiveCancel(ReceiveSession& session);

// The collection dialog and the date and time dialogs, built by collect_ui (InstallWindowForms)
// and reached through these forms; an empty form takes the headless course written beside it.
struct CollectForms {
    // Runs the collection dialog modally on the user-interface thread until the worker ended it.
    // Headless: the opener waits for the worker without a window (no Cancel).
    std::function<void(const std::shared_ptr<ReceiveSession>& session)> receiving;
    // The date dialog (CDateSet) starting with the text given: the text on OK, nothing for
    // Cancel. Headless: Cancel.
    std::function<std::optional<std::string>(const std::string& initial)> terminalDate;
    // The time dialog (CTimeSet), the same.
    std::function<std::optional<std::string>(const std::string& initial)> terminalTime;
};
CollectForms GetCollectForms();
void SetCollectForms(CollectForms forms);

// ---- Collections -----------------------------------------------------------------------------

// What one collection brought: the transfer's (or the merge's) result, the lines stored and the
// lines the command asked for (0 when it did not say).
struct CollectOutcome {
    int result = kTransferOk;
    int linesStored = 0;
    int linesAsked = 0;
    bool transferred = false;  // a transfer ran (not in continuous output)
};

// Runs the collection dialog with ReceiveThreadProc on a worker; returns the transfer result
// (also in LinkState.receiveResult). expectedLines only feeds the progress shown (0: unknown).
// The command that starts the transfer has been sent already.
int ReceiveData(int expectedLines = 0);
// The same, with the lines stored (the outcome's result is the transfer result).
CollectOutcome ReceiveDataCounted(int expectedLines);
// The receive worker: stores the lines of one transfer into the received lines, up to "END".
void ReceiveThreadProc(const std::shared_ptr<ReceiveSession>& session);

// After "DATA 1"/"LAST DATA" was sent: reads the one record line, keeps it as the poll line
// and stores it and "END" into the received lines. 0, or 2 when no record line came.
int ReadLastLine();

// The fan: TurnFanOn switches the fan off when it is on already (the command toggles).
void TurnFanOn();
void TurnFanOff();

// Back to the start: the receive worker joined, the forms removed, no received lines (part of
// ResetCommState).
void ResetTerminalState();

}  // namespace comm
