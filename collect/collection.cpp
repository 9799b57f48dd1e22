#include "collect/collection.h"

#include <string>

#include "collect/monthmerge.h"
#include "comm/commport.h"
#include "comm/link.h"
#include "common/messages.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"

namespace collect {
namespace {

// Sends "CONNECT" after a transfer, so the terminal is back at its command prompt.
void SendConnectAfterTransfer(std::int16_t com) {
    comm::SendStringCR(com, "CONNECT");
    comm::SleepSeconds(2);
    comm::FlushInput(com);
}

// The end of a collection by its transfer result.
comm::CollectOutcome FinishCollection(comm::CollectOutcome out) {
    const std::int16_t com = comm::Link().terminalCom.load();
    if (out.result == comm::kTransferCancelled) {
        comm::FlushInput(com);
        return out;
    }
    if (out.result != comm::kTransferOk) {
        // The line is in an unknown state: stop the transfer, hang up and tell the user.
        comm::Link().pollIdle = 0;
        comm::SendStringCR(com, "STOP");
        comm::StopCommunication();
        common::err_disp(comm::kTransferFailedMessage);
        return out;
    }
    out.result = StoreReceivedData();
    if (out.result != 0) common::err_disp(kMergeFailedMessage);
    SendConnectAfterTransfer(com);
    return out;
}

comm::CollectOutcome Collect(const std::string& command, int linesAsked) {
    comm::CollectOutcome out;
    if (comm::Link().connectionType.load() == settings::kConnContinuous) return out;
    const std::int16_t com = comm::Link().terminalCom.load();
    comm::FlushInput(com);
    comm::SendStringCR(com, command);
    out = comm::ReceiveDataCounted(linesAsked);
    out.linesAsked = linesAsked;
    return FinishCollection(out);
}

}  // namespace

comm::CollectOutcome CollectAllDataCounted() {
    const comm::TerminalDialect dialect = comm::CurrentDialect();
    const int days = settings::GetSystemSettings().collectDays;
    return Collect(comm::CollectAllCommand(dialect, days), dialect == comm::TerminalDialect::Current ? comm::CollectAllHours(days) : 0);
}

int CollectAllData() { return CollectAllDataCounted().result; }

int CollectDayData() {
    const comm::TerminalDialect dialect = comm::CurrentDialect();
    return Collect(comm::CollectDayCommand(dialect), 24).result;
}

}  // namespace collect
