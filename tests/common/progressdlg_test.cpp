#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "common/CProgressDlg.h"
#include "platform/clock.h"
#include "platform/ui_qt.h"
#include "tests/support/isolation.h"
#include "tests/support/wakeonly.h"

namespace {

// A clock that moves only when the test moves it.
class StepClock final : public platform::Clock {
public:
    platform::Millis Now() override { return now; }
    std::chrono::system_clock::time_point WallNow() override { return {}; }
    void Sleep(platform::Millis d) override { now += d; }
    std::chrono::nanoseconds ToReal(platform::Millis d) override { return d; }
    platform::Millis now{1000};
};

class Progress : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        platform::SetClock(&clock);
        owner.resize(200, 100);
        owner.show();
    }
    // A call that runs only when the event loop runs.
    void Post(int& ran) {
        QMetaObject::invokeMethod(qApp, [&ran] { ++ran; }, Qt::QueuedConnection);
    }
    void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    StepClock clock;
    QWidget owner;
};

TEST_F(Progress, PercentTextWrapsWithTheBarButShowsAHundred) {
    common::CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    struct Case {
        int pos;
        const char* text;
        int bar;
    } cases[] = {{45, "45%", 45}, {100, "100%", 100}, {150, "50%", 100}, {0, "0%", 0}, {199, "99%", 100},
                 {200, "0%", 100}};
    int last = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(dlg.SetPos(c.pos), last) << c.pos;  // the old position
        EXPECT_EQ(dlg.PercentText().toStdString(), c.text) << c.pos;
        EXPECT_EQ(dlg.bar()->value(), c.bar) << c.pos;
        last = dlg.pos();
        EXPECT_EQ(last, c.bar);
    }
}

TEST_F(Progress, StepItFromNinetyFiveStartsOver) {
    common::CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    dlg.SetPos(95);
    EXPECT_EQ(dlg.SetStep(10), 10);
    EXPECT_EQ(dlg.StepIt(), 95);
    EXPECT_EQ(dlg.PercentText(), "5%");  // from 105
    EXPECT_EQ(dlg.pos(), 5);
    EXPECT_EQ(dlg.bar()->value(), 5);
    EXPECT_EQ(dlg.StepIt(), 5);
    EXPECT_EQ(dlg.PercentText(), "15%");
}

TEST_F(Progress, CancelIsSeenOncePerPress) {
    common::CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(dlg.CheckCancelButton());
    dlg.cancelButton()->click();
    dlg.cancelButton()->click();
    EXPECT_TRUE(dlg.CheckCancelButton());
    EXPECT_FALSE(dlg.CheckCancelButton());
    EXPECT_TRUE(dlg.isVisible());  // the loop's owner takes it down

    // A press waiting in the event queue is seen by the check that lets the loop run.
    clock.now += std::chrono::milliseconds(100);
    QMetaObject::invokeMethod(dlg.cancelButton(), "click", Qt::QueuedConnection);
    EXPECT_TRUE(dlg.CheckCancelButton());
}

TEST_F(Progress, EscEnterAndCloseNeitherCancelNorClose) {
    common::CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    for (QWidget* target : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(dlg.cancelButton())})
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) Key(target, key);
    dlg.close();
    dlg.reject();
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.created());
    EXPECT_FALSE(dlg.CheckCancelButton());
}

TEST_F(Progress, OwnerIsDisabledWhileItShows) {
    QWidget* child = new QWidget(&owner);
    {
        common::CProgressDlg dlg;
        EXPECT_EQ(dlg.StatusText().toStdString(), "データファイルの読み取り中...");
        ASSERT_TRUE(dlg.Create(child));  // the child's top-level window is the owner
        EXPECT_EQ(dlg.windowTitle().toStdString(), "処理中");
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.cancelButton()->isEnabled());
        EXPECT_FALSE(dlg.Create(&owner));  // once
        EXPECT_TRUE(dlg.DestroyWindow());
        EXPECT_TRUE(owner.isEnabled());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.DestroyWindow());

        ASSERT_TRUE(dlg.Create(&owner));
        EXPECT_FALSE(owner.isEnabled());
    }  // the destructor takes the window down
    EXPECT_TRUE(owner.isEnabled());

    // An owner disabled already stays so.
    owner.setEnabled(false);
    {
        common::CProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(&owner));
        dlg.DestroyWindow();
    }
    EXPECT_FALSE(owner.isEnabled());
}

TEST_F(Progress, EventLoopRunsOncePerPercentOrAfterAPause) {
    common::CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    int ran = 0;
    dlg.SetPos(10);
    Post(ran);
    dlg.SetPos(10);
    dlg.CheckCancelButton();
    EXPECT_EQ(ran, 0);  // the percent did not change
    dlg.SetPos(11);
    EXPECT_EQ(ran, 1);

    Post(ran);
    clock.now += std::chrono::milliseconds(99);
    dlg.CheckCancelButton();
    EXPECT_EQ(ran, 1);
    clock.now += std::chrono::milliseconds(1);
    dlg.CheckCancelButton();  // a slow step still lets the window work
    EXPECT_EQ(ran, 2);

    // A loop of a thousand rows over the whole bar lets the event loop run once a percent:
    // one call is kept waiting in the queue, and each pass runs it.
    dlg.SetPos(0);
    int passes = 0;
    bool waiting = false;
    for (int row = 0; row < 1000; ++row) {
        if (!waiting) {
            waiting = true;
            QMetaObject::invokeMethod(qApp, [&] { ++passes, waiting = false; }, Qt::QueuedConnection);
        }
        dlg.SetPos(row / 10);
        dlg.CheckCancelButton();
    }
    EXPECT_EQ(passes, 99);  // 1% .. 99%
    QCoreApplication::processEvents();
}

// A pass of the event loop ends as soon as what was pending has run: no step waits for a
// recheck or for the end of its time.
TEST_F(Progress, APassOfTheEventLoopEndsWhenThePendingWorkHasRun) {
    common::CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    int ran = 0;
    testsupport::WakeOnlyWaits waits;
    for (int percent = 1; percent <= 20; ++percent) {
        Post(ran);
        dlg.SetPos(percent);
    }
    waits.End();
    EXPECT_FALSE(waits.Rescued());
    EXPECT_EQ(ran, 20);
}

TEST(ProgressPercent, Formula) {
    EXPECT_EQ(common::CProgressDlg::PercentFor(45, 0, 100), "45%");
    EXPECT_EQ(common::CProgressDlg::PercentFor(105, 0, 100), "5%");
    EXPECT_EQ(common::CProgressDlg::PercentFor(15, 10, 20), "50%");
    EXPECT_EQ(common::CProgressDlg::PercentFor(5, 5, 5), "0%");
}

}  // namespace
