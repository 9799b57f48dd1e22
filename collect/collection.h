#pragma once
// A collection of the terminal's stored hourly records: the command, the transfer behind the
// collection dialog (comm/terminal.h), the monthly merge of what came (collect/monthmerge.h) and
// "CONNECT" after it. Runs while its caller holds the terminal line.

#include "comm/terminal.h"

namespace collect {

// StoreReceivedData could not write a month.
constexpr int kMergeFailed = 4;
constexpr const char* kMergeFailedMessage = "データファイル作成  エラー";

// All stored days: "DATA %d"/"DATA", the transfer, the merge, "CONNECT". 0, 2 (the link is
// hung up, "通信障害  エラー"), 4 ("データファイル作成  エラー") or 27. Continuous output: 0,
// nothing sent.
int CollectAllData();
comm::CollectOutcome CollectAllDataCounted();
// The last 24 hours, the same way ("DATA 24"/"DAY-DATA"); returns the same results.
int CollectDayData();

}  // namespace collect
