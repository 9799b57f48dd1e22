/*
 * Carries out the user's commands to the terminal: fan switching, collections, date and time,
 * measuring modes and erasing. Confirmation or dialog input comes before the exchange; the
 * exchange itself runs between SuspendPolling and ResumePolling, so polling does not mix with it
 * on the link's terminalCom. SetMeasuringModes, ClearTerminalData and the two Send functions do
 * not take the line themselves: their caller must hold it. Erasing first runs a full collection
 * and goes on only when that was stored.
 */
#include "collect/terminalcommands.h"

#include <cstring>

#include "collect/collection.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "comm/terminal.h"
#include "common/datetime.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "platform/hooks.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"

namespace collect {
namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count) {
    for (std::size_t i = at; i < at + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Checks nothing itself: the callers run Digits over the same range first.
int Number(std::string_view text, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// Runs work with the line held: SuspendPolling (with its question when confirm is 1), work,
// ResumePolling. Nothing when the line cannot be had.
template <typename Work>
void WithLine(int confirm, Work work) {
    if (comm::SuspendPolling(confirm) != 0) return;
    work();
    comm::ResumePolling();
}

// One command whose reply must be "OK" (capacity 20): 0, the read's failure, or -1.
int SendExpectingOk(std::int16_t com, const std::string& command) {
    comm::SendStringCR(com, command);
    // One byte more than the capacity passed, so a reply of 20 characters still ends in a zero for
    // strcmp.
    char reply[21] = {0};
    const int r = comm::ReadLineCR(com, reply, 20);
    if (r != 0) return r;
    comm::Link().replyLine.Set(reply);
    return std::strcmp(reply, "OK") == 0 ? 0 : -1;
}

void SendSettingText(const char* command, const std::string& text) {
    // The two sends form one line, such as "TIME=12:34:56" and CR. No reply is checked; input that
    // has already arrived is dropped.
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::SendString(com, command);
    comm::SendStringCR(com, text);
    comm::FlushInput(com);
}

// The date or time command: the dialog, then the text with the line held.
void SetTerminalText(const std::function<std::optional<std::string>(const std::string&)>& dialog,
                     const std::string& initial, void (*send)(const std::string&)) {
    // The dialog runs before the line is taken, so polling is not held up while the user types. A
    // cancelled dialog sends nothing.
    std::optional<std::string> text = platform::CallHookOr(std::optional<std::string>(), dialog, initial);
    if (!text) return;
    WithLine(0, [&] { send(*text); });
}

}  // namespace

bool IsTerminalDateText(std::string_view t) {
    if (t.size() != 10 || t[4] != '/' || t[7] != '/' || !Digits(t, 0, 4) || !Digits(t, 5, 2) || !Digits(t, 8, 2))
        return false;
    common::DateTimeRecord r;
    r.year = static_cast<std::int16_t>(Number(t, 0, 4));
    r.month = static_cast<std::int16_t>(Number(t, 5, 2));
    r.day = static_cast<std::int16_t>(Number(t, 8, 2));
    // The month is tested before GetDaysInMonth uses it. "2023/02/29" passes the digit tests but
    // fails here, as 29 is above 28.
    return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= common::GetDaysInMonth(r);
}

bool IsTerminalTimeText(std::string_view t) {
    if (t.size() != 8 || t[2] != ':' || t[5] != ':' || !Digits(t, 0, 2) || !Digits(t, 3, 2) || !Digits(t, 6, 2))
        return false;
    // "24:00:00", the form stored records use for midnight, is refused here.
    return Number(t, 0, 2) <= 23 && Number(t, 3, 2) <= 59 && Number(t, 6, 2) <= 59;
}

void OnFanOnCommand() { WithLine(1, [] { comm::TurnFanOn(); }); }
void OnFanOffCommand() { WithLine(1, [] { comm::TurnFanOff(); }); }
void OnCollectAllDataCommand() { WithLine(1, [] { CollectAllData(); }); }
void OnCollectDayDataCommand() { WithLine(1, [] { CollectDayData(); }); }

void SendTerminalDate(const std::string& dialogText) {
    SendSettingText("DATE=", comm::DateCommandText(comm::CurrentDialect(), dialogText));
}

void SendTerminalTime(const std::string& dialogText) { SendSettingText("TIME=", dialogText); }

void OnSetTerminalDateCommand() {
    SetTerminalText(comm::GetCollectForms().terminalDate, common::GetTodayString(), SendTerminalDate);
}

void OnSetTerminalTimeCommand() {
    SetTerminalText(comm::GetCollectForms().terminalTime, common::GetTimeString(), SendTerminalTime);
}

int SetMeasuringModes() {
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::FlushInput(com);
    for (int n = 1; n <= 16; ++n) {
        // Terminal numbers 1 to 16 stand for indexes 12 to 27 of the channel table: n = 1 reads
        // channels[12].
        const int mode = site->record.channels[static_cast<std::size_t>(n + 11)].measMode;
        const int r = SendExpectingOk(com, "SET=" + std::to_string(n) + "," + std::to_string(mode));
        // The first failure ends the run; modes sent before it are not taken back.
        if (r != 0) return r;
    }
    return 0;
}

void OnSetMeasurementModeCommand() {
    if (common::AskOkCancel(kAskProceed) != 0) return;
    if (comm::SuspendPolling(0) != 0) return;
    const int r = SetMeasuringModes();
    // Polling resumes before the error is shown, so the message does not hold the line.
    comm::ResumePolling();
    if (r != 0) common::err_disp(kCommandFailedMessage);
}

int ClearTerminalData() {
    // A terminal in continuous output is never collected, so nothing may be erased there.
    if (comm::Link().connectionType.load() == settings::kConnContinuous) return 1;
    const comm::CollectOutcome collected = CollectAllDataCounted();
    // This includes a failed merge: data received but not written to the month files is not
    // erased.
    if (collected.result != comm::kTransferOk) return 1;
    // "DATA %d" asks for a bounded number of records: when the terminal sent as many as asked,
    // it may hold older ones that were never collected, and they must not be erased.
    if (collected.linesAsked > 0 && collected.linesStored >= collected.linesAsked) {
        common::WriteErrorLog("データ消去  未回収データの可能性");
        common::err_disp(kEraseIncompleteMessage);
        return 1;
    }
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::FlushInput(com);
    return SendExpectingOk(com, "CLEAR");
}

void OnClearTerminalDataCommand() {
    if (common::AskOkCancel(kAskProceed) != 0) return;
    if (comm::SuspendPolling(0) != 0) return;
    const int r = ClearTerminalData();
    comm::ResumePolling();
    // A result of 1 means the erase was given up before CLEAR; failures of the collection have
    // already shown their own message.
    if (r != 0 && r != 1) common::err_disp(kCommandFailedMessage);
}

}  // namespace collect
