#pragma once
// The collection dialog "データ回収処理中": shown while the receive worker stores a transfer's
// lines. It shows the time stamp of the line stored last (static 1007) and how many lines came,
// of how many when the command said; its Cancel sends "STOP" at once and waits for the worker,
// which ends the dialog. The collections open it through comm::CollectForms (collect_ui.cpp).

#include <QDialog>
#include <QString>
#include <memory>

#include "comm/terminal.h"

class QCloseEvent;
class QLabel;
class QProgressBar;

namespace collect {

class CDlgDAck : public QDialog {
    Q_OBJECT
public:
    explicit CDlgDAck(std::shared_ptr<comm::ReceiveSession> session, QWidget* parent = nullptr);
    ~CDlgDAck() override;

    // Static 1007 := text.
    void ShowLine(const QString& text);
    // The worker's end (on the user-interface thread): ends the modal loop with 0.
    void EndCollection();
    void OnCancel();
    void DoDataExchange(bool save);

    QString lineText() const { return lineText_; }
    const comm::ReceiveSession& session() const { return *session_; }
    // "受信 37 / 120 行" or "受信 37 行".
    QString ProgressText() const;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Refresh();

    std::shared_ptr<comm::ReceiveSession> session_;
    QString lineText_;
    QLabel* line_ = nullptr;
    QLabel* progress_ = nullptr;
    QProgressBar* bar_ = nullptr;
    bool ended_ = false;
};

// The progress text of a count of lines, of expected when known (expected > 0).
QString ReceiveProgressText(int lines, int expected);

}  // namespace collect
