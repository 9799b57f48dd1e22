#pragma once
// The first and last day of a print range, 1..31, as the print dialogs of the data list and of
// the daily report ask for them: for each day a label, an edit and a horizontal scroll bar that
// steps it (arrows by one, the trough by five, the thumb to where it is dragged). Typing into an
// edit leaves its bar where it was.

class QDialog;
class QLineEdit;
class QScrollBar;

namespace review {

// Where the rows stand on the dialog, in dialog units of its font.
struct DayRangeLayout {
    int labelX;
    int labelWidth;
    int editX;
    int editWidth;
    int barX;
    int barWidth;
    int rowHeight;
};

class DayRange {
public:
    // The rows "印字開始日" (edit 1013, bar 1012) at y 10 and "印字終了日" (edit 1014, bar 1015)
    // at y 30 on the dialog, in the font the dialog has by then; once, in its constructor.
    void Build(QDialog* dialog, const DayRangeLayout& layout);

    // The days into the edits, or (save) from them: each day in turn is taken unless its text is
    // no whole number (notNumber is shown; full-width digits count) or lies outside 1..31 (the
    // range refusal); a refused edit gets the focus with its text selected and the exchange stops.
    bool Exchange(int& first, int& last, bool save, const char* notNumber) const;
    // Both bars at their days.
    void ShowOnBars(int first, int last);
    // A step of a bar, as its actionTriggered delivers it: line -1/+1, page -5/+5, the tracked
    // thumb; nothing else moves it. Kept within 1..31; a moved bar writes its day into its edit.
    void OnHScroll(QScrollBar* bar, int action) const;

private:
    QLineEdit* edits_[2] = {};
    QScrollBar* bars_[2] = {};
};

}  // namespace review
