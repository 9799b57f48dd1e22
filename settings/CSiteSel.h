#pragma once
// The site chooser: the 100 numbered entries of the site list, one selectable.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace settings {

class CSiteSel : public QDialog {
    Q_OBJECT
public:
    explicit CSiteSel(QWidget* parent = nullptr);

    // The chosen entry's text (CP932 bytes as in the list); on opening, the first line that
    // begins with it is selected.
    std::string selection;

    // Fills the list with the entries in index order and selects the line.
    void OnInitDialog();
    void DoDataExchange(bool save);
    void accept() override;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
    std::vector<std::string> entries_;
};

}  // namespace settings
