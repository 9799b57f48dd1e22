#pragma once
// The loading sequence of the view's creation: a list of named steps run in order. The shell
// fills in the steps it owns (the program directory, the month data file, the one-second
// pause); every other step is filled in by its area with SetViewCreationStep, e.g.
//   app::SetViewCreationStep("LoadSiteList", [] { settings::LoadSiteList(); });
// A step left empty does nothing, so a missing loader or file leaves the defaults without a
// message. The steps are set before the frame runs and read-only afterwards; a name that is not
// in the list is remembered, and the start-up refuses to go on (CheckViewCreationSteps).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/datetime.h"

namespace app {

struct CreationStep {
    std::string name;
    std::function<void()> run;
};

// The steps in their order: SaveWorkDir, LoadSiteList, SetDefaultSiteSettings,
// LoadSystemSettings, ResetDataList, LoadAutoCollection, InitBlankMonthTable,
// LoadMonitorSettings, ClearTrendBuffer, LoadConversionTables, LoadSiteFile, LoadGraphModes,
// LoadMonthDataFile, SleepSeconds.
const std::vector<CreationStep>& ViewCreationSteps();
// Replaces the step of that name; false (and nothing changes) for a name not in the list, which
// is remembered, and once the frame runs.
bool SetViewCreationStep(const std::string& name, std::function<void()> run);
// The start-up's check of the wiring: writes every name that SetViewCreationStep did not find
// to the error log; false when there was one.
bool CheckViewCreationSteps();
// Back to the shell's own steps, no name remembered.
void ResetViewCreationSteps();
void RunViewCreationSteps();

// The two month data files the start-up tries, in order: the current month (month mode 2: the
// previous month), then the month before that. Named "YYMM.DAT" in the data directory.
std::array<std::string, 2> StartupMonthFileNames(const common::DateTimeRecord& now, int monthMode,
                                                 const std::string& dataDirectory);
// The shell's LoadMonthDataFile step: loads the first of the two that loads.
void LoadStartupMonthData();

}  // namespace app
