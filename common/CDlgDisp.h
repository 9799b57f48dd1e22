#pragma once
// The modeless message window: the application icon and one line of text, centred on the
// screen, shown while a long step runs.

#include <QDialog>
#include <string>

class QLabel;

namespace common {

class CDlgDisp : public QDialog {
    Q_OBJECT
public:
    CDlgDisp();
    void Open(const std::string& text);
    void Close();
    QString Text() const;

protected:
    // Only g_disp_close or the program's end closes the window; the user cannot close it while
    // the step runs.
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    QLabel* text_;
};

}  // namespace common
