#pragma once
// The print range of the data list (dialog 165, "データ印刷の設定"): the start and end day,
// 1..31, each with a scroll bar that steps it.

#include <QDialog>
#include <cstdint>

class QLineEdit;
class QScrollBar;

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

    // A scroll action of a bar: line steps 1, page steps 5, the thumb's track; the edit beside
    // it shows the new position.
    void OnHScroll(QScrollBar* bar, int action);

private:
    QLineEdit* startEdit_;
    QLineEdit* endEdit_;
    QScrollBar* startBar_;
    QScrollBar* endBar_;
};

}  // namespace review
