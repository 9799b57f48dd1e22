#pragma once
// The program's plain-text editor: a modal window on one CP932 text file (CR LF line ends),
// used where the user corrects a text file by hand. It returns when the user closes it.

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace common {

class CTextEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdText = 1000;
    static constexpr int kIdSave = 1001;

    explicit CTextEditDlg(const std::string& path, QWidget* parent = nullptr);

    // Reads the file (a missing file starts empty): false, with the message shown, when it
    // cannot be read.
    bool Load();
    // Writes the text: false, with the message shown, when it cannot be written.
    bool Save();
    bool modified() const;
    QPlainTextEdit* editor() const { return text_; }

    // Closing with changes asks whether to save them first (Cancel keeps the window open).
    void reject() override;

private:
    std::string path_;
    QPlainTextEdit* text_ = nullptr;
};

// Opens the editor on path modally: 0 when it was closed, -1 when the file could not be read.
int RunTextEditor(const std::string& path);

}  // namespace common
