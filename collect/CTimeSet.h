#pragma once
// The dialog that sets the terminal's time: "データターミナルへの時間設定", edit 1005 (see
// CDateSet.h for the pair).

#include "collect/CDateSet.h"

namespace collect {

class CTimeSet : public TerminalTextDlg {
    Q_OBJECT
public:
    // initial: the current "%02d:%02d:%02d" unless given.
    explicit CTimeSet(const QString& initial = QString(), QWidget* parent = nullptr);
};

}  // namespace collect
