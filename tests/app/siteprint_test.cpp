// The site settings commands as the program wires them: the site-settings print rendered by
// the view's print pass into a PDF file (read back with pdfinfo and pdftotext), the print
// command's set-up and preview, and the site list command.

#include <QFile>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/errorlog.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "settings/CSiteCDlg.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "tests/app/apptest.h"
#include "tests/app/pdfprint.h"

namespace {

using common::Display;

// Publishes one known site record and then drives the view and the commands with it, checking what
// reaches the paper, the preview or the site list. The print goes to a PDF file whose text is
// compared with the record's values. Dialogs are answered by ui->modalHandler, which each test
// sets before it starts a command. The tests share the program's global state: the draw job
// chooses what is printed, the report state carries page count and output mode, and the site store
// holds the current site. SetUp therefore wires the hooks before it publishes the record.
class SitePrintTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        common::SetProgramDir(dir.path());
        app::WireSiteSettings();
        // The drawing layer's pass brackets, as the monitor's wiring gives them.
        app::EditHooks().gfxInit = common::GfxInit;
        app::EditHooks().gfxEnd = common::GfxEnd;
        app::EditHooks().setPaletteColor = common::GfxSetPaletteColor;
        pdf = dir.File("site.pdf");
        apptest::PrintToPdf(pdf);
        app::EditHooks().printerDpi = [] { return 0; };

        settings::SiteRecord r = settings::DefaultSiteRecord();
        // The text fields are stored as padded CP932: the five characters of the name take ten
        // bytes, and the rest of the 20 is padding that must not disturb the printed line.
        r.header.name = platform::Cp932Pad(platform::Utf8ToCp932("江別観測所"), 20);
        r.header.telephone = platform::Cp932Pad("0123456789", 18);
        r.settings.siteCode = "EBT";
        r.settings.portText = "COM3";
        // A code, not a number of minutes: the print shows 8 as １分.
        r.settings.saveInterval = 8;
        // Channels count from 0 here and from 1 on paper, so index 2 is checked as ch03 and index
        // 11 as ch12.
        r.channels[2].upperLimit = 40.5;
        r.channels[2].lowerLimit = -30.25;
        r.channels[11].format = 8;
        settings::PublishSite(r, settings::ElementRoles{});
    }
    std::string pdf;
};

TEST_F(SitePrintTest, ThePrintIsOnePageWithTheSiteTheHeadingsAndTheChannels) {
    app::CZelView view;
    ASSERT_EQ(view.OnCreate(), 0);
    ui->modalHandler = [](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Accepted);
    };
    common::Report().outputMode = 3;  // left by another print: the site print sets its own
    // DoPrint takes what to print from the draw job, so it is set before the call.
    Display().drawJob.store(common::kJobSitePrint);
    ASSERT_EQ(view.DoPrint(), 0);
    EXPECT_EQ(common::Report().outputMode, 1);
    // With the variable set, the PDF is also kept for viewing. QFile::copy does not overwrite, so
    // an older siteprint.pdf there stays; the test does not depend on the result.
    if (const char* shots = std::getenv("SORVIK_SHOT_DIR")) QFile::copy(QString::fromStdString(pdf), QString::fromUtf8(shots) + "/siteprint.pdf");

    const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    EXPECT_TRUE(QRegularExpression("Pages:\\s+1\\n").match(QString::fromStdString(info)).hasMatch()) << info;
    // The -layout option keeps the columns of a printed row on one text line, which lets one
    // pattern check a whole row; "-" sends the text to standard output.
    const QString text = QString::fromStdString(RunTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}));
    const QStringList lines = text.split('\n');
    // Gives the first line that contains the text, or an empty string when there is none, so a
    // missing row fails the match that follows.
    auto lineWith = [&](const QString& what) {
        for (const QString& l : lines)
            if (l.contains(what)) return l;
        return QString();
    };
    const QString site = lineWith(QStringLiteral("観測地点"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("観測地点\\s+江別観測所\\s+EBT\\s+電話番号\\s+0123456789\\s+オンライン"))
                    .match(site)
                    .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("ファイル出力先")).contains(QStringLiteral("..\\data")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("保存間隔\\s+１分\\s+通信ポート\\s+COM3\\s+通信速度\\s+9600"))
                    .match(lineWith(QStringLiteral("保存間隔")))
                    .hasMatch())
        << lineWith(QStringLiteral("保存間隔")).toStdString();
    const QString headings = lineWith(QStringLiteral("要素名"));
    int at = 0;
    // Each heading is searched from where the one before it was found, so the order is checked
    // too. A missing heading gives -1, which is not above at - 1 even when at is 0; max then keeps
    // the position, so the remaining headings are still checked.
    for (const char* h : {"ﾁｬﾝﾈﾙ", "接続先", "要素名", "係数ａ", "係数ｂ", "出力形式", "単位", "最大値", "最小値", "SW",
                          "日変換", "上限値", "下限値", "測定ﾓｰﾄﾞ"}) {
        const int next = headings.indexOf(QString::fromUtf8(h), at);
        EXPECT_GT(next, at - 1) << h << " in " << headings.toStdString();
        at = std::max(at, next);
    }
    for (int ch = 1; ch <= 28; ++ch) {
        // Both %1 marks take the same number, zero-filled to two digits: channel 3 gives "ch03 -
        // 03".
        const QString key = QStringLiteral("ch%1 - %1").arg(ch, 2, 10, QChar('0'));
        EXPECT_FALSE(lineWith(key).isEmpty()) << key.toStdString();
    }
    // Channel 3 prints its limits; channel 4 has none: nothing between the daily conversion
    // and the measuring mode.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("ch03 - 03\\s+気温\\s+1\\.000\\s+0\\.000\\s+#####\\.#\\s+℃\\s+50\\s+-50\\s+1\\s+2\\s+"
                                                  "40\\.500\\s+-30\\.250\\s+1$"))
                    .match(lineWith(QStringLiteral("ch03 - 03")))
                    .hasMatch())
        << lineWith(QStringLiteral("ch03 - 03")).toStdString();
    // The run of at least ten blanks is where the two limits would stand; a printed limit would
    // break it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("ch04 - 04\\s+湿度\\s+1\\.000\\s+0\\.000\\s+#####\\.#\\s+%\\s+100\\s+0\\s+1\\s+2\\s{10,}1$"))
                    .match(lineWith(QStringLiteral("ch04 - 04")))
                    .hasMatch())
        << lineWith(QStringLiteral("ch04 - 04")).toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("ch12 - 12")).contains(QStringLiteral("hh:mm")));
}

// Runs the command twice with one handler: a refused set-up must end it without a preview, an
// accepted one must lead to exactly one preview.
TEST_F(SitePrintTest, TheCommandPreviewsOnlyAfterThePrinterSetUpsOk) {
    app::CZelApp theApp;
    app::CZelView view;
    ASSERT_EQ(view.OnCreate(), 0);
    // A job other than the site print, so that the check after the refused set-up shows whether
    // the command left it alone.
    Display().drawJob.store(common::kModeMonitor);
    int setups = 0, previews = 0;
    bool setupOk = false;
    // Both dialogs come through this handler and are told apart by type. It reads setupOk by
    // reference, so changing the flag changes the answer for the second run.
    ui->modalHandler = [&](QDialog& d) {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&d)) {
            ++previews;
            EXPECT_EQ(Display().drawJob.load(), common::kJobSitePrint);
            EXPECT_EQ(view.lastPage(), 1);
            d.resize(1000, 900);
            d.show();
            ProcessEvents();
            if (const char* shots = std::getenv("SORVIK_SHOT_DIR")) {
                // Gives the preview time to appear on the screen before the whole root window is
                // captured; this runs only when screenshots are asked for.
                QTest::qWait(1500);
                QProcess::execute("import", {"-window", "root", QString::fromUtf8(shots) + "/siteprint-preview.png"});
            }
            d.reject();
            (void)preview;
            return int(QDialog::Rejected);
        }
        EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
        ++setups;
        return int(setupOk ? QDialog::Accepted : QDialog::Rejected);
    };
    app::OnPrintSiteSettings(theApp, &view);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(Display().drawJob.load(), common::kModeMonitor);
    setupOk = true;
    // A page count left by another report; the site print must replace the 4 with its own 1.
    common::Report().pageCount = 4;
    app::OnPrintSiteSettings(theApp, &view);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(common::Report().pageCount, 1);
}

TEST_F(SitePrintTest, TheSiteSettingsCommandRunsTheSiteListAndSelectsOnOk) {
    // The site is saved as number 1 and the selection then put back to 0, so the 1 expected at the
    // end has to come from the dialog.
    settings::Sites().currentSite = 1;
    ASSERT_EQ(settings::SaveSiteFile(settings::kSiteListFile), 0);
    settings::Sites().currentSite = 0;
    ASSERT_EQ(settings::WriteSiteList(settings::kSiteListFile), 0);
    ui->modalHandler = [&](QDialog& d) {
        auto* list = qobject_cast<settings::CSiteCDlg*>(&d);
        EXPECT_NE(list, nullptr);
        // EXPECT_NE does not leave the lambda, so this return keeps a wrong dialog from being used
        // as the site list.
        if (!list) return int(QDialog::Rejected);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("観測情報の設定"));
        // Rows count from 0, so this picks the second site. Clicking button 1 ends the dialog
        // without an event loop, and its result is then read directly.
        platform::FindControlAs<QListWidget>(&d, 1000)->setCurrentRow(1);
        platform::FindControlAs<QPushButton>(&d, 1)->click();
        return d.result();
    };
    ASSERT_TRUE(app::Commands().Run(app::kCmdSiteSettings));
    EXPECT_EQ(settings::Sites().currentSite, 1);
    EXPECT_EQ(settings::CurrentSite()->record.settings.siteCode, "EBT");
}

}  // namespace
