// The widget forms of the collections: the collection dialog and the date and time dialogs,
// run through platform::Ui().RunModal (scripted in tests).
#include "collect/collect_ui.h"

#include "collect/CDateSet.h"
#include "collect/CDlgDAck.h"
#include "collect/CTimeSet.h"
#include "comm/terminal.h"
#include "platform/ui_qt.h"

namespace collect {
namespace {

template <typename Dialog>
std::optional<std::string> RunTextDialog(const std::string& initial) {
    Dialog dlg(QString::fromStdString(initial), platform::DialogParent());
    if (platform::Ui().RunModal(dlg) != QDialog::Accepted) return std::nullopt;
    return dlg.text().toStdString();
}

}  // namespace

void InstallWindowForms() {
    comm::CollectForms forms;
    forms.receiving = [](const std::shared_ptr<comm::ReceiveSession>& session) {
        CDlgDAck dlg(session, platform::DialogParent());
        platform::Ui().RunModal(dlg);
    };
    forms.terminalDate = RunTextDialog<CDateSet>;
    forms.terminalTime = RunTextDialog<CTimeSet>;
    comm::SetCollectForms(std::move(forms));
}

}  // namespace collect
