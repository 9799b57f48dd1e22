#pragma once
// Polling the data terminal while the link stands. Each frame tick starts one poll cycle on a
// worker: "TEST" goes out, the reply kept by the cycle before is applied, and the new reply is
// read and kept for the next tick, so a record is applied about one second after it arrived.
// A lost terminal is reconnected from the worker (the connecting dialog shows on the
// user-interface thread). A terminal in continuous output (connection type 4) is not polled:
// its worker reads the lines, adds the GPS receiver's position, stamps them with the PC clock
// and applies one record a second.
//
// The terminal line is handed over through the link's flags: a command calls SuspendPolling,
// which waits until no cycle runs and the continuous-output worker has stopped reading, and
// gives the line back with ResumePolling (comm/link.h).

#include "platform/clock.h"

namespace live {

// The error-log texts of a reply that ends the cycle with a reconnection.
constexpr const char* kPollNoReply = "通信障害(TEST受信待ち)  エラー";
constexpr const char* kPollBadStamp = "通信障害(TEST受信文字)  エラー";
constexpr const char* kPollBadLength = "通信障害(TEST受信文字列長)  エラー";
// A terminal that keeps answering with the record of one second (its clock stands): the cycle
// gives up after kSameRecordLimit and the next tick asks again. (So does a cycle that meets
// nothing but the terminal's notices, without a log entry.)
constexpr const char* kPollStaleRecord = "通信障害(TEST受信時刻)  エラー";
// The continuous-output terminal stopped sending records (or sent no record line).
constexpr const char* kContinuousLost = "通信障害(連続出力受信)  エラー";

// How long one cycle asks again for a record of a new second.
constexpr platform::Millis kSameRecordLimit{2000};
// The pause before asking again, so a terminal that answers at once is not flooded.
constexpr platform::Millis kSameRecordPause{100};

// The frame's tick: starts one poll cycle when the link stands, no cycle runs, no command holds
// the line and the connection type is not 4. Returns 0.
int StartPollThread();
// One poll cycle (the worker's procedure).
void PollThreadProc();
// pollIdle := 1 while connected (the end of a cycle).
void SetPollIdle();
// On the poll worker: hangs up and connects again once a second until it succeeds (0) or the
// connect is cancelled or a disconnect is asked for (27: disconnected, ports closed).
int Reconnect();
// The continuous-output worker (the link's continuousOutput hook): ends at once unless the
// connection type is 4, else runs until pollIdle is cleared.
void ContinuousThreadProc();

// Applies a record of missing values stamped with the PC time: the seconds in which the
// terminal sent nothing carry no values (the trend ring's gap fill then repeats them).
void ApplyMissingRecord();

// True while a poll cycle's worker runs.
bool PollWorkerRunning();
// Joins the poll worker within limit (the program's one wait); true when none is left.
bool JoinPollWorker(platform::Millis limit);

// Back to the start: the link's workers stopped, the loss notes forgotten (part of
// ResetLiveState).
void ResetPolling();

}  // namespace live
