#pragma once
// The automatic-collection window: the 50 schedule entries with their state and last result,
// the last and the next due collection, the automatic mode, and the buttons that edit an entry
// and collect it now. Modeless: one window at a time, owned by the main window and destroyed
// by "閉じる".

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace collect {

class CAutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAutDlg(QWidget* parent = nullptr);
    ~CAutDlg() override;

    void OnInitDialog();
    // The two texts, the list colours and every row.
    void Refresh();
    void FillScheduleList();
    // The two texts and the texts of one row.
    void UpdateItemRow(int row);

    void OnStart();
    void OnStop();
    void OnSettings();
    void OnManualCollection();
    void OnCloseWindow();

    QTreeWidget* list() const { return list_; }
    void reject() override { OnCloseWindow(); }

private:
    void OnRowClicked();
    QTreeWidget* list_;
    QLineEdit* last_;
    QLineEdit* next_;
    QRadioButton* start_;
    QRadioButton* stop_;
    QPushButton* settings_;
};

// The view's status command: makes the window unless it exists (owned by parent) and shows it.
CAutDlg* ShowAutoCollectionWindow(QWidget* parent);
// The window, or null while it does not exist.
CAutDlg* AutoCollectionWindow();
// Destroys the window at once (part of the tests' reset).
void DestroyAutoCollectionWindow();

}  // namespace collect
