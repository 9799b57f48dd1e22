#pragma once
// The password dialog (unlocking the protected commands, and setting the first password), and
// the dialog of the change-password command. Their logic is settings/password.h.

#include <QDialog>
#include <string>

#include "settings/password.h"

class QLabel;
class QLineEdit;

namespace settings {

class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdEntry = 1000;
    static constexpr int kIdPrompt = 1010;

    explicit CPasswordDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    void accept() override;
    void reject() override;
    const PasswordEntry& logic() const { return logic_; }

private:
    void ShowPrompt();
    // The prompt's text, broken into lines only after its sentences.
    void SetPrompt(const QString& text);
    void Restart();

    QLabel* prompt_ = nullptr;
    QLineEdit* entry_ = nullptr;
    PasswordEntry logic_;
};

class CPasswordChangeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdCurrent = 1000;
    static constexpr int kIdNew = 1001;
    static constexpr int kIdConfirm = 1002;

    explicit CPasswordChangeDlg(QWidget* parent = nullptr);
    void accept() override;

private:
    QLineEdit* current_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirm_ = nullptr;
};

// Runs the password dialog modally: 1 when it closed with OK, else 0.
int RunPasswordDialog();
// The change-password command: runs its dialog; true when a new password was stored.
bool RunPasswordChange();

}  // namespace settings
