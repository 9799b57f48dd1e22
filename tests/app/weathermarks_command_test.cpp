// The weather-mark command as the program wires it: the frame's start-up load reads the month's
// ".WEA", command 32805 shows its marks in the dialog, OK saves the edit and the view is drawn
// again in full. Under a real display (SORVIK_SCREENSHOT_DIR set) the dialog is photographed.

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/weathermarks_ui.h"
#include "store/datafile.h"
#include "store/weathermarks.h"
#include "tests/app/apptest.h"

namespace {

using review::CPrtMark;

// The order in SetUp matters: hook and files must be in place before the frame is made, because
// its start-up load reads them.
class WeatherMarksCommandTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app::WireAreas();
        const std::string data = dir.File("data");
        std::filesystem::create_directory(data);
        app::EditHooks().dataDirectory = [data] { return data + "/"; };
        // This month's file with a day of hours, and its marks.
        common::DateTimeRecord now;
        common::GetNowRecord(now);
        char name[32];
        std::snprintf(name, sizeof name, "/%02d%02d", now.year % 100, now.month);
        // Path without extension, shared by the two files: for March 2024 the name is "/2403".
        base = data + name;
        std::string text;
        // Hours run 1 to 24, so the day's last line is stamped 24:00:00 of day 1, not 00:00:00 of
        // day 2.
        for (int h = 1; h <= 24; ++h) {
            char line[64];
            std::snprintf(line, sizeof line, "%04d/%02d/01 %02d:00:00,  1,  2\r\n", now.year, now.month, h);
            text += line;
        }
        testsupport::WriteFileBytes(base + ".DAT", text + "END\r\n");
        // Sixteen marks, each equal to its zero-based index, so day 16 holds mark 15. The later
        // days have no entry yet.
        testsupport::WriteFileBytes(base + ".WEA", std::string(store::kWeatherMarkHeader) +
                                                       "\r\n00 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n");
        days = common::GetDaysInMonth(now);
        MakeFrame();
    }
    void Screenshot(QDialog& d, const char* shot) {
        const char* out = std::getenv("SORVIK_SCREENSHOT_DIR");
        // Without the variable a run neither waits nor calls the outside capture tool.
        if (!out) return;
        d.show();
        d.raise();
        d.activateWindow();
        // Real time: the fixture's clock runs the program's waits faster.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        testsupport::RunCommand(std::string("import -window root ") + out + "/" + shot + ".png");
    }
    std::string base;
    int days = 31;
};

TEST_F(WeatherMarksCommandTest, TheStartUpMonthsMarksAreEditedAndSaved) {
    EXPECT_EQ(store::WeatherMarks()[15], 15);
    std::string first;
    // Set before the command runs, since the dialog is modal: this handler plays the user while
    // Run is under way.
    ui->modalHandler = [&](QDialog& d) {
        // Read before any click, so the text can only come from the loaded mark.
        first = platform::FindControlAs<QPushButton>(&d, CPrtMark::DayButtonId(16))->text().toStdString();
        Screenshot(d, "weather-marks-dialog");
        // The radio button picks the mark first; the day clicks after it then put mark 12 on days
        // 20 and 21.
        platform::FindControlAs<QRadioButton>(&d, CPrtMark::MarkRadioId(12))->click();
        platform::FindControlAs<QPushButton>(&d, CPrtMark::DayButtonId(20))->click();
        platform::FindControlAs<QPushButton>(&d, CPrtMark::DayButtonId(21))->click();
        Screenshot(d, "weather-marks-dialog-edited");
        platform::FindControlAs<QPushButton>(&d, 1)->click();
        return d.result();
    };
    // Put at rest first, so the full draw found afterwards must have been asked for by the
    // command.
    common::Display().drawRequest.store(common::kDrawRest);
    ASSERT_TRUE(app::Commands().Run(app::kCmdWeatherMarks));
    EXPECT_EQ(first, "にわか雪");
    EXPECT_EQ(common::Display().drawRequest.load(), common::kDrawFull);
    std::string line = "00 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,-1,-1,-1,12,12";
    // Days 17 to 19 and 22 onwards are written as -1: a 30-day month gets nine more here, 30
    // entries in all.
    for (int d = 22; d <= days; ++d) line += ",-1";
    EXPECT_EQ(testsupport::ReadFileBytes(base + ".WEA"), std::string(store::kWeatherMarkHeader) + "\r\n" + line + "\r\n");
}

}  // namespace
