#pragma once
// The connecting dialog: shown while the dial worker does the exchange; its Cancel only asks
// the worker to stop once the worker is waiting for it, and the worker ends the dialog. The
// link opens it through the seam's connecting form (platform::UiForms), which
// InstallWindowForms fills in.

#include <QDialog>
#include <memory>

#include "platform/ui.h"

namespace comm {

class CDlgCnct : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCnct(std::shared_ptr<platform::WorkerWindow> session, QWidget* parent = nullptr);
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
    std::shared_ptr<platform::WorkerWindow> session_;
    bool initialised_ = false;
};

// The forms of this library (platform::UiForms): the connecting dialog, run through
// platform::Ui().RunModal.
void InstallWindowForms();

}  // namespace comm
