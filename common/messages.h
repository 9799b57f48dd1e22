#pragma once
// Reporting and asking: err_disp (box plus log entry), the modeless message window shown while
// a long step runs, the OK/Cancel question, the numbered list choice and the month-data gate.
// The windows are the seam's forms (platform::UiForms), which common_ui fills in
// (messages_ui.h); without them nothing shows and the list choice is cancelled.

#include <functional>
#include <string>
#include <vector>

namespace common {

// Logs "D]" + message and shows the message in an OK box. A call made while its own box is
// open (a timer running inside the box's modal loop) only logs. From a worker thread the entry
// is written at once and the box is shown later on the user-interface thread; the worker does
// not wait for it.
void err_disp(const std::string& message);

// Opens the message window with text (at most 60 characters shown) and lets it paint for
// 500 ms; a second open only logs.
void g_disp_open(const std::string& text);
// Closes the message window; without an open window it only logs.
void g_disp_close();
bool g_disp_is_open();
// The text of the open message window (empty when closed).
std::string g_disp_text();

// 0 for OK, -1 for Cancel or Esc.
int AskOkCancel(const std::string& question);

// Runs the numbered list choice; returns the chosen item's 1-based number, 0 when cancelled
// or when no line is selected.
int SelectFromMenuDialog(const std::vector<std::string>& items, int defaultItem);

// Creates the invisible dummy dialog and destroys it at once, so the frame repaints before the
// next dialog or page change.
void RefreshWithDummyDialog();

// The month table as the month-data gate sees it; the data store fills this in at start-up
// (false, and nothing changes, once the frame runs).
struct MonthTableAccess {
    std::function<long()> lineCount;
    std::function<void()> selectCurrentMonth;
};
bool SetMonthTableAccess(MonthTableAccess access);
// 0 when month data is loaded (and slot 0 selected); else err_disp and -1.
int CheckMonthDataLoaded();

namespace detail {
// No month table (part of ResetCommonState).
void ResetMonthTableAccess();
}  // namespace detail

}  // namespace common
