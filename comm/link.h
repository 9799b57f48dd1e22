#pragma once
// The link to the data terminal: connecting (modem dialogue with pulse or tone dialling, the
// direct "CONNECT" handshake, or listening to a terminal in continuous output), hanging up,
// and the flags and buffers that the link, the poll cycle, the terminal commands, the GPS
// functions and the frame share.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "comm/worker.h"
#include "platform/awaited.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/ui.h"

namespace comm {

// What a connect needs from the settings, filled in by the caller:
//   connectionType  <- SiteHeader.connectionType (1 pulse modem, 2 tone modem, 3 direct, 4 continuous)
//   telephone       <- SiteHeader.telephone (as stored, up to its NUL)
//   loggerPort      <- SystemSettings.loggerPort (0-based: the terminal is COM loggerPort + 1)
//   loggerBaudIndex <- SiteSettings.loggerBaud (index into kBaudTable)
//   gpsPort         <- SystemSettings.gpsPort (0-based: COM gpsPort + 1)
//   gpsBaudIndex    <- SystemSettings.gpsBaud
struct LinkConfig {
    int connectionType = 3;
    std::string telephone;
    int loggerPort = 0;
    int loggerBaudIndex = 2;
    int gpsPort = 1;
    int gpsBaudIndex = 2;
};

// Connection result codes.
constexpr int kConnectOk = 0;
constexpr int kConnectNoAnswer = -1;  // a line that is neither "READY" nor "???", or over 80 bytes
constexpr int kConnectNoByte = -2;    // about 2 s of silence
constexpr int kConnectCancelled = 27;
// Returned (never stored) when a connect is asked for while another connect or a disconnect runs.
constexpr int kConnectRefused = -3;

// The bounds of the link's waits, in program time. Each ends far sooner in practice: a worker
// within one read or sleep, the dialog at once, the hang-up after its own pauses.
constexpr platform::Millis kJoinLimit{30000};        // a worker of the link ending
constexpr platform::Millis kDialogShowLimit{30000};  // the connecting dialog showing
constexpr platform::Millis kLineWaitLimit{30000};    // SuspendPolling: the running poll cycle ending
constexpr platform::Millis kHangUpLimit{120000};     // the hang-up's line work (writes may time out)

// The link as the commands see it:
//   Disconnected  -> Connecting     StartCommunication (F1)
//   Connecting    -> Connected      the connect succeeded
//   Connecting    -> Disconnected   it failed or was cancelled, after its hang-up
//   Connected     -> Disconnecting  OnDisconnectCommand, StopCommunication (F4, closing)
//   Disconnecting -> Disconnected   the hang-up is over
// The enabling rules of connect, disconnect and site selection read it and their handlers check
// it again, so a command that arrives while another one runs (a key held back during a pause,
// a timer, the window being closed) does nothing. Moves are atomic, from any thread.
enum class LinkStatus : int { Disconnected, Connecting, Connected, Disconnecting };

// A text that threads hand to each other; always copied whole.
class SharedText : public platform::Guarded<std::string> {
public:
    void Clear() { Set(std::string()); }
    bool Empty() const {
        return With([](const std::string& text) { return text.empty(); });
    }
};

// The flags are the values the link's waits are made of: each change wakes them.
struct LinkState {
    platform::Awaited<std::int16_t> connected{0};
    platform::Awaited<std::int16_t> pollIdle{0};
    platform::Awaited<std::int16_t> lineHeld{0};
    // -1 after a failed opening; not reset when a port closes (a closed port fails quietly).
    platform::Awaited<std::int16_t> terminalCom{-1};
    platform::Awaited<std::int16_t> gpsCom{-1};
    SharedText pollLine;
    SharedText replyLine;
    platform::Awaited<std::int16_t> receiveResult{0};
    platform::Awaited<std::int16_t> fanOn{0};
    platform::Awaited<char> lastSecondsDigit{0};
    platform::Awaited<std::int16_t> gpsTestOn{0};
    platform::Awaited<std::int16_t> cameraGpsOn{0};
    // The connection type the open ports were opened for; HangUp ends the line by it.
    platform::Awaited<std::int16_t> connectionType{0};
    platform::Awaited<LinkStatus> status{LinkStatus::Disconnected};
    // A command holds the terminal line (between SuspendPolling and ResumePolling).
    platform::Awaited<bool> commandHolds{false};
    // The continuous-output worker has stopped reading the terminal port for that command.
    platform::Awaited<bool> readerPaused{false};
};

LinkState& Link();

LinkStatus GetLinkStatus();
// A connect or a disconnect is running.
bool LinkBusy();
// Moves the status from `from` to `to` and wakes the waits; false (nothing changes) when the
// link was not in `from`.
bool MoveLinkStatus(LinkStatus from, LinkStatus to);
// The poll cycle's worker. The poll starts its cycles on it; the link owns it, so a disconnect
// and a reset join it before the ports close.
WorkerThread& PollWorker();
// Clears pollIdle and joins every worker of the link (poll cycle, dial, continuous output,
// hang-up) within kJoinLimit each. The areas whose
// state those workers write call it first in their resets.
void StopLinkWorkers();
// Back to the start: disconnected, ports closed, flags and texts cleared, hooks removed, the
// GPS position forgotten (the link's workers are joined first). For test fixtures.
void ResetLink();

// Work of other areas that the link runs at its fixed points. Set once at start-up (false, and
// nothing changes, once the frame runs); an empty function is skipped.
struct LinkHooks {
    // The settings of the current site and the system (OnConnectCommand, reconnects).
    std::function<LinkConfig()> config;
    // Clears the ten-minute trend ring (at every connect and disconnect).
    std::function<void()> clearTrend;
    // The continuous-output worker: started after every connect that succeeded, ended by
    // clearing pollIdle, joined by StopCommunication before the ports close.
    std::function<void()> continuousOutput;
};
bool SetLinkHooks(LinkHooks hooks);
// The configuration the hooks give (defaults when none is set).
LinkConfig CurrentLinkConfig();

// Shared between the connecting dialog (user-interface thread) and the dial worker: the
// seam's record of a window that a worker ends (platform/ui.h). abandoned: the dialog ended
// without the worker (closed before it was ready, or no window system).
struct DialSession : platform::WorkerWindow {
    DialSession() { result = kConnectCancelled; }
};

// The port failures a run of connects has shown. A reconnection keeps one for all its attempts:
// a port that cannot be opened is shown by the first attempt and only logged by the later ones,
// so the connecting dialog with its Cancel comes back every second without a box in its way.
struct ConnectNotices {
    bool terminalShown = false;
    bool gpsShown = false;
};

// Connects: opens the terminal's and the GPS receiver's ports and runs the connecting dialog
// while DialThreadProc does the exchange. Returns a connection result code. A port that fails
// to open is shown in a box, unless notices says it was shown already (then ERR.LOG alone has
// it, with the port's device); without notices every failure is shown.
int ConnectTerminal(const LinkConfig& config, ConnectNotices* notices = nullptr);
// The dial worker: waits for the dialog, runs the exchange of the connection type, and ends
// the dialog with the result (through the user-interface bridge). Returns the result.
int DialThreadProc(const std::shared_ptr<DialSession>& session, const LinkConfig& config);
// The modem initialisation on the terminal port: 0, or 27 when cancelled.
int InitModem(DialSession& session, std::int16_t com);
// Connects unless connected, retries a -1 once after a hang-up, reports, and starts the
// continuous-output worker. Returns the last connection result (0 when already connected,
// kConnectRefused while another connect or a disconnect runs). A connect that got no byte from
// the terminal at all is written to the error log.
int StartCommunication(const LinkConfig& config);
// Ends the line (modem escape and hang-up, or the terminal's "+") and closes both ports, with
// the message window shown. The pauses after a command wait for the other side to act on it,
// so a command that did not go out (a dead line) is not waited for. On the user-interface thread the line work runs on a worker while
// the window keeps painting (input held); elsewhere it runs on the calling thread. A port that
// a link worker still uses (after an overrun join) stays open until that worker ends.
void HangUp();
// Stops polling, joins the poll and continuous-output workers, clears the trend ring, hangs up.
void StopCommunication();

// Takes the terminal line from the poll cycle and the continuous-output worker: 0 when it is
// held, -1 when not connected, when another command already holds it, when the poll cycle did
// not end (or the worker did not stop reading) within kLineWaitLimit (logged), or when the
// user answered the question (confirm 1) with Cancel.
int SuspendPolling(int confirm);
void ResumePolling();

// The frame's connect (F1) and disconnect (F4) commands; each does nothing unless the link is
// disconnected (connect: 0 when connected, kConnectRefused while busy) or connected (disconnect).
int OnConnectCommand();
void OnDisconnectCommand();

}  // namespace comm
