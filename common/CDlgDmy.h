#pragma once
// An invisible, empty pop-up: creating and destroying it makes the window system repaint what
// lies under the next dialog.

#include <QDialog>

namespace common {

class CDlgDmy : public QDialog {
public:
    CDlgDmy() : QDialog(nullptr, Qt::Popup | Qt::FramelessWindowHint) { resize(1, 1); }
};

}  // namespace common
