#include "app/viewcreation.h"

#include <cstdio>

#include "app/shellhooks.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace app {
namespace {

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

std::string MonthFileName(const common::DateTimeRecord& month, const std::string& dir) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d%02d.DAT", (month.year % 100 + 100) % 100, month.month % 100);
    return common::ProgramPath(platform::JoinPath(platform::ToForwardSlashes(dir), name));
}

}  // namespace

std::vector<CreationStep>& ViewCreationSteps() {
    static std::vector<CreationStep> steps = DefaultSteps();
    return steps;
}

bool SetViewCreationStep(const std::string& name, std::function<void()> run) {
    for (CreationStep& s : ViewCreationSteps()) {
        if (s.name == name) {
            s.run = std::move(run);
            return true;
        }
    }
    return false;
}

void ResetViewCreationSteps() { ViewCreationSteps() = DefaultSteps(); }

void RunViewCreationSteps() {
    for (const CreationStep& s : ViewCreationSteps())
        if (s.run) s.run();
}

std::array<std::string, 2> StartupMonthFileNames(const common::DateTimeRecord& now, int monthMode,
                                                 const std::string& dataDirectory) {
    common::DateTimeRecord m = now;
    if (monthMode == 2) common::DecMonth(m);
    std::array<std::string, 2> names;
    names[0] = MonthFileName(m, dataDirectory);
    common::DecMonth(m);
    names[1] = MonthFileName(m, dataDirectory);
    return names;
}

void LoadStartupMonthData() {
    ShellHooks& h = Hooks();
    if (!h.loadDataFile) return;
    common::DateTimeRecord now;
    common::GetNowRecord(now);
    const int mode = h.monthMode ? h.monthMode() : 1;
    const std::string dir = h.dataDirectory ? h.dataDirectory() : std::string();
    for (const std::string& name : StartupMonthFileNames(now, mode, dir)) {
        if (h.loadDataFile(name, 1) == 0) {
            if (h.finishDataLoad) h.finishDataLoad(1);
            return;
        }
    }
}

}  // namespace app
