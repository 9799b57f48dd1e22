#include "app/commandrules.h"

#include <map>

#include "app/commandids.h"
#include "app/shellhooks.h"
#include "common/displaystate.h"
#include "platform/hooks.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/recordtable.h"

namespace app {
namespace {

using C = CommandConditions;
using comm::LinkStatus;

// The link's status, not its flags: a connect or disconnect that is still running enables
// neither the commands of a standing link nor those of no link.
bool Connected(const C& c) { return c.link == LinkStatus::Connected; }
bool NotConnected(const C& c) { return c.link == LinkStatus::Disconnected; }

struct Rule {
    const char* gate;  // the SecurityFlags member that locks it, or null
    bool (*own)(const C&);
};

bool Always(const C&) { return true; }
bool NoPlayback(const C& c) { return !c.playback; }
bool ConnectedOnly(const C& c) { return Connected(c); }
bool Paused(const C& c) { return c.paused; }
bool SecurityCommand(const C& c) { return !c.securityOff && c.released; }

const std::map<int, Rule>& Rules() {
    static const std::map<int, Rule> rules = {
        // The frame.
        {kCmdToggleKpDirection, {nullptr, [](const C& c) { return c.kpDirectionWired && !c.recording && !c.playback; }}},
        {kCmdShowMonitor, {"screenSwitch", Always}},
        {kCmdUnused, {nullptr, Always}},
        {kCmdConnect, {"connect", [](const C& c) { return NotConnected(c) && !c.playback; }}},
        {kCmdDisconnect, {"connect", ConnectedOnly}},
        {kCmdFanOn, {"fanControl", [](const C& c) { return !c.fanOn && Connected(c); }}},
        {kCmdFanOff, {"fanControl", [](const C& c) { return c.fanOn; }}},
        {kCmdCollectAllData, {"collectData", ConnectedOnly}},
        {kCmdCollectDayData, {"collectData", [](const C& c) { return !c.extendedRefused && Connected(c); }}},
        // Saving needs the terminal's records: only while a link stands.
        {kCmdStartRecording,
         {"secondRecording", [](const C& c) { return !c.recording && c.pollIdle && Connected(c); }}},
        {kCmdStopRecording, {"secondRecording", [](const C& c) { return c.recording; }}},
        {kCmdSetTerminalDate, {"maintenance", ConnectedOnly}},
        {kCmdSetTerminalTime, {"maintenance", ConnectedOnly}},
        {kCmdShowDataList, {"dataDisplay", NoPlayback}},
        {kCmdNextPage, {nullptr, NoPlayback}},
        {kCmdPrevPage, {nullptr, NoPlayback}},
        {kCmdStartAutoCollection, {"autoStartStop", [](const C& c) { return !c.autoMode; }}},
        {kCmdStopAutoCollection, {"autoStartStop", [](const C& c) { return c.autoMode; }}},
        {kCmdUnlockSecurity, {nullptr, [](const C& c) { return !c.released && !c.securityOff; }}},
        {kCmdChangePassword, {nullptr, SecurityCommand}},
        {kCmdSecuritySettings, {nullptr, SecurityCommand}},
        {kCmdSetMeasurementMode, {"maintenance", ConnectedOnly}},
        {kCmdClearTerminalData, {"maintenance", ConnectedOnly}},
        {kCmdGpsSimulator, {nullptr, Always}},
        {kCmdShowCamera, {"screenSwitch", Always}},
        {kCmdDvRecord, {nullptr, [](const C& c) { return c.playMarker == 4904; }}},
        {kCmdDvRecordPause, {nullptr, [](const C& c) { return c.playMarker == 4302; }}},
        {kCmdSetKp, {nullptr, NoPlayback}},
        // The correction reloads the data file: not while a load runs.
        {kCmdEditKpCorrection, {nullptr, [](const C& c) { return c.dataFile && !c.dataLoadRunning; }}},
        {kCmdConvertKpFile, {nullptr, Always}},
        {kCmdSelectKpFile, {nullptr, NoPlayback}},
        {kCmdShowKpData, {nullptr, NoPlayback}},
        {kCmdStartDvPlayback, {nullptr, [](const C& c) { return NotConnected(c) && !c.playback; }}},
        {kCmdStopDvPlayback, {nullptr, Always}},
        {kCmdDvStepBack, {nullptr, Paused}},
        {kCmdDvPause, {nullptr, Always}},
        {kCmdDvPlay, {nullptr, Always}},
        {kCmdDvStop, {nullptr, Always}},
        {kCmdDvStepForward, {nullptr, Paused}},
        {kCmdPrintStillPicture, {nullptr, Paused}},
        {kCmdSaveStillPicture, {nullptr, Paused}},
        {kCmdAdjustVisibility, {nullptr, [](const C& c) { return !c.recording && Connected(c); }}},
        // It opens a data file first: not while a load runs.
        {kCmdCorrectHeading, {nullptr, [](const C& c) { return !c.dataLoadRunning; }}},
        {kCmdViewListBar, {nullptr, Always}},
        {kCmdViewInfoBar, {nullptr, Always}},
        // The view.
        {kCmdSiteSelect, {"siteSelect", [](const C& c) { return NotConnected(c) && !c.playback; }}},
        {kCmdSiteSettings, {"siteSettings", [](const C& c) { return NotConnected(c) && !c.playback; }}},
        {kCmdGraphDailyMean, {"sixMonthGraph", Always}},
        {kCmdGraphThreeElements, {"graphDisplay", Always}},
        {kCmdGraphZoom, {"graphDisplay", Always}},
        // The marks belong to the loaded file: not while a load replaces it.
        {kCmdWeatherMarks, {"weatherMarks", [](const C& c) { return !c.dataLoadRunning; }}},
        // The reports read the loaded month and its path: not while a load replaces them.
        {kCmdMonthlyReport, {"monthlyReport", [](const C& c) { return !c.dataLoadRunning; }}},
        {kCmdAnnualReport, {"annualReport", [](const C& c) { return !c.dataLoadRunning; }}},
        {kCmdDailyReport, {"dailyReport", [](const C& c) { return !c.dataLoadRunning; }}},
        {kCmdAutoCollectionStatus, {"autoStatus", Always}},
        {kCmdSystemSettings, {"systemSettings", Always}},
        {kCmdPrintSiteSettings, {"sitePrint", Always}},
        {kCmdGraphDailyConversion, {"sixMonthGraph", Always}},
        {kCmdGraphKpFile, {nullptr, NoPlayback}},
        {kCmdGraphKpAxis, {"graphDisplay", Always}},
        {kCmdRenameDataFile, {nullptr, Always}},
        {kCmdFileOpen, {nullptr, [](const C& c) { return !c.playback && !c.dataLoadRunning; }}},
        {kCmdFilePrint, {nullptr, Always}},
        {kCmdFilePrintPreview, {nullptr, Always}},
        // The application.
        {kCmdFilePrintSetup, {nullptr, Always}},
        {kCmdAppAbout, {nullptr, [](const C& c) { return c.released; }}},
        {kCmdAppExit, {nullptr, Always}},
    };
    return rules;
}

}  // namespace

CommandConditions CurrentConditions() {
    const ShellHooks& h = Hooks();
    CommandConditions c;
    c.flags = settings::Security();
    c.released = platform::CallHookOr(settings::SecurityReleased(), h.securityReleased);
    c.securityOff = settings::GetSystemSettings().securityOff != 0;
    const comm::LinkState& link = comm::Link();
    c.link = comm::GetLinkStatus();
    c.pollIdle = link.pollIdle.load() == 1;
    c.fanOn = link.fanOn.load() == 1;
    c.playback = platform::CallHookOr(false, h.playbackActive);
    c.paused = platform::CallHookOr(false, h.playbackPaused);
    c.playMarker = platform::CallHookOr(0, h.playMarker);
    c.recording = platform::CallHookOr(false, h.recording);
    c.autoMode = platform::CallHookOr(false, h.autoCollectionOn);
    const common::DisplayState& d = common::Display();
    c.displayMode = d.displayMode.load();
    c.drawJob = d.drawJob.load();
    c.dataFile = !store::CurrentDataFilePath().empty();
    c.dataLoadRunning = store::DataLoadRunning();
    c.extendedRefused = settings::HasExtendedChannels(-32767) == -1;
    c.kpDirectionWired = h.kpDirection && h.setKpDirection;
    return c;
}

bool HasCommandRule(int id) { return Rules().count(id) != 0; }

bool CommandAllowed(int id, const CommandConditions& c) {
    auto it = Rules().find(id);
    if (it == Rules().end()) return true;
    const Rule& r = it->second;
    if (r.gate) {
        std::int32_t settings::SecurityFlags::*field = settings::SecurityFlagField(r.gate);
        if (field && c.flags.*field != 0 && !c.released) return false;
    }
    return r.own(c);
}

std::vector<int> RuledCommandIds() {
    std::vector<int> ids;
    for (const auto& [id, r] : Rules()) ids.push_back(id);
    return ids;
}

const char* CommandGate(int id) {
    auto it = Rules().find(id);
    return it == Rules().end() ? nullptr : it->second.gate;
}

}  // namespace app
