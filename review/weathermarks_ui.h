#pragma once
// The weather-mark editor: the dialog CPrtMark (resource 157, "天気マークの設定") with a button
// per day of the month, the 17 mark choices beside their symbols, and the command (32805) that
// runs it over the loaded month and saves the marks in its ".WEA" file on OK.

#include <QDialog>
#include <array>
#include <string>

#include "store/weathermarks.h"

class QButtonGroup;
class QLabel;
class QPushButton;

namespace review {

class CPrtMark : public QDialog {
    Q_OBJECT
public:
    explicit CPrtMark(QWidget* parent = nullptr);

    // The day buttons' ids, days 1..31, and the radio id of each mark 0..16.
    static int DayButtonId(int day);
    static int MarkRadioId(int mark);

    std::array<int, store::kMarkDays> marks{};  // 0..16 (16 no mark)
    int currentMark = store::kDialogNoMark;
    std::string caption;  // static 1061

    // Each day's button shows its mark; the choice shows the last day's mark.
    void OnInitDialog();
    void DoDataExchange(bool save);
    // A day button: the day takes the current mark.
    void OnDay(int day);
    void accept() override;

private:
    std::array<QPushButton*, store::kMarkDays> days_{};
    QButtonGroup* choice_;
    QLabel* caption_;
};

// The command: behind the month-data gate, the loaded month's marks in the dialog; OK keeps them
// and rewrites the ".WEA" beside the data file (a failed write is reported), Cancel changes
// nothing.
void RunWeatherMarkDialog();

}  // namespace review
