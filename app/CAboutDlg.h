#pragma once
// The About box: program name, edition, version text, memory, free disk space and the program
// file's time stamp.

#include <QDialog>

namespace app {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    void DoDataExchange(bool) {}
    // Fills the figures (controls 1085, 1086, 1094, 1095).
    void OnInitDialog();
};

}  // namespace app
