#pragma once
// The rename dialog (resource 187): the old base name for reference and the new one, each at
// most 120 CP932 bytes.

#include <QDialog>
#include <string>

class QLineEdit;

namespace review {

class CDlgRename : public QDialog {
    Q_OBJECT
public:
    explicit CDlgRename(QWidget* parent = nullptr);

    std::string oldName;  // UTF-8; edit 1138
    std::string newName;  // UTF-8; edit 1139

    void OnInitDialog() { DoDataExchange(false); }
    // false when a name is too long (its message is shown and the dialog stays open).
    bool DoDataExchange(bool save);
    void accept() override;

private:
    QLineEdit* oldEdit_;
    QLineEdit* newEdit_;
};

}  // namespace review
