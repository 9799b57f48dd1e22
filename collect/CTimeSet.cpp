/*
 * Gives TerminalTextDlg the time's caption, edit id and check; an empty initial becomes the clock
 * time read at construction.
 */
#include "collect/CTimeSet.h"

#include "collect/terminalcommands.h"
#include "common/datetime.h"

namespace collect {

CTimeSet::CTimeSet(const QString& initial, QWidget* parent)
    : TerminalTextDlg({"データターミナルへの時間設定", 1005, kBadTimeMessage, IsTerminalTimeText},
                      initial.isEmpty() ? QString::fromStdString(common::GetTimeString()) : initial, parent) {}

}  // namespace collect
