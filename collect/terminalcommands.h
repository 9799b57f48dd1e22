#pragma once
// The frame's terminal commands: fan on and off, collecting all data or the last day, setting
// the terminal's date and time, its measuring modes, and erasing its data. Each takes the
// terminal line from the poll cycle (SuspendPolling) and gives it back (ResumePolling); a
// command that finds no link, or whose question the user cancels, does nothing. User-interface
// thread.

#include <string>
#include <string_view>

namespace collect {

constexpr const char* kAskProceed = "  よろしいですか ？ ";
constexpr const char* kCommandFailedMessage = "コマンドを実行できません。";
// The erase refused because the collection before it may not have fetched every stored record.
constexpr const char* kEraseIncompleteMessage =
    "データターミナルに回収していないデータが残っている可能性があるため、消去しません。\r\n"
    "システム設定の回収日数を増やしてから実行してください。";
// The date and time dialogs refuse other texts with these.
constexpr const char* kBadDateMessage = "日付を YYYY/MM/DD の形で入力してください。";
constexpr const char* kBadTimeMessage = "時間を hh:mm:ss の形で入力してください。";

// "YYYY/MM/DD" of a real date (the terminal's calendar); "hh:mm:ss" of 00:00:00 .. 23:59:59.
bool IsTerminalDateText(std::string_view text);
bool IsTerminalTimeText(std::string_view text);

void OnFanOnCommand();
void OnFanOffCommand();
void OnCollectAllDataCommand();
void OnCollectDayDataCommand();
void OnSetTerminalDateCommand();
void OnSetTerminalTimeCommand();
void OnSetMeasurementModeCommand();
void OnClearTerminalDataCommand();

// The procedures behind them, with the line already held: 0, or -1 after a failed or refused
// reply (the caller shows kCommandFailedMessage).
int SetMeasuringModes();
// 0 after "CLEAR" was answered "OK"; 1 when nothing was erased and the collection before it
// already reported why (failed, cancelled, continuous output, possibly incomplete); -1 (or a
// read result) when "CLEAR" was not answered "OK".
int ClearTerminalData();
// "DATE=" and the text (cut for the old dialect), "TIME=" and the text; no reply is read.
void SendTerminalDate(const std::string& dialogText);
void SendTerminalTime(const std::string& dialogText);

}  // namespace collect
