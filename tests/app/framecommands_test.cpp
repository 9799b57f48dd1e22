// The frame's own handlers that need no link: the data list, the KP-mark correction in the
// text editor with its reload, and the editor's file format.

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QPushButton>
#include <cstdio>

#include "app/CMainFrame.h"
#include "app/commandids.h"
#include "app/commandrules.h"
#include "app/commandtable.h"
#include "app/framecommands.h"
#include "app/loadprogress.h"
#include "common/CProgressDlg.h"
#include "platform/clock.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/CTextEditDlg.h"
#include "common/displaystate.h"
#include "common/textfile.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "settings/security.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/recordtable.h"
#include "tests/app/apptest.h"
#include "tests/support/fakes.h"

namespace {

using common::Display;

// Drives the frame's handlers directly, without creating a frame except in the security test, and
// judges them by what they leave behind: the requests in the shared display state, the current
// data file's path, the messages and questions the fake ui collected, and the bytes on disk. The
// user's part is played by ui->modalHandler and by answers queued before the call.
class FrameCommandsTest : public apptest::ShellTest {
protected:
    // The data stores are not part of the areas' reset: each test starts and ends with none.
    void SetUp() override {
        ShellTest::SetUp();
        store::ResetDataStores();
    }
    void TearDown() override {
        // Reverse of SetUp: the stores are emptied while the base fixture still stands.
        store::ResetDataStores();
        ShellTest::TearDown();
    }
    std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }
    // A recording of n seconds from 2009/01/05 10:00:00.
    std::string Recording(const std::string& name, int n) {
        // Each line is the stamp and 28 values, of which only the first is filled: ",123" and then
        // 27 bare commas. An "END" line closes the recording.
        std::string text;
        for (int i = 0; i < n; ++i) {
            char stamp[32];
            // The index goes straight into the seconds, so n may be at most 60 for the times to
            // stay valid.
            std::snprintf(stamp, sizeof stamp, "2009/01/05 10:00:%02d", i);
            text += std::string(stamp) + ",123";
            for (int c = 1; c < 28; ++c) text += ",";
            text += "\r\n";
        }
        text += "END\r\n";
        testsupport::WriteFileBytes(dir.File(name), text);
        return dir.File(name);
    }
};

TEST_F(FrameCommandsTest, DataListRefusesWithNothingLoadedElseShowsTheList) {
    int filled = 0, started = 0;
    app::EditHooks().fillDataList = [&](QTreeView*) { ++filled; };
    app::EditHooks().startDataListPages = [&] { ++started; };
    app::OnShowDataList(nullptr);
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{app::kNoDataText});
    // The refusal has to come before any change of state: the mode is still the camera's and the
    // list was not filled.
    EXPECT_EQ(Display().displayMode.load(), common::kModeCamera);
    EXPECT_EQ(filled, 0);

    ASSERT_EQ(store::LoadDataFile(Recording("d.DAT", 3), 1), 0);
    app::OnShowDataList(nullptr);
    EXPECT_EQ(Display().displayMode.load(), common::kModeDataList);
    EXPECT_EQ(Display().drawJob.load(), common::kModeDataList);
    EXPECT_EQ(Display().relayoutRequest.load(), 1);
    // Counted over both calls: a start made during the refused call as well would give 2 here.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(filled, 1);
}

TEST_F(FrameCommandsTest, KpCorrectionEditsTheMarkerFileAsCp932AndReloads) {
    const std::string data = Recording("0105.DAT", 5);
    ASSERT_EQ(store::LoadDataFile(data, 1), 0);
    // The marker file is found whatever the case of its name.
    testsupport::WriteFileBytes(dir.File("0105.KP"), Sj("視程　OFFSET[mV] = ") + "     -25\r\n");
    EXPECT_EQ(app::KpMarkerFileName(data), dir.File("0105.KP"));
    // Runs while OnEditKpCorrection has its editor open, and does what the user would: type at the
    // end, save, close.
    ui->modalHandler = [](QDialog& d) {
        auto* editor = platform::FindControlAs<QPlainTextEdit>(&d, common::CTextEditDlg::kIdText);
        EXPECT_NE(editor, nullptr);
        if (!editor) return 0;
        // The editor holds bare \n line ends; the file's \r\n comes back only on saving.
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("視程　OFFSET[mV] =      -25\n"));
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QStringLiteral("2009/01/05 10:00:02, 5.0\n"));
        platform::FindControlAs<QPushButton>(&d, common::CTextEditDlg::kIdSave)->click();
        d.reject();
        return d.result();
    };
    // Queued beforehand, because the question comes up inside the call below. Declining it leaves
    // the display in camera mode, as checked at the end.
    ui->PushOkCancel(false);
    app::OnEditKpCorrection(nullptr);
    // The added line went in with \n and is stored with \r\n, and the Japanese heading is back in
    // its CP932 bytes.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("0105.KP")),
              Sj("視程　OFFSET[mV] = ") + "     -25\r\n2009/01/05 10:00:02, 5.0\r\n");
    // This being the only question also shows that closing the editor just after a save does not
    // ask about changes.
    EXPECT_EQ(ui->Questions(), std::vector<std::string>{app::kRedisplayQuestion});
    EXPECT_EQ(store::CurrentDataFilePath(), data);
    EXPECT_EQ(Display().displayMode.load(), common::kModeCamera);
}

TEST_F(FrameCommandsTest, KpCorrectionWhoseReloadFailsStopsBeforePostProcessing) {
    const std::string data = Recording("0105.DAT", 5);
    ASSERT_EQ(store::LoadDataFile(data, 1), 0);
    // The data is spoilt while the editor is open, so the first load succeeds and only the reload
    // after the editor closes meets the bad file.
    ui->modalHandler = [&](QDialog& d) {
        // Meanwhile the data file went bad.
        testsupport::WriteFileBytes(data, "garbage\r\n");
        d.reject();
        return d.result();
    };
    app::OnEditKpCorrection(nullptr);
    ui->TakeMessages();
    // The redisplay question belongs to the steps after a good reload, so none may have been
    // asked.
    EXPECT_TRUE(ui->Questions().empty());
    EXPECT_NE(store::CurrentDataFilePath(), data);
}

TEST_F(FrameCommandsTest, EditorClosingWithChangesAsksToSaveThem) {
    const std::string path = dir.File("a.kp");
    // Yes writes the typed text, giving "x\r\nabc", and closes; no closes with the file still
    // "x\r\n"; cancel keeps both the window and the old file.
    const struct {
        int answer;  // yes 1, no 0, cancel -1
        bool closes;
        const char* file;
    } cases[] = {{1, true, "x\r\nabc"}, {0, true, "x\r\n"}, {-1, false, "x\r\n"}};
    for (const auto& c : cases) {
        testsupport::WriteFileBytes(path, "x\r\n");
        common::CTextEditDlg dlg(path);
        ASSERT_TRUE(dlg.Load());
        dlg.editor()->moveCursor(QTextCursor::End);
        dlg.editor()->insertPlainText(QStringLiteral("abc"));
        ui->PushYesNoCancel(c.answer);
        // Shown without a modal loop, so that isVisible() can tell whether reject() really closed
        // the window.
        dlg.show();
        dlg.reject();
        EXPECT_EQ(dlg.isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(testsupport::ReadFileBytes(path), c.file) << c.answer;
        // After cancel the dialog is still up; hiding it directly does not go through reject(), so
        // no second question is asked.
        dlg.hide();
    }
    // A character CP932 has not is refused, the file stays.
    testsupport::WriteFileBytes(path, "x\r\n");
    EXPECT_EQ(common::WriteCp932TextFile(path, "😀\n"), -2);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "x\r\n");
    std::string text;
    // The reader's results differ by cause: 1 for a file that is not there, -1 for bytes that are
    // not valid CP932.
    EXPECT_EQ(common::ReadCp932TextFile(dir.File("none.kp"), text), 1);
    testsupport::WriteFileBytes(path, "\x82\r\n");  // a lead byte without its trail byte
    EXPECT_EQ(common::ReadCp932TextFile(path, text), -1);
    ui->TakeMessages();
}


TEST_F(FrameCommandsTest, FileOpenRefreshesTheInfoBarAndTheListAndHeadingNeedsItsTable) {
    const std::string path = Recording("0105.DAT", 4);
    const std::string original = testsupport::ReadFileBytes(path);
    ui->modalHandler = [&](QDialog& d) {
        auto* chooser = dynamic_cast<QFileDialog*>(&d);
        // Only the file chooser is answered; another dialog coming up during the open would be
        // turned down.
        if (!chooser) return int(QDialog::Rejected);
        chooser->selectFile(QString::fromStdString(path));
        return int(QDialog::Accepted);
    };
    app::OnFileOpen(nullptr);
    EXPECT_EQ(store::CurrentDataFilePath(), path);
    // Opening only raises requests in the display state; the test checks these rather than
    // anything drawn.
    EXPECT_EQ(Display().infoBarRequest.load(), 1);
    EXPECT_EQ(Display().dataListRequest.load(), 1);
    EXPECT_EQ(Display().drawRequest.load(), common::kDrawFull);

    // Without "方位センサー補正テーブル.csv" the heading correction refuses and changes nothing.
    app::OnCorrectHeading();
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{"方位センサー補正テーブル　読み取り　エラー"});
    EXPECT_EQ(testsupport::ReadFileBytes(path), original);
}


TEST_F(FrameCommandsTest, TheFrameReadsTheFlagsAndSecurityOffStartsReleased) {
    app::WireAreas();
    // One byte per flag, all clear but one. The file has to be in place before Create(), which
    // reads it.
    std::string flags(80, '\0');
    flags[16] = 1;  // connect
    testsupport::WriteFileBytes(dir.File("secuflag.ini"), flags);
    {
        app::CMainFrame frame;
        ASSERT_EQ(frame.Create(), 0);
        EXPECT_EQ(settings::Security().connect, 1);
        frame.UpdateCommandUi();
        EXPECT_FALSE(frame.ActionFor(app::kCmdConnect)->isEnabled());
        // While connecting is locked, unlocking is the command on offer, and the security settings
        // stay closed until then.
        EXPECT_TRUE(frame.ActionFor(app::kCmdUnlockSecurity)->isEnabled());
        EXPECT_FALSE(frame.ActionFor(app::kCmdSecuritySettings)->isEnabled());
    }
    // With securityOff the system settings' load releases everything, and the security
    // commands are not offered.
    settings::SystemSettings s = settings::GetSystemSettings();
    s.securityOff = 1;
    settings::SetSystemSettings(s);
    // The release happens in the load, not when the value is set, so the setting is saved and then
    // read back.
    ASSERT_EQ(settings::SaveSystemSettings(), 0);
    settings::LoadSystemSettings();
    EXPECT_TRUE(settings::SecurityReleased());
    const app::CommandConditions c = app::CurrentConditions();
    // Allowed although the flag file still locks connecting: the release overrides the single
    // flag.
    EXPECT_TRUE(app::CommandAllowed(app::kCmdConnect, c));
    for (int id : {app::kCmdUnlockSecurity, app::kCmdChangePassword, app::kCmdSecuritySettings})
        EXPECT_FALSE(app::CommandAllowed(id, c)) << id;
}


TEST_F(FrameCommandsTest, LoadProgressShowsOnlyForALongLoadAndPassesCancelOn) {
    // A clock that moves only when told.
    struct StillClock final : platform::Clock {
        platform::Millis now{1000};
        platform::Millis Now() override { return now; }
        std::chrono::system_clock::time_point WallNow() override { return std::chrono::system_clock::now(); }
        // Sleeping moves the time on at once instead of waiting, so the test takes no real time.
        void Sleep(platform::Millis d) override { now += d; }
        std::chrono::nanoseconds ToReal(platform::Millis) override { return std::chrono::nanoseconds(0); }
    } manual;
    platform::SetClock(&manual);
    app::LoadProgressWindow progress;
    progress.Open("load");
    progress.SetPercent(10);
    // No time has passed since Open(), so the progress report alone must not bring up a window.
    EXPECT_EQ(progress.window(), nullptr);  // a short load shows nothing
    // Exactly the threshold, which already counts as long. The window appears with the next
    // SetPercent(), not by itself, and starts at that call's 40.
    manual.now += app::LoadProgressWindow::kShowAfter;
    progress.SetPercent(40);
    ASSERT_NE(progress.window(), nullptr);
    EXPECT_EQ(progress.window()->pos(), 40);
    EXPECT_FALSE(progress.Cancelled());
    progress.window()->cancelButton()->click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_TRUE(progress.Cancelled());  // it stays asked for until the load ends
    progress.Close();
    EXPECT_EQ(progress.window(), nullptr);
    progress.Open("next");
    // The same object serves the next load, so Open() must begin without the earlier cancel.
    EXPECT_FALSE(progress.Cancelled());
    // The fixture's clock goes back in before the local one is destroyed, as the platform would
    // otherwise keep a pointer to a dead object.
    platform::SetClock(&clock);
}

}  // namespace
