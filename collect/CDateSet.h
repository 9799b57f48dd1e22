#pragma once
// The dialogs that set the terminal's date (CDateSet, "データターミナルへの日付設定", edit 1004)
// and time (CTimeSet, CTimeSet.h, edit 1005): one edit holding the text to send, OK and Cancel.
// OK takes the text only in the form the terminal reads (a real date "YYYY/MM/DD", a time
// "hh:mm:ss"); another text shows why and keeps the dialog open.

#include <QDialog>
#include <QString>
#include <functional>
#include <string_view>

class QLineEdit;

namespace collect {

class TerminalTextDlg : public QDialog {
    Q_OBJECT
public:
    struct Form {
        const char* caption;
        int editId;
        const char* refusal;  // the message for a text of another form
        std::function<bool(std::string_view)> valid;
    };
    TerminalTextDlg(const Form& form, const QString& initial, QWidget* parent);

    // save: the edit's text into text(), refused (false, with the message) when it is not valid.
    bool DoDataExchange(bool save);
    QString text() const { return text_; }
    QLineEdit* edit() const { return edit_; }

protected:
    void accept() override;

private:
    Form form_;
    QString text_;
    QLineEdit* edit_ = nullptr;
};

class CDateSet : public TerminalTextDlg {
    Q_OBJECT
public:
    // initial: today's "%04d/%02d/%02d" unless given.
    explicit CDateSet(const QString& initial = QString(), QWidget* parent = nullptr);
};

}  // namespace collect
