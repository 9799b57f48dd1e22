#include "review/datafiledialog.h"
#include "review/forms_ui.h"

#include <QFile>
#include <QFileDialog>
#include <utility>

#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace review {

std::optional<std::string> RunDataFileDialog(const std::string& initialFolder, const std::string& proposedName) {
    QFileDialog dialog(platform::DialogParent(), QStringLiteral("ファイルを開く"),
                       QFile::decodeName(initialFolder.c_str()));
    // The same dialog on every desktop, and one that the seam's handler can fill in.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Linux names are case-sensitive: both spellings of the data files' extension.
    dialog.setNameFilter(QStringLiteral("データファイル (*.DAT *.dat)"));
    if (!proposedName.empty()) dialog.selectFile(QFile::decodeName(proposedName.c_str()));
    if (platform::Ui().RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

void InstallWindowForms() {
    platform::UiForms forms = platform::Forms();
    forms.chooseDataFile = RunDataFileDialog;
    platform::SetForms(std::move(forms));
}

}  // namespace review
