// The collections of schedule entries on the user's request.

#include <memory>
#include <string>

#include "collect/autocollect.h"
#include "collect/monthmerge.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "comm/terminal.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "live/recordapply.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"
#include "store/dataline.h"
#include "store/liverecord.h"

namespace collect {
namespace {

constexpr const char* kAutoModeOn = "自動回収が起動されています。";
constexpr const char* kOtherSiteConnected = "すでにデータターミナルと接続されています。";

ScheduleEntry& EntryOf(int row) { return Schedule().entries[static_cast<std::size_t>(row)]; }

// Sends the command of kind on com in the dialect of the site record in memory and receives
// what it brings: the transfer result. Kind 1 reads one line, every other kind a transfer.
int Receive(std::int16_t kind, std::int16_t com) {
    const comm::TerminalDialect dialect = comm::CurrentDialect();
    const int days = settings::GetSystemSettings().collectDays;
    if (kind == kKindLastData) {
        comm::SendStringCR(com, comm::LastLineCommand(dialect));
        return comm::ReadLastLine();
    }
    // An old terminal with channels 13 to 28 has no day data: all data instead.
    const bool all = kind == kKindAllData || settings::HasExtendedChannels(-32767) == -1;
    if (all) {
        comm::SendStringCR(com, comm::CollectAllCommand(dialect, days));
        return comm::ReceiveData(dialect == comm::TerminalDialect::Current ? comm::CollectAllHours(days) : 0);
    }
    comm::SendStringCR(com, comm::CollectDayCommand(dialect));
    return comm::ReceiveData(dialect == comm::TerminalDialect::Current ? 24 : 0);
}

// The line the collection read becomes the live values of the site in memory (no trend
// column, no per-second line: it is no poll).
void MakeLineLive(const std::string& received) {
    std::string line = received;
    common::NormalizeMidnightTime(line);
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    const store::ParsedRecord parsed = store::ParseRecord(line, store::DetectChannelCount(line), true, site->record);
    if (!parsed.ok) return;
    store::SetLiveValues(live::ApplyConversions(parsed.values, site->record));
    settings::ZeroSmallSnowDepth();
    if (common::StepToMonitorValues()) common::RaiseRequest(common::Display().redrawRequest);
}

// After a transfer that did not end with its "END" line the terminal may still be sending:
// stopped and dropped, so that nothing of it reaches the next poll as a live record.
void StopAndDrop(std::int16_t com) {
    comm::SendStringCR(com, "STOP");
    comm::SleepSeconds(1);
    comm::FlushInput(com);
}

// The site that was current before a collection switched away from it.
struct SavedSite {
    int index = 0;
    std::shared_ptr<const settings::SiteState> state;
};
SavedSite KeepSite() { return {settings::Sites().currentSite, settings::CurrentSite()}; }

// Makes the saved site current again and reloads its file; a site without a readable file
// gets its record as it was, not the defaults or the collected site's.
void RestoreSite(const SavedSite& saved) {
    settings::Sites().currentSite = static_cast<std::int16_t>(saved.index);
    if (settings::LoadSiteFile() == 0) return;
    settings::PublishSite(saved.state->record, saved.state->roles);
    settings::LoadSnowChannel();
    platform::CallHook(settings::Hooks().loadAlarmLimits);
}

// Makes site current and loads its file: false (the saved site current again) when it cannot
// be loaded.
bool MakeSiteCurrent(int site, const SavedSite& saved) {
    if (site < 0 || site >= settings::kSites) return false;
    settings::Sites().currentSite = static_cast<std::int16_t>(site);
    if (settings::LoadSiteFile() == 0) return true;
    RestoreSite(saved);
    return false;
}

}  // namespace

void CollectEntryOnRequest(int row) {
    if (AutoCollectionOn()) {
        CollectionBeep();
        common::err_disp(kAutoModeOn);
        return;
    }
    if (row < 0 || row >= kScheduleEntries) return;
    const ScheduleEntry& e = EntryOf(row);
    std::int16_t kind = kKindAllData;
    if (settings::HasExtendedChannels(e.site) != -1) {
        const int choice = common::SelectFromMenuDialog({" 一括回収 ", " 24ｈ回収 "}, 1);
        if (choice == 0) return;
        kind = choice == 1 ? kKindAllData : kKindManualDay;
    } else if (common::AskOkCancel("  よろしいですか ？？  ") != 0) {
        return;
    }
    if (comm::Link().connected.load() == 1 && settings::Sites().currentSite != e.site) {
        CollectionBeep();
        common::err_disp(kOtherSiteConnected);
        return;
    }
    // Chosen only now: a refusal or a cancel leaves the next due collection as it was.
    AutoState().nextEntry = static_cast<std::int16_t>(row);
    AutoState().nextKind = kind;
    if (comm::Link().connected.load() == 1)
        CollectNow();
    else
        AutoCollectSite();
}

int CollectNow() {
    // Another command that holds the line keeps it: nothing is sent over its exchange.
    if (comm::SuspendPolling(0) != 0) {
        RecordCollectionResult(kResultLineBusy);
        return kResultLineBusy;
    }
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::FlushInput(com);
    int r = Receive(AutoState().nextKind, com);
    if (r != kResultOk)
        StopAndDrop(com);
    else
        r = StoreReceivedData();
    comm::SendStringCR(com, "CONNECT");
    comm::SleepSeconds(2);
    comm::FlushInput(com);
    RecordCollectionResult(r);
    comm::ResumePolling();
    return r;
}

int AutoCollectSite() {
    const SavedSite former = KeepSite();
    const int site = EntryOf(AutoState().nextEntry).site;
    if (!MakeSiteCurrent(site, former)) {
        CollectionBeep();
        RecordCollectionResult(kResultSettings);
        return kResultSettings;
    }
    // A terminal in continuous output is not dialled and has nothing to collect.
    const comm::LinkConfig config = comm::CurrentLinkConfig();
    if (config.connectionType == 4) {
        common::WriteErrorLog("自動回収  連続出力の観測地点は回収できません");
        RestoreSite(former);
        RecordCollectionResult(kResultSettings);
        return kResultSettings;
    }
    // The link is taken for the call: no connect, disconnect, site choice or poll meanwhile.
    if (!comm::MoveLinkStatus(comm::LinkStatus::Disconnected, comm::LinkStatus::Connecting)) {
        RestoreSite(former);
        CollectionBeep();
        common::err_disp(kOtherSiteConnected);
        return kResultNone;
    }
    int r = comm::kConnectNoByte;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = comm::ConnectTerminal(config);
        if (r == comm::kConnectOk || r == comm::kConnectCancelled) break;
        comm::HangUp();
    }
    if (r != comm::kConnectOk) {
        if (r == comm::kConnectCancelled) comm::HangUp();
        comm::MoveLinkStatus(comm::LinkStatus::Connecting, comm::LinkStatus::Disconnected);
        RestoreSite(former);
        RecordCollectionResult(kResultConnect);
        return kResultConnect;
    }
    const std::int16_t com = comm::Link().terminalCom.load();
    platform::Pause(platform::Millis(500));
    comm::FlushInput(com);
    const std::int16_t kind = AutoState().nextKind;
    r = Receive(kind, com);
    if (r != kResultOk) StopAndDrop(com);
    comm::HangUp();
    comm::MoveLinkStatus(comm::LinkStatus::Connecting, comm::LinkStatus::Disconnected);
    if (r == kResultOk) {
        r = StoreReceivedData();
        // The last line of the site that was current anyway is its present state. After all or
        // day data the live values stay: the transfer's lines are hours old.
        if (r == kResultOk && kind == kKindLastData && site == former.index) MakeLineLive(comm::Link().pollLine.Get());
    }
    RecordCollectionResult(r);
    RestoreSite(former);
    return r;
}

}  // namespace collect
