#pragma once
// The print range of the data list (dialog 165, "データ印刷の設定"): the start and end day,
// 1..31, each with a scroll bar that steps it.

#include <QDialog>
#include <cstdint>

#include "review/dayrange_ui.h"

namespace review {

class CDspPrDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDspPrDlg(QWidget* parent = nullptr);

    std::int16_t startDay = 1;  // edit 1013, bar 1012
    std::int16_t endDay = 1;    // edit 1014, bar 1015

    void OnInitDialog();
    bool DoDataExchange(bool save);
    void accept() override;

private:
    DayRange days_;
};

}  // namespace review
