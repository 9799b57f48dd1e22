#pragma once
// The per-second recording: the line writer that ApplyRecord feeds, the recording, daily and
// KP marker files, the gap filling after the stop, the KP marks and the visibility offset of
// "visoff.dat".
//
// One lock covers RecordingState and its open file. The acquisition worker takes it for every
// offered line; the user-interface thread for every start, stop and KP mark. Nothing done
// under it waits for the user-interface thread: messages, the camera's play state and the
// stop of the video run after it is released.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.h"

namespace recording {

// The camera's play markers that the writer reads and sets.
constexpr int kEdModeRecord = 4302;
constexpr int kEdModeRecordFreeze = 4904;

// What the writer needs of the camera; filled in by the camera area at start-up. An empty
// function is skipped (no camera: marker 0).
struct RecordingCameraHooks {
    // CameraState.playMarker.
    std::function<int()> playMarker;
    // Starts (kEdModeRecord) or pauses the video recording; called on the worker that offered
    // the line, outside the recording lock.
    std::function<void(int mode)> setPlayState;
    // Ends the video recording; always called on the user-interface thread (a worker's call is
    // posted there).
    std::function<void()> stopCameraRecording;
};
// False (nothing changes) once the frame runs.
bool SetRecordingCameraHooks(RecordingCameraHooks hooks);

// The messages of the recording (err_disp).
constexpr const char* kMsgBadSaveInterval = " 保存間隔設定が無効 ";
constexpr const char* kMsgRecordingOpen = " 瞬時データファイル  オープンエラー ";
constexpr const char* kMsgLineLimit = " 瞬時データファイル  最大数取得(32000) ";
constexpr const char* kMsgKpOpen = "データファイル  オープンエラー";
// Beyond those: a line could not be written whole (a full disk) and the recording has ended;
// the lost seconds of a stopped recording could not be filled in.
constexpr const char* kMsgRecordingWrite = " 瞬時データファイル  書込みエラー ";
constexpr const char* kMsgGapFill = " 瞬時データファイル  補間エラー ";

// The recording data file holds at most kLineLimit - 1 lines; the gap filling adds at most
// kLineLimit lines, so one line with a wrong date cannot fill the disk.
constexpr int kLineLimit = 32000;
constexpr const char* kVisibilityOffsetFile = "visoff.dat";

// SiteSettings.saveInterval 1..14 -> seconds; 0 for any other index (0 monitor only, 15 off).
int SaveIntervalSeconds(int index);

struct RecordingState {
    std::int16_t interval = 0;  // seconds
    std::int16_t active = 0;
    int linesLeft = 0;
    // Data directory + yymmddhhmmss + ".DAT", ".KP", ".wmv".
    std::string dataPath;
    std::string kpPath;
    std::string videoPath;
    // "yyyy/mm/dd hh:mm" of the line offered before the current one: a minute's first line is
    // due for the long intervals when its minute differs.
    std::string lastMinute;
    // Between the start and the camera's answer (SecondRecordingVideoSettled): no line is
    // written yet, so the first line and the video's first second coincide.
    bool awaitingVideo = false;
};

// A copy of the state (any thread).
RecordingState GetRecordingState();
bool IsRecording();

// At every connect: not recording, the fan-on flag 0, the visibility offset from "visoff.dat".
void InitSecondRecording();

enum class StartResult { Started, Stopped, Failed };
// The start of a recording (a running one is stopped instead); it first removes the
// temporaries that killed saves and older versions' gap fills left in the data folder. The
// names come from the
// frame's clock (common::CurrentTime); a second whose ".DAT", ".KP" or ".wmv" exists already
// is passed over for the next free one, so no earlier recording is deleted or appended to.
StartResult StartSecondRecording();
// The camera has answered the start (its recording graph is built, or it failed and said so):
// the lines are written from the next one on. Also harmless when not recording.
void SecondRecordingVideoSettled();

// The writer of ApplyRecord (the record's line, four-digit year, ending in "\n"). A line that
// cannot be written whole (a full disk) is taken back, so every file ends at its last whole
// line, and ends the recording with kMsgRecordingWrite.
void WriteSecondLine(const std::string& line);

enum class StopVideo { Yes, AlreadyStopped };
// Closing KP mark, close, gap filling (a fill that fails is shown, kMsgGapFill). Every end of a
// running recording also ends the video, except where the caller has just stopped it (the
// stop-saving command).
void StopSecondRecording(StopVideo video = StopVideo::Yes);

// A KP mark at the last record's time (the KP-set command; no mark when not recording).
void WriteKpLine(double kp);

// Makes the recording data file one line a second: every missing second gets the values of
// the line before it, from the first line on. A line with the same or an earlier time is
// copied as it is; lines whose time cannot be read too. At most kLineLimit gap lines are
// added. The file is replaced whole (platform::WriteWholeFile: nothing half written, no
// temporary left by a kill); it stays as it was when it has fewer than two lines, when the time
// of its first or second line cannot be read, and on any failure. 0 (filled or left as it
// was), -1 on a failure.
int FillSecondGaps(const std::string& path, int* added = nullptr);
// The same on the text of a file (CR LF lines); nothing when the file stays as it was.
std::optional<std::string> FillSecondGapsText(std::string_view text, int* added = nullptr);

// --- the file formats -------------------------------------------------------------------------

// Data directory + "%02d%02d%02d%02d%02d%02d" of a time (year modulo 100).
std::string RecordingBaseName(const std::string& dataDirectory, const common::DateTimeRecord& t);
// "YYMMDD.DAT" of a line's date (characters 2..3, 5..6, 8..9); nothing unless all are digits.
std::optional<std::string> DailyDataFileName(std::string_view line);
// Line 1 of the KP marker file, CP932 with CR LF: the 19-byte label, the offset in mV as
// "%8.0lf", and ",LP" when the marker is on.
std::string KpHeaderLine(double visibilityOffset, bool lpMark);
// A KP mark, CR LF: the first 19 characters of the time text, ", ", "%8.3lf" of the KP.
std::string KpMarkLine(std::string_view timeText, double kp);

// Which file a line goes to at an interval, given the minute of the line before it.
enum class LineTarget { None, RecordingFile, DailyFile };
LineTarget ChooseLineTarget(int interval, std::string_view line, std::string_view lastMinute);

// --- KP proposal and visibility offset ---------------------------------------------------------

// The KP dialog's whole-kilometre proposal: the KP truncated toward zero, one more when the
// direction is increasing (not 1) and the KP is 0 or more, one less when it is decreasing (1)
// and the KP is below 0.
double ProposeKp(double kp, int kpDirection);

// "visoff.dat" of the program directory: 0 when it is missing or short, or holds a number
// outside the offset range (logged).
double ReadVisibilityOffset();
// 0, or -1 when the file could not be written.
int WriteVisibilityOffset(double offset);

// Back to the start: not recording (an open file is closed), no camera hooks.
void ResetRecording();

}  // namespace recording
