#pragma once
// The visibility-offset dialog (resource 1026): the offset in mV, -1000..1000.

#include <QDialog>

class QLineEdit;

namespace recording {

class CDlgVisOff : public QDialog {
    Q_OBJECT
public:
    explicit CDlgVisOff(QWidget* parent = nullptr);

    double offset = 0.0;  // mV; exchanged with edit 1130

    void OnInitDialog() { DoDataExchange(false); }
    bool DoDataExchange(bool save);
    void accept() override;

private:
    QLineEdit* edit_;
};

}  // namespace recording
