/*
 * Measures a load's age from Open and creates the dialog from inside SetPercent, so a load that
 * reports no progress past the delay shows nothing.
 */
#include "app/loadprogress.h"

#include "common/CProgressDlg.h"

namespace app {

LoadProgressWindow::LoadProgressWindow() = default;
LoadProgressWindow::~LoadProgressWindow() { Close(); }

void LoadProgressWindow::Open(const std::string&) {
    Close();
    opened_ = platform::GetClock().Now();
    cancelled_ = false;
}

void LoadProgressWindow::SetPercent(int percent) {
    if (!dialog_ && platform::GetClock().Now() - opened_ >= kShowAfter) {
        dialog_ = std::make_unique<common::CProgressDlg>();
        dialog_->Create();
    }
    if (dialog_) dialog_->SetPos(percent);
}

bool LoadProgressWindow::Cancelled() {
    // A press is kept in cancelled_, so it still counts after Close destroys the dialog, until the
    // next Open.
    if (dialog_ && dialog_->CheckCancelButton()) cancelled_ = true;
    return cancelled_;
}

void LoadProgressWindow::Close() {
    if (!dialog_) return;
    dialog_->DestroyWindow();
    dialog_.reset();
}

}  // namespace app
