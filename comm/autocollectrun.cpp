// The collections of schedule entries on the user's request.

#include <string>

#include "comm/autocollect.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "platform/ui.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"

namespace comm {
namespace {

constexpr const char* kAutoModeOn = "自動回収が起動されています。";
constexpr const char* kOtherSiteConnected = "すでにデータターミナルと接続されています。";

ScheduleEntry& EntryOf(int row) { return Schedule().entries[static_cast<std::size_t>(row)]; }

// Sends the command of kind on com in the site's dialect and receives what it brings: the
// transfer result, then the merge's.
int Transfer(std::int16_t kind, std::int16_t com, int site) {
    (void)kind;
    (void)com;
    (void)site;
    return kResultTransfer;  // PENDING: the terminal's transfer functions
}

// After a transfer that did not end with its "END" line the terminal may still be sending:
// stopped and dropped, so that nothing of it reaches the next poll as a live record.
void StopAndDrop(std::int16_t com) {
    SendStringCR(com, "STOP");
    SleepSeconds(1);
    FlushInput(com);
}

// Makes site current and loads its file: false (nothing changes) when it cannot be loaded.
bool MakeSiteCurrent(int site) {
    if (site < 0 || site >= settings::kSites) return false;
    const int former = settings::Sites().currentSite;
    settings::Sites().currentSite = static_cast<std::int16_t>(site);
    if (settings::LoadSiteFile() == 0) return true;
    settings::Sites().currentSite = static_cast<std::int16_t>(former);
    settings::LoadSiteFile();
    return false;
}

void RestoreSite(int former) {
    settings::Sites().currentSite = static_cast<std::int16_t>(former);
    settings::LoadSiteFile();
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
        const int choice = common::SelectFromMenuDialog({" 一括回収 ", " 24ｈ回収 "}, 0);
        if (choice == 0) return;
        kind = choice == 1 ? kKindAllData : kKindManualDay;
    } else if (common::AskOkCancel("  よろしいですか ？？  ") != 0) {
        return;
    }
    if (Link().connected.load() == 1 && settings::Sites().currentSite != e.site) {
        CollectionBeep();
        common::err_disp(kOtherSiteConnected);
        return;
    }
    // Chosen only now: a refusal or a cancel leaves the next due collection as it was.
    AutoState().nextEntry = static_cast<std::int16_t>(row);
    AutoState().nextKind = kind;
    if (Link().connected.load() == 1)
        CollectNow();
    else
        AutoCollectSite();
}

int CollectNow() {
    // Another command that holds the line keeps it: nothing is sent over its exchange.
    if (SuspendPolling(0) != 0) {
        RecordCollectionResult(kResultLineBusy);
        return kResultLineBusy;
    }
    const std::int16_t com = Link().terminalCom.load();
    FlushInput(com);
    const int r = Transfer(AutoState().nextKind, com, -32767);
    if (r != kResultOk) StopAndDrop(com);
    SendStringCR(com, "CONNECT");
    SleepSeconds(2);
    FlushInput(com);
    RecordCollectionResult(r);
    ResumePolling();
    return r;
}

int AutoCollectSite() {
    const int former = settings::Sites().currentSite;
    const int site = EntryOf(AutoState().nextEntry).site;
    if (!MakeSiteCurrent(site)) {
        CollectionBeep();
        RecordCollectionResult(kResultSettings);
        return kResultSettings;
    }
    // A terminal in continuous output is not dialled and has nothing to collect.
    const LinkConfig config = CurrentLinkConfig();
    if (config.connectionType == 4) {
        common::WriteErrorLog("自動回収  連続出力の観測地点は回収できません");
        RestoreSite(former);
        RecordCollectionResult(kResultSettings);
        return kResultSettings;
    }
    // The link is taken for the call: no connect, disconnect, site choice or poll meanwhile.
    if (!MoveLinkStatus(LinkStatus::Disconnected, LinkStatus::Connecting)) {
        RestoreSite(former);
        CollectionBeep();
        return kResultNone;
    }
    int r = kConnectNoByte;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = ConnectTerminal(config);
        if (r == kConnectOk || r == kConnectCancelled) break;
        HangUp();
    }
    if (r != kConnectOk) {
        if (r == kConnectCancelled) HangUp();
        MoveLinkStatus(LinkStatus::Connecting, LinkStatus::Disconnected);
        RestoreSite(former);
        RecordCollectionResult(kResultConnect);
        return kResultConnect;
    }
    const std::int16_t com = Link().terminalCom.load();
    platform::Pause(platform::Millis(500));
    FlushInput(com);
    r = Transfer(AutoState().nextKind, com, -32767);
    if (r != kResultOk) StopAndDrop(com);
    HangUp();
    MoveLinkStatus(LinkStatus::Connecting, LinkStatus::Disconnected);
    RecordCollectionResult(r);
    RestoreSite(former);
    return r;
}

}  // namespace comm
