#include "review/datafiledialog.h"
#include "review/forms_ui.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace review {
namespace {

const QString kAllDataFiles = QStringLiteral("データファイル (*.DAT *.dat)");

// The data-file chooser. A pattern in the name box ("SITE*.dat", as the six-month graphs
// propose) lists the files it matches when Enter or 開く is pressed, instead of being taken as a
// name that does not exist; every data file stays one listing away.
class DataFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList typed = selectedFiles();
        const QString name = typed.size() == 1 ? QFileInfo(typed.first()).fileName() : QString();
        if (!name.contains(u'*') && !name.contains(u'?')) {
            QFileDialog::accept();
            return;
        }
        // Both spellings of the extension, as the data files have.
        QString upper = name;
        if (const qsizetype dot = upper.lastIndexOf(u'.'); dot >= 0) upper = upper.left(dot) + upper.mid(dot).toUpper();
        const QString listing = name + QStringLiteral(" (") + (upper == name ? name : name + u' ' + upper) + u')';
        setNameFilters({listing, kAllDataFiles});
        selectNameFilter(listing);
    }
};

}  // namespace

std::optional<std::string> RunDataFileDialog(const std::string& initialFolder, const std::string& proposedName) {
    DataFileDialog dialog(platform::DialogParent(), QStringLiteral("ファイルを開く"),
                          QFile::decodeName(initialFolder.c_str()));
    // The same dialog on every desktop, and one that the seam's handler can fill in.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Linux names are case-sensitive: both spellings of the data files' extension.
    dialog.setNameFilter(kAllDataFiles);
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
