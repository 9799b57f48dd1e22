#pragma once
// The daily report's dialog (resource 153, "日報印刷の設定"): the first and last day to print,
// each with a scroll bar that steps it, and the text-file, printer set-up and preview flags.

#include <QDialog>

#include "reports/reportcommon.h"
#include "review/dayrange_ui.h"

class QCheckBox;

namespace reports {

class CDayPrDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDayPrDlg(QWidget* parent = nullptr);

    int startDay = 0;   // edit 1013, bar 1012
    int endDay = 0;     // edit 1014, bar 1015
    int textFile = 0;   // check box 1010
    int setUpFirst = 0; // check box 1008
    int preview = 0;    // check box 1009

    // The members into the controls, and both bars at their days (range 1..31).
    void OnInitDialog();
    // false when a day is no number of 1..31 (its message is shown, the focus stays on it).
    bool DoDataExchange(bool save);
    void accept() override;

private:
    review::DayRange days_;
    QCheckBox* textFile_;
    QCheckBox* setUp_;
    QCheckBox* preview_;
};

// The dialog over a choice: its members from the choice, and on OK the choice from them.
bool AskDailyReport(ReportChoice& choice);

}  // namespace reports
