// The report commands as the program wires them, on the real frame: each command's dialog, the
// printer set-up when asked, the print into a PDF (A4 landscape, 600 dpi) read back with
// pdfinfo and pdftotext against the report's text file, and the preview. The loaded month is
// the same afterwards. Under a real display (SORVIK_SCREENSHOT_DIR set) the dialogs and the
// previews are photographed; SORVIK_SHOT_DIR receives the PDFs and their first pages (pdftoppm).

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "tests/app/apptest.h"
#include "tests/app/pdfprint.h"

namespace {

class ReportCommandTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        theApp = std::make_unique<app::CZelApp>();
        common::SetProgramDir(dir.path());
        app::WireAreas();
        data = dir.File("data");
        std::filesystem::create_directory(data);
        app::EditHooks().dataDirectory = [this] { return data + "/"; };
        testsupport::WriteFileBytes(dir.File("DYOUT.SST"), "4 2 3 6 7 5 5 1 0 10 9 11 8\r\n");
        testsupport::WriteFileBytes(dir.File("MOOUT.SST"), "4 4 2 2 2 3 3 6 7 5 5 1 1 0 10 9 0 8\r\n");
        testsupport::WriteFileBytes(dir.File("YEOUT.SST"),
                                    "4 4 -1 4 -1 2 2 2 2 -1 2 -1 3 3 3 -1 6 7 5 5 5 -1 1 1 0 -1 0 8\r\n");
        // This month's file (the start-up load reads it) and the same month of last year, with
        // calm hours, blank fields, snow across the month start and a missing month between.
        common::DateTimeRecord now;
        common::GetNowRecord(now);
        year = now.year;
        month = now.month;
        for (int m = 1; m <= 12; ++m)
            if (m != 6 || month == 6) WriteMonth(year, m, m == month);
        WriteMonth(year - 1, 12, false);
        MakeFrame();
        view = frame->view();
        ASSERT_NE(view, nullptr);
        path = store::CurrentDataFilePath();
        ASSERT_FALSE(path.empty());
    }
    void WriteMonth(int y, int m, bool withWeather) {
        char name[32];
        std::snprintf(name, sizeof name, "/%02d%02d.DAT", y % 100, m);
        common::DateTimeRecord r{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), 1, 0, 0, 0};
        const int days = common::GetDaysInMonth(r);
        std::string text;
        for (int d = 1; d <= days; ++d)
            for (int h = 1; h <= 24; ++h) {
                char line[64];
                std::snprintf(line, sizeof line, "%04d/%02d/%02d %02d:00:00", y, m, d, h);
                std::string l = line;
                for (int c = 0; c < 28; ++c) {
                    double v = c;
                    switch (c) {
                        case 0: v = (d * 37 + h * 15) % 360; break;
                        case 1: v = h == 3 ? 0.2 : 1 + (d * 7 + h * 3) % 90 / 10.0; break;
                        case 2: v = -5 + 10 * std::sin(h / 24.0 * 6.28) + d / 10.0; break;
                        case 3: v = 50 + (d * 24 + h) % 40; break;
                        case 4: v = h % 5 == 0 ? (d + h) % 7 / 2.0 : 0; break;
                        case 5: v = d <= 4 || (m == 12 && d >= 28) ? 10 + d % 5 + h / 12 : -1; break;
                        case 6: v = h >= 7 && h <= 17 ? h * 7 % 60 : 0; break;
                        case 7: v = h >= 7 && h <= 17 ? h * 3 % 20 / 10.0 : 0; break;
                        case 8: v = 7000 + (d * 24 + h) % 30; break;
                        case 9: v = (d * 37 + h * 15 + 20) % 360; break;
                        case 10: v = 2 + (d * 7 + h * 3) % 90 / 8.0; break;
                        case 11: v = (d * 13 + h * 7) % 60; break;
                    }
                    char field[16];
                    if ((c == 3 && d == 3 && h == 7) || (c == 5 && v < 0))
                        std::snprintf(field, sizeof field, ",      ");  // a blank field
                    else
                        std::snprintf(field, sizeof field, ",%6.1f", v);
                    l += field;
                }
                text += l + ",\r\n";
            }
        testsupport::WriteFileBytes(data + name, text);
        if (withWeather)
            testsupport::WriteFileBytes(data + std::string(name).replace(5, 4, ".WEA"),
                                        "*** KESTRAN WEATHER DATA ****\r\n00 0,3,-1,10,14,1,2\r\n");
    }
    void Screenshot(QWidget& w, const std::string& shot) {
        const char* out = std::getenv("SORVIK_SCREENSHOT_DIR");
        if (!out) return;
        w.show();
        w.raise();
        w.activateWindow();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        testsupport::RunCommand("import -window root " + std::string(out) + "/" + shot + ".png");
    }
    // The dialog set: text file or not, no printer set-up, preview or not; the print dialog and
    // the printer set-up accepted; the preview photographed and closed.
    void Script(const std::string& name, bool textFile, bool preview) {
        ui->modalHandler = [=, this](QDialog& d) {
            if (qobject_cast<QPrintDialog*>(&d)) return int(QDialog::Accepted);
            if (qobject_cast<QPrintPreviewDialog*>(&d)) {
                previews.push_back(d.windowTitle().toStdString());
                Screenshot(d, name + "-preview");
                return int(QDialog::Rejected);
            }
            dialogs.push_back(d.windowTitle().toStdString());
            if (auto* e = platform::FindControlAs<QLineEdit>(&d, 1014)) e->setText("2");
            platform::FindControlAs<QCheckBox>(&d, 1010)->setChecked(textFile);
            platform::FindControlAs<QCheckBox>(&d, 1008)->setChecked(false);
            platform::FindControlAs<QCheckBox>(&d, 1009)->setChecked(preview);
            Screenshot(d, name + "-dialog");
            platform::FindControlAs<QPushButton>(&d, 1)->click();
            return d.result();
        };
    }
    // Blank-separated words of a line (in UTF-8), the text file's "," dropped.
    static QStringList Tokens(const QString& line) {
        QString l = line;
        l.replace(',', ' ');
        // The PDF's text has no gap between a full-width heading's characters and its neighbour.
        return l.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    }

    std::unique_ptr<app::CZelApp> theApp;
    std::string data, path;
    int year = 0, month = 0;
    app::CZelView* view = nullptr;
    std::vector<std::string> dialogs, previews;
};

TEST_F(ReportCommandTest, EachReportPrintsThePagesOfItsTextFile) {
    struct Case {
        int command;
        const char* name;
        std::string file;
        int pages;
    };
    char yy[8], yymm[8];
    std::snprintf(yy, sizeof yy, "%02d", year % 100);
    std::snprintf(yymm, sizeof yymm, "%02d%02d", year % 100, month);
    const Case cases[] = {{app::kCmdDailyReport, "daily", data + "/" + yymm + "01.dop", 1},
                          {app::kCmdMonthlyReport, "monthly", data + "/" + yymm + ".mop", 1},
                          {app::kCmdAnnualReport, "annual", data + "/" + yy + ".yop", 1}};
    const std::vector<float> before(store::GetMonthSlot(0).values.begin(), store::GetMonthSlot(0).values.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text file (the daily report of days 1 and 2: two files).
        Script(c.name, true, false);
        ASSERT_TRUE(app::Commands().Run(c.command));
        const std::string text = testsupport::ReadFileBytes(c.file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find('\f'), std::string::npos);
        bool ok = false;
        const QString utf8 = QString::fromStdString(platform::Cp932ToUtf8(text, &ok));
        EXPECT_TRUE(ok);
        EXPECT_EQ(testsupport::RunCommand("iconv -f CP932 -t UTF-8 '" + c.file + "' > /dev/null && echo clean"), "clean\n");

        // The print into a PDF: one page each here (no extended option), the same words a line.
        const std::string pdf = dir.File(std::string(c.name) + ".pdf");
        apptest::PrintToPdf(pdf, QPageLayout::Landscape);
        app::EditHooks().printerDpi = [] { return 600; };
        Script(c.name, false, false);
        ASSERT_TRUE(app::Commands().Run(c.command));
        const int pages = common::Report().pageCount;
        EXPECT_EQ(pages, c.command == app::kCmdDailyReport ? 2 : c.pages);
        const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
        EXPECT_TRUE(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages)).match(QString::fromStdString(info)).hasMatch())
            << info;
        const QString printed = QString::fromStdString(
            RunTool("pdftotext", {"-layout", "-f", "1", "-l", "1", QString::fromStdString(pdf), "-"}));
        QStringList printedLines;
        for (const QString& l : printed.split('\n'))
            if (!l.trimmed().isEmpty() && !l.startsWith('\f')) printedLines << l;
        QStringList textLines;
        for (const QString& l : utf8.split("\r\n"))
            if (!l.trimmed().isEmpty()) textLines << l;
        // The first page of the file: as many lines as the PDF's first page shows.
        ASSERT_GE(textLines.size(), printedLines.size());
        for (int i = 0; i < printedLines.size(); ++i) {
            QString a = Tokens(textLines[i]).join(""), b = Tokens(printedLines[i]).join("");
            // Full-width blanks in headings come out as blanks or nothing.
            a.remove(QChar(0x3000));
            b.remove(QChar(0x3000));
            EXPECT_EQ(a.toStdString(), b.toStdString()) << "line " << i;
        }
        if (const char* shots = std::getenv("SORVIK_SHOT_DIR")) {
            RunTool("cp", {QString::fromStdString(pdf), QString::fromUtf8(shots)});
            RunTool("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-png", QString::fromStdString(pdf),
                                 QString::fromUtf8(shots) + "/" + c.name});
        }

        // The preview of the same pages.
        Script(c.name, false, true);
        ASSERT_TRUE(app::Commands().Run(c.command));
        EXPECT_EQ(common::Display().drawJob.load(), c.command);
        EXPECT_EQ(common::Display().drawRequest.load(), common::kDrawFull);
    }
    EXPECT_EQ(dialogs, (std::vector<std::string>{"日報印刷の設定", "日報印刷の設定", "日報印刷の設定", "月報印刷の設定",
                                                 "月報印刷の設定", "月報印刷の設定", "年報印刷の設定", "年報印刷の設定",
                                                 "年報印刷の設定"}));
    EXPECT_EQ(previews.size(), 3u);
    // Whatever the reports read, the loaded month is the one loaded at start-up.
    EXPECT_EQ(store::CurrentDataFilePath(), path);
    const std::vector<float> after(store::GetMonthSlot(0).values.begin(), store::GetMonthSlot(0).values.end());
    EXPECT_EQ(before, after);
}

TEST_F(ReportCommandTest, ACancelledSetUpPrintsNothing) {
    common::Report().setUpFirst = 1;
    int setups = 0;
    ui->modalHandler = [&](QDialog& d) {
        // The printer set-up, cancelled.
        if (qobject_cast<QPrintDialog*>(&d)) return ++setups, int(QDialog::Rejected);
        EXPECT_EQ(qobject_cast<QPrintPreviewDialog*>(&d), nullptr);
        platform::FindControlAs<QCheckBox>(&d, 1008)->setChecked(true);
        platform::FindControlAs<QPushButton>(&d, 1)->click();
        return d.result();
    };
    common::Display().drawJob.store(0);
    ASSERT_TRUE(app::Commands().Run(app::kCmdMonthlyReport));
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(common::Display().drawJob.load(), 0);
    EXPECT_EQ(common::Display().drawRequest.load(), common::kDrawFull);
}

}  // namespace
