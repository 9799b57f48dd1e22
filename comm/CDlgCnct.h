#pragma once
// The connecting dialog: shown while the dial worker does the exchange; its Cancel only asks
// the worker to stop once the worker is waiting for it, and the worker ends the dialog.

#include <QDialog>
#include <memory>

#include "comm/link.h"

namespace comm {

class CDlgCnct : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCnct(std::shared_ptr<DialSession> session, QWidget* parent = nullptr);
    ~CDlgCnct() override;

    // Ends the modal run with the result (the worker's request, on the user-interface thread).
    void EndWait(int result);
    void OnInitDialog();
    void OnCancel();
    int ReadyFlag() const;
    int CancelRequestFlag() const;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    std::shared_ptr<DialSession> session_;
    bool initialised_ = false;
};

}  // namespace comm
