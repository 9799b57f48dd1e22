#pragma once
// The KP dialog (resource 1024): the KP in km, no range check.

#include <QDialog>

class QLineEdit;

namespace recording {

class CDlgKp : public QDialog {
    Q_OBJECT
public:
    explicit CDlgKp(QWidget* parent = nullptr);

    double kp = 0.0;  // km; exchanged with edit 1118

    // Shows the members (call after setting them).
    void OnInitDialog() { DoDataExchange(false); }
    // false when the entry is refused (its message is shown and the dialog stays open).
    bool DoDataExchange(bool save);
    void accept() override;

private:
    QLineEdit* edit_;
};

}  // namespace recording
