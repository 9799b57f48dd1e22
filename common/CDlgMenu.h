#pragma once
// The numbered list choice: one line "NN.  text" per item, OK and Cancel.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace common {

class CDlgMenu : public QDialog {
    Q_OBJECT
public:
    CDlgMenu(const std::vector<std::string>& items, int defaultItem, QWidget* parent = nullptr);
    // The selected line's index after OK (-1 when none); exchanged on accept.
    int choice() const { return choice_; }
    QListWidget* list() const { return list_; }
    void DoDataExchange(bool save);
    void accept() override;

private:
    QListWidget* list_;
    int choice_ = -1;
};

}  // namespace common
