/*
 * Loads data files and month files without blocking the window: RunLoad hands the reading to a
 * worker thread while the event-loop thread polls for progress and Cancel. The worker fills only
 * objects owned by the calling load function. Back on the calling thread, a cancelled load returns
 * before any store is touched; otherwise the stores are reset and the new table is moved in, even
 * after a failed read. ReadMonthDataFile shares the month reading step but fills just the caller's
 * slot, and the last two functions empty the stores.
 */
#include "store/datafile.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "common/messages.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/kpmarkers.h"
#include "store/monthtable.h"
#include "store/receivedlines.h"
#include "store/weathermarks.h"

namespace store {
namespace {

const char* const kLoadTitle = "ファイル読み取り中";

LoadProgress* g_progress = nullptr;
DataFileHooks g_hooks;
std::atomic<bool> g_running{false};
bool g_lastCancelled = false;

bool OnEventLoopThread() {
    // Without an application object this is false, so RunLoad then does the work on the calling
    // thread.
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Every load starts from an empty table, no month lines and an unfilled data list.
void ResetForLoad() {
    SetMonthLineCount(0);
    if (g_hooks.clearDataList) g_hooks.clearDataList();
}

// A month file named by the merge ("YYMM.DAT") may have come from elsewhere as "yymm.dat".
std::string FindMonthFile(const std::string& path) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is taken as the
    // file name and "." is searched.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::optional<std::string> found = platform::FindFileNoCase(folder, path.substr(slash + 1));
    // When nothing matches, the path goes back unchanged and the read that follows reports the
    // failure.
    return found ? *found : path;
}

}  // namespace

void SetLoadProgress(LoadProgress* progress) { g_progress = progress; }

void SetDataFileHooks(DataFileHooks hooks) { g_hooks = std::move(hooks); }

const DataFileHooks& GetDataFileHooks() { return g_hooks; }

bool DataLoadRunning() { return g_running.load(); }

LoadStatus RunLoad(const std::string& title, const std::function<LoadStatus(const LoadControl&)>& work) {
    std::atomic<bool> cancel{false};
    std::atomic<int> percent{0};
    // The control refers to locals of this function, which is sound because the worker is joined
    // before they go out of scope. Relaxed order is enough for the percentage, as no other data
    // depends on it.
    LoadControl control{&cancel, [&percent](int p) { percent.store(p, std::memory_order_relaxed); }};
    if (!OnEventLoopThread()) return work(control);

    // The worker's end wakes the wait below at once.
    platform::Completion done;
    LoadStatus result = LoadStatus::Failed;
    std::thread worker;
    try {
        worker = std::thread([&] {
            // The result is stored before done is set, and is read only after the join.
            result = work(control);
            done.Set();
        });
    } catch (const std::system_error&) {
        return work(control);  // no thread to be had: the load runs here, the window waits
    }
    g_running = true;
    // The local copy makes sure the window that was opened is also the one closed, even if
    // SetLoadProgress runs during the wait.
    LoadProgress* progress = g_progress;
    if (progress) progress->Open(title);
    // -1 is no percentage, so the first pass reports even 0; later passes report only changes.
    int shown = -1;
    while (!done.IsSet()) {
        platform::WaitFor(done, std::chrono::milliseconds(50));
        if (!progress) continue;
        if (const int p = percent.load(std::memory_order_relaxed); p != shown) progress->SetPercent(shown = p);
        // This only raises a flag. The loop goes on until the work ends by itself, so work has to
        // check the flag to stop early.
        if (progress->Cancelled()) cancel = true;
    }
    worker.join();
    if (progress) {
        // Catches a Cancel pressed after the last poll, for instance during the final 50 ms wait.
        if (progress->Cancelled()) cancel = true;
        progress->Close();
    }
    g_running = false;
    // Cancel outranks the result: a load that finished as Loaded is still reported Cancelled and
    // its data dropped.
    return cancel.load() ? LoadStatus::Cancelled : result;
}

bool LastLoadCancelled() { return g_lastCancelled; }

short LoadDataFile(const std::string& path, int /*flag*/) {
    g_lastCancelled = false;
    if (DataLoadRunning()) return -1;
    // Holding the snapshot keeps this record alive and unchanged for the worker, even if a new one
    // is published meanwhile.
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    RecordTable table;
    const LoadStatus status =
        RunLoad(kLoadTitle, [&](const LoadControl& c) { return LoadRecordFile(path, site->record, table, c); });
    if (status == LoadStatus::Cancelled) {
        g_lastCancelled = true;
        return -1;
    }
    ResetForLoad();
    InstallRecordTable(std::move(table));
    return status == LoadStatus::Loaded ? 0 : -1;
}

namespace {

// The hourly lines of a month file into slot (and table when given), with the site's rule for
// small snow depths. read tells whether the file could be read at all.
LoadStatus ReadMonthInto(const std::string& path, const settings::SiteState& site, MonthSlot& slot, RecordTable* table,
                         const LoadControl& c, MonthFillResult& fill, bool& read) {
    std::string text;
    read = false;
    if (!platform::ReadWholeFile(path, text)) return LoadStatus::Failed;
    read = true;
    fill = FillMonthSlot(text, site.record, slot, table, c);
    if (fill.cancelled) return LoadStatus::Cancelled;
    ZeroSmallSnowInSlot(slot, settings::SnowChannel(), site.record.settings.keepSmallSnow);
    // One refused line fails the whole month: 700 stored lines and one refused give Failed, as
    // does a file with no stored line.
    return !fill.refused && fill.stored > 0 ? LoadStatus::Loaded : LoadStatus::Failed;
}

}  // namespace

short ReadMonthDataFile(const std::string& path, MonthSlot& month, int* channels) {
    // Blanked first so that hours without a line read as missing and absent, not as leftovers of
    // the caller's previous month.
    month.values.fill(static_cast<float>(kMissing));
    month.presence.fill(kHourAbsent);
    MonthFillResult fill;
    bool read = false;
    const LoadStatus status =
        ReadMonthInto(FindMonthFile(path), *settings::CurrentSite(), month, nullptr, LoadControl{}, fill, read);
    if (channels) *channels = fill.channels;
    return status == LoadStatus::Loaded ? 0 : -1;
}

short LoadMonthDataFile(const std::string& requested, int /*flag*/) {
    g_lastCancelled = false;
    if (DataLoadRunning()) return -1;
    const std::string path = FindMonthFile(requested);
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();

    // The worker fills this private slot, so slot 0 keeps its old hours until the load has ended
    // uncancelled.
    auto slot = std::make_unique<MonthSlot>();
    RecordTable table;
    MonthFillResult fill;
    bool read = false;
    const LoadStatus status = RunLoad(
        kLoadTitle, [&](const LoadControl& c) { return ReadMonthInto(path, *site, *slot, &table, c, fill, read); });
    if (status == LoadStatus::Cancelled) {
        g_lastCancelled = true;
        return -1;
    }
    ResetForLoad();
    // A file that could not be read leaves slot 0 as it was; its line count is 0 all the same.
    if (read) InstallMonthSlot(0, *slot);
    SelectCurrentMonthSlot();
    if (status == LoadStatus::Loaded) {
        // The path has to be set before the table is moved away below; after a failure it stays
        // unset and the line count stays 0.
        table.path = path;
        SetMonthLineCount(fill.stored);
    }
    InstallRecordTable(std::move(table));
    InstallMonthTableAccess();
    return status == LoadStatus::Loaded ? 0 : -1;
}

void UnloadDataFile() {
    InstallRecordTable(RecordTable{});
    SetMonthLineCount(0);
}

void ResetDataStores() {
    InstallRecordTable(RecordTable{});
    ResetMonthTable();
    ResetReceivedLines();
    ResetKpLandmarks();
    ResetWeatherMarks();
    g_hooks = {};
    g_progress = nullptr;
    g_lastCancelled = false;
    common::SetMonthTableAccess({});
}

}  // namespace store
