#include "review/renamecommand_ui.h"

#include "common/messages.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/CDlgRename.h"
#include "review/rename.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"

namespace review {

void OnRenameDataFile() {
    common::RefreshWithDummyDialog();
    const auto choose = platform::Forms().chooseDataFile;
    if (!choose) return;
    const std::optional<std::string> path = choose(settings::DataDirectoryPath(settings::CurrentSite()->record), {});
    if (!path) return;
    CDlgRename dlg(platform::DialogParent());
    dlg.oldName = dlg.newName = SplitDataFilePath(*path).base;
    dlg.OnInitDialog();
    if (platform::Ui().RunModal(dlg) != platform::kDialogAccepted) return;
    // The files are renamed from the chosen file's name, whatever the old-name edit shows.
    RenameDataFileSet(*path, dlg.newName);
}

}  // namespace review
