#pragma once
// The KP file conversion's choice (resource 1027, "KPﾌｧｲﾙ変換"): a row each 0.01 km step
// (mode 0) or a row each record (mode 1).

#include <QDialog>
#include <cstdint>

class QRadioButton;

namespace review {

class CDlgKpCnv : public QDialog {
    Q_OBJECT
public:
    explicit CDlgKpCnv(QWidget* parent = nullptr);

    std::int32_t mode = 0;  // the radio group from 1134

    void OnInitDialog() { DoDataExchange(false); }
    void DoDataExchange(bool save);
    void accept() override;

private:
    QRadioButton* steps_;
    QRadioButton* records_;
};

}  // namespace review
