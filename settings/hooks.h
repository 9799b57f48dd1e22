#pragma once
// Calls the settings make into areas built above them (graphs, reports, the data store, the
// live values, the frame). Those areas fill the hooks in once at start-up, before the frame
// runs (a registry of platform/hooks.h); an empty hook does nothing, so the settings work on
// their own (and in their tests).

#include <functional>
#include <string>
#include <vector>

#include "platform/hooks.h"

namespace settings {

struct SettingsHooks {
    // After every successful site load: the alarm limits of the loaded site.
    std::function<void()> loadAlarmLimits;
    // The report condition-file reader: fills values with the section for siteCode (else the
    // file's defaults); false when the file cannot be read.
    std::function<bool(const std::string& fileName, const std::string& siteCode, std::vector<double>& values)>
        readConditionFile;
    // After a site was selected: reload the graph modes and unload the data file (path empty,
    // no records, no month loaded).
    std::function<void()> loadGraphModes;
    std::function<void()> unloadDataFile;
    // The start-up load of the system settings: graph period and scale set-up, then the report
    // options "printer set-up first" and "preview".
    std::function<void()> resetGraphPeriod;
    std::function<void()> setGraphScaleFromChannel;
    std::function<void()> setReportDefaults;
    // The security-released flag, set from securityOff at start-up.
    std::function<void(bool released)> setSecurityReleased;
    // Edits one live channel value under the owner's lock.
    std::function<void(int channel, const std::function<void(double& value)>& edit)> editLiveValue;
    // Screen requests of the two commands.
    std::function<void()> requestInfoBarRefresh;
    std::function<void()> requestFullRedraw;
    // Switches the view to the monitor pages (display mode and draw job 0, relayout) unless it
    // shows them already, and invalidates the whole view.
    std::function<void()> showMonitorPages;
};

// False (nothing changes) once the frame runs.
bool SetSettingsHooks(SettingsHooks hooks);
const SettingsHooks& Hooks();

// Runs a hook when it is set.
using platform::CallHook;

namespace detail {
// No hooks (part of ResetSettingsState).
void ResetSettingsHooks();
}  // namespace detail

}  // namespace settings
