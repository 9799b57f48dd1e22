// The application object: profile and recent files, printer set-up, the About box, the
// splash window, start-up through InitInstance.

#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest/QTest>
#include <sys/stat.h>

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/aboutinfo.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "common/displaystate.h"
#include "platform/ui_qt.h"
#include "tests/app/apptest.h"

namespace {

using apptest::ShellTest;
using common::Display;

// Gives the permission bits alone, with the file type masked off. A failed stat gives -1, which
// equals no mode, so a missing file fails the comparison instead of passing for one with no
// rights.
int FileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return st.st_mode & 0777;
}

using AppTest = ShellTest;

// Follows one profile through open, save and reopen. The mode is read again after the save because
// writing the settings can put a new file in place of the old one.
TEST_F(AppTest, ProfileIsAnOwnerOnlyIniUnderTheMakerKeyWithFourRecentFiles) {
    auto profile = app::OpenProfile();
    const QString path = profile->fileName();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Veltor/sorvik.ini"))) << path.toStdString();
    EXPECT_EQ(FileMode(path), 0600);
    EXPECT_EQ(profile->format(), QSettings::IniFormat);

    app::RecentFileList recent;
    // Six adds with one repeat try both rules of the list. After "e" it holds e, d, c, b, with "a"
    // pushed out by the limit of four; adding "c" again moves it to the front instead of listing
    // it twice, which gives c, e, d, b.
    for (const char* f : {"/d/a.DAT", "/d/b.DAT", "/d/c.DAT", "/d/d.DAT", "/d/e.DAT", "/d/c.DAT"}) recent.Add(f);
    EXPECT_EQ(recent.files(), (QStringList{"/d/c.DAT", "/d/e.DAT", "/d/d.DAT", "/d/b.DAT"}));
    ASSERT_TRUE(recent.Save(*profile));
    EXPECT_EQ(FileMode(path), 0600);
    // A profile whose rights were widened goes back to owner-only on the next open.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // The reopened profile is also the one the second list loads from, so the comparison below
    // shows that the order went through the file and not just through memory.
    profile = app::OpenProfile();
    EXPECT_EQ(FileMode(path), 0600);
    app::RecentFileList loaded;
    loaded.Load(*profile);
    EXPECT_EQ(loaded.files(), recent.files());
}

// The result tells three states apart: 0 before the dialog has been run, 1 after OK and 2 after
// Cancel. The handler stands in for the user and closes the dialog without showing it.
TEST_F(AppTest, PrinterSetupResultFollowsTheDialog) {
    app::CZelApp theApp;
    EXPECT_EQ(theApp.printSetupResult, 0);
    ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    theApp.OnFilePrintSetup();
    EXPECT_EQ(theApp.printSetupResult, 1);
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);
    ui->modalHandler = [](QDialog&) { return int(QDialog::Rejected); };
    theApp.OnFilePrintSetup();
    EXPECT_EQ(theApp.printSetupResult, 2);
    EXPECT_EQ(&app::ApplicationPrinter(), &theApp.printer());
}

// Takes the label texts while the modal handler has the dialog in hand, then checks them after the
// command returns. A map entry left empty fails its pattern, so a handler that never ran is
// noticed too.
TEST_F(AppTest, AboutBoxShowsItsFiguresAndIsGreyedWhileSecurityIsLocked) {
    app::CZelApp theApp;
    // A fixed version text from the hook makes label 1095 comparable letter by letter.
    app::EditHooks().versionText = [] { return std::string("Ver 5.00"); };
    std::map<int, QString> texts;
    ui->modalHandler = [&](QDialog& d) {
        EXPECT_NE(qobject_cast<app::CAboutDlg*>(&d), nullptr);
        for (int id : {1085, 1086, 1094, 1095, 1096}) texts[id] = platform::FindControlAs<QLabel>(&d, id)->text();
        return int(QDialog::Accepted);
    };
    theApp.OnAppAbout();
    // Memory, disk and time differ from machine to machine, so just the shape is checked: whole
    // kilobytes, a mount point that begins with "/", and a time such as "2026-12-19 10.30.00" with
    // dots between its parts.
    EXPECT_TRUE(QRegularExpression("^\\d+ KB$").match(texts[1085]).hasMatch()) << texts[1085].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d+ KB \\(ﾄﾞﾗｲﾌﾞ /.*\\)$").match(texts[1086]).hasMatch()) << texts[1086].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d$").match(texts[1094]).hasMatch());
    EXPECT_EQ(texts[1095], QStringLiteral("Ver 5.00"));
    EXPECT_EQ(texts[1096], QStringLiteral("ＰＣカメラ版"));
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);

    // The hook captures the flag by reference, so changing the variable changes its next answer
    // without installing it again.
    bool released = false;
    app::EditHooks().securityReleased = [&] { return released; };
    EXPECT_FALSE(theApp.OnUpdateAppAbout());
    released = true;
    EXPECT_TRUE(theApp.OnUpdateAppAbout());
}

// Needs no fixture, as it asks the figures directly and opens no window. The failing cases must
// still give a text that can be shown.
TEST(AboutFigures, UnreadableDiskAndFileStatus) {
    EXPECT_EQ(app::FreeDiskText("/no/such/folder"), "不明");
    // A file that cannot be read is shown with time zero. Comparing with FormatLocalTime(0) keeps
    // the test independent of the machine's time zone.
    EXPECT_EQ(app::FileTimeText("/no/such/file"), app::FormatLocalTime(0));
    EXPECT_EQ(app::MountPointOf("/"), "/");
    std::uint64_t kb = 0;
    std::string mount;
    ASSERT_TRUE(app::FreeDiskKb("/tmp", kb, mount));
    EXPECT_GT(kb, 0u);
    EXPECT_EQ(mount.front(), '/');
}

// The English text is asserted first, since a translator left installed would make the later
// comparisons meaningless. After two installs a single removal must bring English back, so the
// second install may not stack another translator.
TEST_F(AppTest, QtsOwnDialogsSpeakJapanese) {
    const QString english = QStringLiteral("Print Preview");
    ASSERT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), english);
    ASSERT_TRUE(app::InstallQtTranslation());
    EXPECT_TRUE(app::InstallQtTranslation());  // once is enough
    const QString japanese = QCoreApplication::translate("QPrintPreviewDialog", "Print Preview");
    EXPECT_NE(japanese, english);
    EXPECT_TRUE(japanese.contains(QStringLiteral("プレビュー"))) << japanese.toStdString();
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    app::RemoveQtTranslation();
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), english);
}

// Sends the key to the frame while the splash is up. One press has to do both things: take the
// splash away and run the connect command once.
TEST_F(AppTest, SplashHidesOnAKeyThatStillActsAsACommandKey) {
    app::CSplashWnd::EnableSplashScreen(true);
    int connects = 0;
    app::Commands().SetHandler(app::kCmdConnect, [&] { ++connects; });
    app::CZelApp theApp;
    ASSERT_TRUE(theApp.InitInstance());
    ProcessEvents();
    app::CSplashWnd* splash = app::CSplashWnd::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(416, 345));
    // Timers and a requested redraw are not served until the splash goes.
    app::CMainFrame* frame = theApp.frame();
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    QTest::keyClick(frame, Qt::Key_F1);
    ProcessEvents();
    EXPECT_EQ(app::CSplashWnd::Instance(), nullptr);
    EXPECT_EQ(connects, 1);
    // The requests are still pending at 1 although events have run. With the splash gone, the two
    // timer handlers are called directly, so the test need not wait for real ticks, and each
    // request drops to 0.
    EXPECT_EQ(Display().redrawRequest.load(), 1);
    EXPECT_EQ(Display().infoBarRequest.load(), 1);
    EXPECT_EQ(Display().toolbarRequest.load(), 1);
    frame->OnTimer(1);
    frame->view()->OnTimer();
    EXPECT_EQ(Display().infoBarRequest.load(), 0);
    EXPECT_EQ(Display().toolbarRequest.load(), 0);
    EXPECT_EQ(Display().redrawRequest.load(), 0);
    EXPECT_EQ(theApp.ExitInstance(), 0);
}

// The fixture switches the splash off in its set-up, so the first show must do nothing. Once
// enabled it appears with a running 3000 ms timer, and the click has to remove it well before that
// time is up.
TEST_F(AppTest, SplashStaysOffWhenDisabledAndAMouseButtonHidesIt) {
    app::CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(app::CSplashWnd::Instance(), nullptr);
    app::CSplashWnd::EnableSplashScreen(true);
    app::CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(app::CSplashWnd::Instance(), nullptr);
    EXPECT_EQ(app::CSplashWnd::Instance()->hideTimer().interval(), 3000);
    EXPECT_TRUE(app::CSplashWnd::Instance()->hideTimer().isActive());
    // The event is built by hand and given straight to the message filter, with no target widget.
    // A right click is enough: the left button is not required.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    app::CSplashWnd::PreTranslateAppMessage(nullptr, &press);
    EXPECT_EQ(app::CSplashWnd::Instance(), nullptr);
}

// Here the splash itself receives the key, unlike the test that clicks on the frame. The press
// must be handed on, or the command would be lost with the window.
TEST_F(AppTest, KeyGivenToTheSplashStillReachesTheFrame) {
    app::CSplashWnd::EnableSplashScreen(true);
    int monitors = 0;
    app::CZelApp theApp;
    ASSERT_TRUE(theApp.InitInstance());
    app::Commands().SetHandler(app::kCmdShowMonitor, [&] { ++monitors; });
    app::CSplashWnd* splash = app::CSplashWnd::Instance();
    ASSERT_NE(splash, nullptr);
    QTest::keyClick(splash, Qt::Key_F2);
    ProcessEvents();
    EXPECT_EQ(app::CSplashWnd::Instance(), nullptr);
    EXPECT_EQ(monitors, 1);
    theApp.ExitInstance();
}

// Counts the disconnect command to show that leaving by the menu goes through it exactly once, and
// that the frame's timer no longer ticks on a closed window.
TEST_F(AppTest, ExitCommandClosesTheFrameThroughTheDisconnectPath) {
    int disconnects = 0;
    app::CZelApp theApp;
    ASSERT_TRUE(theApp.InitInstance());
    app::Commands().SetHandler(app::kCmdDisconnect, [&] { ++disconnects; });
    ASSERT_TRUE(app::Commands().Run(app::kCmdAppExit));
    ProcessEvents();
    EXPECT_FALSE(theApp.frame()->isVisible());
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(theApp.frame()->timer1().isActive());
    theApp.ExitInstance();
}

}  // namespace
