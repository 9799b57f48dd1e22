#include "common/messages_ui.h"

#include <QPointer>

#include "common/CDlgDisp.h"
#include "common/CDlgDmy.h"
#include "common/CDlgMenu.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace common {
namespace {

// Made on each open and deleted on close, so no window outlives the QApplication. Touched on
// the user-interface thread only.
QPointer<CDlgDisp> g_dispWindow;

void OpenMessageWindow(const std::string& text) {
    if (!g_dispWindow) g_dispWindow = new CDlgDisp();
    g_dispWindow->Open(text);
}

void CloseMessageWindow() {
    if (!g_dispWindow) return;
    g_dispWindow->Close();
    g_dispWindow->deleteLater();
    g_dispWindow = nullptr;
}

int ChooseFromList(const std::vector<std::string>& items, int defaultItem) {
    CDlgMenu dlg(items, defaultItem, platform::DialogParent());
    if (platform::Ui().RunModal(dlg) != QDialog::Accepted) return -1;
    return dlg.choice();
}

void RepaintPopup() {
    auto* dlg = new CDlgDmy();
    dlg->winId();  // creates the native window
    delete dlg;
}

}  // namespace

void InstallWindowForms() {
    platform::UiForms forms = platform::Forms();
    forms.openMessageWindow = OpenMessageWindow;
    forms.closeMessageWindow = CloseMessageWindow;
    forms.chooseFromList = ChooseFromList;
    forms.repaintPopup = RepaintPopup;
    platform::SetForms(std::move(forms));
}

}  // namespace common
