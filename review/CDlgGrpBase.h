#pragma once
// The graph settings dialogs that a right click on the time graph (CDlgTmGrp, resource 1029)
// and the KP graph (CDlgKpGrp, resource 184) opens, both captioned "KPｸﾞﾗﾌ表示": the window
// (whole kilometres, or hh:mm), the maximum and minimum of the three slots' channels, the two
// header and two footer lines (250 CP932 bytes each). "再描画" (1), "印刷" (3) and, in the KP
// dialog, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへCOPY" (1133) store the fields and end the dialog with their result;
// "保存" stores them, rewrites the KP file's header and saves the site, and stays open.

#include <QDialog>
#include <array>

#include "review/graphdialogs.h"

class QLabel;
class QLineEdit;

namespace review {

class CDlgGrpBase : public QDialog {
    Q_OBJECT
public:
    GraphDialogFields fields;

    void OnInitDialog();
    // False when an entry is refused (its message shown, the edit focused); the fields the
    // exchange reached before it are taken.
    bool DoDataExchange(bool save);
    void OnOK();
    void OnPrintGraph();
    void OnSave();
    void OnCopyToClipboard();

protected:
    CDlgGrpBase(bool kp, QWidget* parent);
    void StoreFields();

private:
    bool kp_;
    std::array<QLineEdit*, 4> lines_{};
    QLineEdit* rangeStart_ = nullptr;
    QLineEdit* rangeEnd_ = nullptr;
    std::array<QLineEdit*, 3> max_{}, min_{};
    std::array<QLabel*, 3> names_{};
};

class CDlgKpGrp : public CDlgGrpBase {
    Q_OBJECT
public:
    explicit CDlgKpGrp(QWidget* parent = nullptr) : CDlgGrpBase(true, parent) {}
};

class CDlgTmGrp : public CDlgGrpBase {
    Q_OBJECT
public:
    explicit CDlgTmGrp(QWidget* parent = nullptr) : CDlgGrpBase(false, parent) {}
};

// The dialog of the display (32801 time, 32838 KP) run modally: its result (1, 3, 1133, or 0
// for Cancel).
int RunGraphSettingsDialog(bool kp);

}  // namespace review
