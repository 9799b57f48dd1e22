#pragma once
// The monthly report's dialog (resource 154, "月報印刷の設定") and the annual report's
// (resource 155, "年報印刷の設定"), which has the same controls: the text-file, preview and
// printer set-up flags.

#include <QDialog>

#include "reports/reportcommon.h"

class QCheckBox;

namespace reports {

class CMonPrDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMonPrDlg(QWidget* parent = nullptr, const char* caption = "月報印刷の設定");

    int textFile = 0;    // check box 1010
    int preview = 0;     // check box 1009
    int setUpFirst = 0;  // check box 1008

    void OnInitDialog() { DoDataExchange(false); }
    bool DoDataExchange(bool save);
    void accept() override;

private:
    QCheckBox* textFile_;
    QCheckBox* preview_;
    QCheckBox* setUp_;
};

class CYerPrDlg : public CMonPrDlg {
    Q_OBJECT
public:
    explicit CYerPrDlg(QWidget* parent = nullptr) : CMonPrDlg(parent, "年報印刷の設定") {}
};

// The dialogs over a choice: members from the choice, and on OK the choice from them.
bool AskMonthlyReport(ReportChoice& choice);
bool AskAnnualReport(ReportChoice& choice);

}  // namespace reports
