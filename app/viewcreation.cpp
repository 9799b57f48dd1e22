/*
 * Keeps the view's creation sequence as one table of named steps, which the wiring fills by name
 * and the view's creation then runs from front to back. Names that match no step collect in a
 * second list, which the start-up check reads after the wiring. The month-data step at the end of
 * the file takes its loader, month mode and directory from the shell hooks, falling back to the
 * store, review and settings areas.
 */
#include "app/viewcreation.h"

#include <cstdio>

#include "app/shellhooks.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "review/dataload.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/datafile.h"

namespace app {
namespace {

// An entry with {} only reserves a place, so the order is fixed here and not by the order in which
// areas register. LoadMonthDataFile has to stay behind the system settings and site steps, since
// it reads the month mode and the data directory.
std::vector<CreationStep> DefaultSteps() {
    return {
        {"SaveWorkDir", [] { common::SaveWorkDir(); }},
        {"LoadSiteList", {}},
        {"SetDefaultSiteSettings", {}},
        {"LoadSystemSettings", {}},
        {"ResetDataList", {}},
        {"LoadAutoCollection", {}},
        {"InitBlankMonthTable", {}},
        {"LoadMonitorSettings", {}},
        {"ClearTrendBuffer", {}},
        {"LoadConversionTables", {}},
        {"LoadSiteFile", {}},
        {"LoadGraphModes", {}},
        {"LoadMonthDataFile", [] { LoadStartupMonthData(); }},
        {"SleepSeconds", [] { platform::Pause(platform::Millis(1000)); }},
    };
}

// The double modulo keeps the year part within 00 to 99 even for a negative year; March 2024 gives
// "2403.DAT".
std::string MonthFileName(const common::DateTimeRecord& month, const std::string& dir) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d%02d.DAT", (month.year % 100 + 100) % 100, month.month % 100);
    return common::ProgramPath(platform::JoinPath(platform::ToForwardSlashes(dir), name));
}

// Built on the first call, so it is ready whichever caller comes first.
std::vector<CreationStep>& Steps() {
    static std::vector<CreationStep> steps = DefaultSteps();
    return steps;
}

// The names SetViewCreationStep did not find. Start-up only, like the steps.
std::vector<std::string>& UnknownSteps() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

const std::vector<CreationStep>& ViewCreationSteps() { return Steps(); }

bool SetViewCreationStep(const std::string& name, std::function<void()> run) {
    // A refusal here leaves the name unremembered, so CheckViewCreationSteps does not report it.
    if (!platform::MayChangeRegistry("view creation steps")) return false;
    for (CreationStep& s : Steps()) {
        if (s.name == name) {
            s.run = std::move(run);
            return true;
        }
    }
    UnknownSteps().push_back(name);
    return false;
}

bool CheckViewCreationSteps() {
    for (const std::string& name : UnknownSteps()) common::WriteErrorLog("ビュー作成ステップがありません: " + name);
    return UnknownSteps().empty();
}

void ResetViewCreationSteps() {
    Steps() = DefaultSteps();
    UnknownSteps().clear();
}

void RunViewCreationSteps() {
    for (const CreationStep& s : ViewCreationSteps()) platform::CallHook(s.run);
}

std::array<std::string, 2> StartupMonthFileNames(const common::DateTimeRecord& now, int monthMode,
                                                 const std::string& dataDirectory) {
    common::DateTimeRecord m = now;
    if (monthMode == 2) common::DecMonth(m);
    std::array<std::string, 2> names;
    names[0] = MonthFileName(m, dataDirectory);
    // Steps back from the month already chosen: in January 2024, mode 2 gives 2312 then 2311, any
    // other mode 2401 then 2312.
    common::DecMonth(m);
    names[1] = MonthFileName(m, dataDirectory);
    return names;
}

void LoadStartupMonthData() {
    const ShellHooks& h = Hooks();
    // The month loader fills slot 0 of the month table and the record table; a shell hook
    // (tests, another loader) takes its place when set.
    const std::function<int(const std::string&, int)> load =
        h.loadDataFile ? h.loadDataFile : [](const std::string& path, int flag) { return int{store::LoadMonthDataFile(path, flag)}; };
    const std::function<void(int)> finish = h.finishDataLoad ? h.finishDataLoad : [](int flag) { review::FinishDataLoad(flag); };
    common::DateTimeRecord now;
    common::GetNowRecord(now);
    const int mode = h.monthMode ? h.monthMode() : settings::GetSystemSettings().monthMode;
    const std::string dir =
        h.dataDirectory ? h.dataDirectory() : settings::DataDirectoryPath(settings::CurrentSite()->record);
    for (const std::string& name : StartupMonthFileNames(now, mode, dir)) {
        // 0 means loaded. The finishing step runs once, for that file; when both fail it is
        // skipped and nothing is reported here.
        if (load(name, 1) == 0) {
            finish(1);
            return;
        }
    }
}

}  // namespace app
