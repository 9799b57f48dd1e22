#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>
#include <thread>

#include "common/CDlgDisp.h"
#include "common/CDlgMenu.h"
#include "common/datetime.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "common/messages_ui.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "tests/support/isolation.h"

namespace {

class Messages : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        common::SetCurrentTime({2026, 3, 5, 13, 7, 9});
        platform::SetClock(&fast);
        common::InstallWindowForms();
    }

    // The first-slot texts of the log's entries, blanks at the end removed, as UTF-8.
    std::vector<std::string> Entries() const {
        std::string log = testsupport::ReadFileBytes(dir_.File("ERR.LOG"));
        std::vector<std::string> out;
        for (std::size_t pos = 44; pos + 66 <= log.size(); pos += 66) {
            std::string slot = log.substr(pos, 66);
            if (slot.compare(0, 5, "2026/") != 0) continue;  // a continuation slot
            std::string text = slot.substr(20, 44);
            text.erase(text.find_last_not_of(' ') + 1);
            out.push_back(platform::Cp932ToUtf8(text));
        }
        return out;
    }

    platform::ScaledClock fast{100.0};
};

}  // namespace

TEST_F(Messages, ErrDispLogsAndShowsTheWholeMessage) {
    const std::string longPath = "ファイルが開けません: /home/user/data/" + std::string(200, 'x') + ".DAT";
    common::err_disp(longPath);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{longPath});  // the box shows all of it; the log keeps 236 bytes
    auto e = Entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].substr(0, 2), "D]");
}

TEST_F(Messages, ErrDispInsideItsOwnBoxOnlyLogs) {
    ui_.onMessage = [](const std::string& shown) {
        if (shown == "outer") common::err_disp("inner");
    };
    common::err_disp("outer");
    EXPECT_EQ(ui_.Messages(), (std::vector<std::string>{"outer"}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"D]outer", "err_dispの２重発行", "inner"}));
    // Once the box is closed the next message shows again.
    ui_.onMessage = nullptr;
    common::err_disp("after");
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"outer", "after"}));
}

TEST_F(Messages, ErrDispFromAWorkerLogsAtOnceAndShowsLaterWithoutWaiting) {
    std::thread worker([] { common::err_disp("書込みエラー"); });
    worker.join();  // returned without any box being shown
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"D]書込みエラー"}));
    EXPECT_EQ(bridge_.RunPosted(), 1);
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"書込みエラー"}));
    EXPECT_EQ(Entries().size(), 1u);  // logged once
}

TEST_F(Messages, MessageWindowOpensOnceAndLogsMisuse) {
    const std::string title = platform::AppTitle();
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
    common::g_disp_open("変換中です");
    EXPECT_TRUE(common::g_disp_is_open());
    EXPECT_EQ(common::g_disp_text(), "変換中です");
    // The window carries the application's title and offers no maximise button; the user
    // cannot close it while the step runs.
    common::CDlgDisp* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<common::CDlgDisp*>(w); d && d->isVisible()) window = d;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ソルビク ＰＣカメラ版"));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The window system's close (the title bar's button) reaches the native window first.
    ASSERT_NE(window->windowHandle(), nullptr);
    QCloseEvent byUser;
    QCoreApplication::sendEvent(window->windowHandle(), &byUser);
    EXPECT_TRUE(window->isVisible());
    platform::SetAppTitle(title);
    common::g_disp_open("second");
    EXPECT_EQ(common::g_disp_text(), "変換中です");
    common::g_disp_close();
    EXPECT_FALSE(common::g_disp_is_open());
    common::g_disp_close();
    common::g_disp_close();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"g_disp_openの２重発行", "second", "g_disp_closeの不当発行",
                                                   "g_disp_closeの不当発行"}));
}

TEST_F(Messages, AskOkCancelMapsTheAnswer) {
    ui_.PushOkCancel(true);
    ui_.PushOkCancel(false);
    EXPECT_EQ(common::AskOkCancel("削除しますか？"), 0);
    EXPECT_EQ(common::AskOkCancel("削除しますか？"), -1);
    EXPECT_EQ(ui_.Questions().size(), 2u);
}

TEST_F(Messages, MenuDialogNumbersItsLinesAndReturnsTheChoice) {
    const std::vector<std::string> items = {" 一括回収 ", " 24ｈ回収 "};
    struct Case { const char* name; int row; bool ok; int want; } cases[] = {
        {"default OK", -2, true, 1}, {"second line", 1, true, 2}, {"cancel", 1, false, 0}, {"no line", -1, true, 0}};
    for (const auto& c : cases) {
        QStringList shown;
        int selectedAtStart = -5;
        ui_.modalHandler = [&](QDialog& d) {
            auto* list = platform::FindControlAs<QListWidget>(&d, 1084);
            EXPECT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
            selectedAtStart = list->currentRow();
            if (c.row == -1) list->clearSelection();
            else if (c.row >= 0) list->setCurrentRow(c.row);
            auto* button = platform::FindControlAs<QPushButton>(&d, c.ok ? 1 : 2);
            button->click();
            return d.result();
        };
        EXPECT_EQ(common::SelectFromMenuDialog(items, 1), c.want) << c.name;
        EXPECT_EQ(shown, (QStringList{"01.   一括回収 ", "02.   24ｈ回収 "})) << c.name;
        EXPECT_EQ(selectedAtStart, 0) << c.name;
    }
}

TEST_F(Messages, MonthGateNeedsLoadedMonthData) {
    const std::vector<std::string> notLoaded = {"月データファイルがローディングされていません。"};
    common::SetMonthTableAccess({});
    EXPECT_EQ(common::CheckMonthDataLoaded(), -1);
    EXPECT_EQ(ui_.TakeMessages(), notLoaded);

    long lines = 0;
    int selected = 0;
    common::SetMonthTableAccess({[&] { return lines; }, [&] { ++selected; }});
    EXPECT_EQ(common::CheckMonthDataLoaded(), -1);
    EXPECT_EQ(ui_.TakeMessages(), notLoaded);
    lines = 24;
    EXPECT_EQ(common::CheckMonthDataLoaded(), 0);
    EXPECT_EQ(selected, 1);
    common::SetMonthTableAccess({});
}

TEST_F(Messages, DummyDialogComesAndGoes) {
    common::RefreshWithDummyDialog();
    common::RefreshWithDummyDialog();
    EXPECT_TRUE(Entries().empty());
}
