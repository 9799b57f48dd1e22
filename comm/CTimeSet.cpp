#include "comm/CTimeSet.h"

#include "comm/terminalcommands.h"
#include "common/datetime.h"

namespace comm {

CTimeSet::CTimeSet(const QString& initial, QWidget* parent)
    : TerminalTextDlg({"データターミナルへの時間設定", 1005, kBadTimeMessage, IsTerminalTimeText},
                      initial.isEmpty() ? QString::fromStdString(common::GetTimeString()) : initial, parent) {}

}  // namespace comm
