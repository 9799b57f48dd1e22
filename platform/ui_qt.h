#pragma once
// The Qt widget forms of the user-interface seams, installed by the application at start-up,
// and the helpers of the dialogs. Part of platform_ui: only widget libraries include this.

#include <QFont>
#include <chrono>
#include <functional>

#include "platform/ui.h"

class QWidget;

namespace platform {

class QtUi final : public UiSeam {
public:
    void ShowMessage(const std::string& text, MsgIcon icon) override;
    void ShowTitledMessage(const std::string& title, const std::string& text, MsgIcon icon) override;
    bool AskOkCancel(const std::string& text) override;
    int AskYesNoCancel(const std::string& text) override;
    int RunModal(QDialog& dialog) override;
};

// Installs QtUi and QtBridge (objects that live for the whole run) and this library's forms.
void InstallQtUi();
// The forms of this library (UiForms): the wait cursor.
void InstallWindowForms();

// The one wait (platform::WaitFor, ui.h) under the name that earlier callers use.
inline bool WaitWithEvents(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return WaitFor(done, timeout);
}

// Dialogs offer a title bar with its system menu and close button, never maximise or minimise,
// and keep the size of their contents (the print preview, a page viewer, keeps its buttons; the
// file chooser stays resizable). Applied by QtUi to every dialog and box it runs.
void UseDialogButtons(QWidget& dialog);

// The parent for message boxes: the active top-level window, if any.
QWidget* DialogParent();

}  // namespace platform

namespace platform {

// Dialog controls keep their numeric ids, so data exchange and tests find them by id.
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);
QWidget* FindControl(QWidget* root, int id);
template <typename T>
T* FindControlAs(QWidget* root, int id) {
    return qobject_cast<T*>(FindControl(root, id));
}

// A font of the dialog templates ("ＭＳ Ｐゴシック" and friends, substituted at start-up) at a
// Windows point size.
QFont DialogFont(const char* face, int pointSize);

}  // namespace platform
