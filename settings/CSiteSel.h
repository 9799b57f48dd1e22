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

protected:
    // The site list dialog shares the list: the same entries, its own caption and heading.
    CSiteSel(QWidget* parent, const char* caption, const char* heading);
    // The line of the selected entry, -1 when none is selected.
    int SelectedIndex() const;
    // Shows entry index as the list holds it now, and selects its line.
    void RefreshEntry(int index);

private:
    QListWidget* list_;
    std::vector<std::string> entries_;
};

// Runs a site list with the current entry selected and ends as the site commands do
// (FinishSiteChoice with the chosen entry).
void RunSiteChoice(CSiteSel& dlg);

}  // namespace settings
