/*
 * Supplies the windows for the KP file commands: each command passes a dialog as a callback to the
 * conversion or the load, which decides when to open it and treats an empty result as Cancel.
 */
#include "review/kpfiles_ui.h"

#include <QFile>
#include <QFileDialog>

#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/CDlgKpCnv.h"
#include "review/kpfiles.h"

namespace review {

void RunConvertToKpFiles() {
    ConvertToKpFiles([]() -> std::optional<int> {
        CDlgKpCnv dlg(platform::DialogParent());
        dlg.OnInitDialog();
        if (platform::Ui().RunModal(dlg) != platform::kDialogAccepted) return std::nullopt;
        // The mode is read only after acceptance, while the dialog still exists.
        return dlg.mode;
    });
}

std::optional<std::string> RunKpFileDialog(const std::string& folder) {
    QFileDialog dialog(platform::DialogParent(), QStringLiteral("ファイルを開く"), QFile::decodeName(folder.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Linux names are case-sensitive: the conversion writes ".CSV", other tools ".csv".
    dialog.setNameFilter(QStringLiteral("KPファイル (*.CSV *.csv)"));
    if (platform::Ui().RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    // encodeName reverses the decodeName used for the folder, giving the path as file-system bytes
    // for the file functions.
    return QFile::encodeName(files.first()).toStdString();
}

void RunLoadKpFile() { LoadKpFile(RunKpFileDialog); }

}  // namespace review
