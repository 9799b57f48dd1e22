#pragma once
// The condition dialog of one schedule entry: its site, the two daily times, the hourly minute
// and whether it takes part, each number in an edit with a scroll bar beside it. A number out
// of its range, a text that is no number, or a time with only its hour or only its minute set
// is refused and keeps the dialog open. "クリア" empties the entry of the item number at once.

#include <QDialog>
#include <cstdint>

#include "collect/autocollect.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace collect {

class CAutStDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAutStDlg(QWidget* parent = nullptr);

    // The fields exchanged with the controls.
    int site = -1;  // site combo selection, -1 none
    std::int16_t timeAHour = -1;
    std::int16_t timeAMinute = -1;
    std::int16_t timeBHour = -1;
    std::int16_t timeBMinute = -1;
    std::int16_t hourlyMinute = -1;
    std::int16_t itemNumber = 1;  // row + 1
    int enabled = 0;              // start-mode combo: 0 " OFF", 1 " O N"

    // Takes the fields of entry row and shows them.
    void LoadEntry(int row);
    void OnInitDialog();
    // false when an entry is refused (its message shown, the dialog stays open).
    bool DoDataExchange(bool save);
    void accept() override;
    // "クリア": empties the entry of the item number, saves the schedule, shows the emptied
    // entry.
    void OnClear();
    // Static 1070 for the chosen site.
    void UpdateKindText();

    // The numbered pairs of edit and scroll bar, in the order of the fields above.
    static constexpr int kPairs = 5;
    QLineEdit* edit(int pair) const { return edits_[pair]; }
    QScrollBar* bar(int pair) const { return bars_[pair]; }

private:
    void OnScroll(int pair, int action);
    std::int16_t* Field(int pair);

    QComboBox* siteBox_;
    QComboBox* modeBox_;
    QLineEdit* itemEdit_;
    QLabel* kindLabel_;
    QLineEdit* edits_[kPairs];
    QScrollBar* bars_[kPairs];
};

// Runs the dialog for entry row; on OK stores its fields into the entry. true on OK.
bool EditScheduleEntry(int row, QWidget* parent);

}  // namespace collect
