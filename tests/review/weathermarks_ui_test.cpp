// The weather-mark editor over a loaded month: the gate, the dialog showing the month's marks
// (caption, day buttons, the last day's choice), a choice applied to a day and saved on OK,
// OK without a change leaving the file byte for byte, Cancel changing nothing, and a file that
// cannot be written reported while the marks keep the edit.

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui_qt.h"
#include "review/weathermarks_ui.h"
#include "store/datafile.h"
#include "store/weathermarks.h"
#include "tests/support/isolation.h"

namespace {

using review::CPrtMark;
using Names = std::vector<std::string>;

class WeatherMarkDialogTest : public testsupport::IsolatedTest {
protected:
    // The month file 0911.DAT (November 2009: 30 days) with the day's first hours, loaded.
    std::string LoadNovember() {
        std::string text;
        for (int h = 1; h <= 3; ++h) {
            char line[64];
            std::snprintf(line, sizeof line, "2009/11/01 %02d:00:00,  1,  2\r\n", h);
            text += line;
        }
        const std::string path = dir_.File("0911.DAT");
        testsupport::WriteFileBytes(path, text + "END\r\n");
        EXPECT_EQ(store::LoadMonthDataFile(path, 1), 0);
        return path;
    }
    std::string Wea() const { return dir_.File("0911.WEA"); }
    static QPushButton* Day(QDialog& d, int day) {
        return platform::FindControlAs<QPushButton>(&d, CPrtMark::DayButtonId(day));
    }
    static QRadioButton* Radio(QDialog& d, int mark) {
        return platform::FindControlAs<QRadioButton>(&d, CPrtMark::MarkRadioId(mark));
    }
    static std::string Text(QAbstractButton* b) { return b ? b->text().toStdString() : "(none)"; }
};

TEST_F(WeatherMarkDialogTest, NoMonthDataNoDialog) {
    bool shown = false;
    ui_.modalHandler = [&](QDialog&) { return shown = true, 0; };
    review::RunWeatherMarkDialog();
    EXPECT_FALSE(shown);
    EXPECT_EQ(ui_.TakeMessages(), Names{"月データファイルがローディングされていません。"});
}

TEST_F(WeatherMarkDialogTest, ShowsTheMonthAndSavesAChoiceMadeForADay) {
    const std::string data = LoadNovember();
    testsupport::WriteFileBytes(Wea(), std::string(store::kWeatherMarkHeader) + "\r\n00 0,1\r\n30 12\r\n");
    ASSERT_EQ(store::ReadWeatherMarkFile(data), 0);

    Names seen;
    ui_.modalHandler = [&](QDialog& d) {
        seen = {d.windowTitle().toStdString(),
                platform::FindControlAs<QLabel>(&d, 1061)->text().toStdString(),
                Text(Day(d, 1)), Text(Day(d, 2)), Text(Day(d, 3)), Text(Day(d, 30)), Text(Day(d, 31))};
        // Day 31 of a 30-day month has no mark: the choice shows "無表示".
        EXPECT_TRUE(Radio(d, 16)->isChecked());
        Radio(d, 4)->click();  // 雨
        Day(d, 3)->click();
        EXPECT_EQ(Text(Day(d, 3)), "   雨   ");
        Radio(d, 16)->click();
        Day(d, 1)->click();
        platform::FindControlAs<QPushButton>(&d, 1)->click();
        return d.result();
    };
    review::RunWeatherMarkDialog();
    EXPECT_EQ(seen, (Names{"天気マークの設定", "2009年 11月", "  快晴  ", "   晴   ", "        ", "   雪   ", "        "}));
    EXPECT_EQ(store::WeatherMarks()[0], -1);
    EXPECT_EQ(store::WeatherMarks()[2], 4);
    EXPECT_EQ(testsupport::ReadFileBytes(Wea()),
              std::string(store::kWeatherMarkHeader) +
                  "\r\n00 -1,1,4,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,12\r\n");

    // OK without a change writes the same bytes again; Cancel after a change writes nothing.
    const std::string before = testsupport::ReadFileBytes(Wea());
    std::filesystem::remove(Wea());
    ui_.modalHandler = [](QDialog& d) {
        d.accept();
        return d.result();
    };
    review::RunWeatherMarkDialog();
    EXPECT_EQ(testsupport::ReadFileBytes(Wea()), before);
    ui_.modalHandler = [](QDialog& d) {
        Radio(d, 15)->click();
        Day(d, 5)->click();
        d.reject();
        return d.result();
    };
    review::RunWeatherMarkDialog();
    EXPECT_EQ(store::WeatherMarks()[4], -1);
    EXPECT_EQ(testsupport::ReadFileBytes(Wea()), before);
}

TEST_F(WeatherMarkDialogTest, AFileThatCannotBeWrittenIsReported) {
    LoadNovember();
    std::filesystem::create_directory(Wea());  // a folder where the file would go
    ui_.modalHandler = [](QDialog& d) {
        Radio(d, 9)->click();
        Day(d, 7)->click();
        d.accept();
        return d.result();
    };
    review::RunWeatherMarkDialog();
    EXPECT_EQ(ui_.TakeMessages(), Names{"天気マークファイル書き込み　エラー"});
    EXPECT_EQ(store::WeatherMarks()[6], 9);
}

}  // namespace
