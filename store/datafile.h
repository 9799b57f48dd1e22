#pragma once
// Loading data files into the stores: a data file into the record table, a month data file
// "YYMM.DAT" into the record table and slot 0 of the hourly month table. A load runs off the
// user-interface thread while that thread keeps painting (through the pause function of the
// user-interface seams); the stores in use are replaced only when the load ends, so a
// cancelled load leaves everything as it was.

#include <functional>
#include <string>

#include "store/recordtable.h"

namespace store {

// The progress window of a load. The application installs its progress dialog here; a load
// without one shows only what its caller shows (the message window) and cannot be cancelled.
// Open comes at the start of every load that runs off the user-interface thread, so the
// window should show itself only once a load lasts (as a minimum duration does). All calls
// come on the user-interface thread.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    virtual void Open(const std::string& title) = 0;
    virtual void SetPercent(int percent) = 0;
    // True once the user asked to stop.
    virtual bool Cancelled() = 0;
    virtual void Close() = 0;
};
void SetLoadProgress(LoadProgress* progress);  // nullptr: none

// What the areas above the stores do when a data file is loaded; each may be empty.
struct DataFileHooks {
    // A load starts afresh: the data list is no longer filled.
    std::function<void()> clearDataList;
};
void SetDataFileHooks(DataFileHooks hooks);
const DataFileHooks& GetDataFileHooks();

// Runs work off the user-interface thread and waits for it there with the window painting,
// the progress window told the percentage and Cancel passed on through the control; on any
// other thread, or without an event loop, work runs at once. A Cancel pressed while the
// work finished still counts: the result is Cancelled.
LoadStatus RunLoad(const std::string& title, const std::function<LoadStatus(const LoadControl&)>& work);

// True while a load runs: the commands that start one stay disabled, and a second load is
// refused.
bool DataLoadRunning();

// Loads a data file into the record table. The table, the path, the month table's line count
// and the data list are reset first; the path is set when the file passed. flag has no effect.
// Loaded: 0; failed: -1 with what was read left in the table; Cancelled: -1 with the previous
// table, path and line count in place (LastLoadCancelled() tells).
short LoadDataFile(const std::string& path, int flag);
bool LastLoadCancelled();

// Loads a month data file "YYMM.DAT": every hourly line (day 1..31, hour 1..24) into slot 0 of
// the month table (presence flags tell which hours had a line, small snow depths made 0 as
// the site says) and into the record table. 0 when the file was read up to its end or "END"
// with at least one line and no refused line: the path names the file, the line count is
// the number of lines and slot 0 is selected. -1 otherwise, with the line count 0 and no path
// (what was read stays in the stores); a cancelled load leaves the stores as they were.
short LoadMonthDataFile(const std::string& path, int flag);

struct MonthSlot;
// Reads a month data file as LoadMonthDataFile does (found without regard to case, the same
// test of its lines, small snow depths made 0), into month only (blank first): no store in use changes, so
// a report can read other months beside the loaded one. 0 or -1 as LoadMonthDataFile;
// channels (when given) gets the data channel count of its lines, 0 when it has none.
short ReadMonthDataFile(const std::string& path, MonthSlot& month, int* channels = nullptr);

// The site selection empties the data stores: no path, no records, no month lines.
void UnloadDataFile();

// Back to the start: every data store empty (the weather marks too), no hooks, no progress window.
void ResetDataStores();

}  // namespace store
