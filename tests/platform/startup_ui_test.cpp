#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <clocale>
#include <csignal>
#include <thread>

#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"

TEST(Startup, NumbersUseTheDecimalPointAndWindowsFacesAreMapped) {
    std::setlocale(LC_NUMERIC, "");
    platform::ApplyStartupSettings();
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 2.5);
    EXPECT_STREQ(buf, "2.5");
    // The faces the dialogs ask for resolve to the installed IPA fonts.
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "MS UI Gothic"}) {
        QString family = QFontInfo(QFont(QString::fromUtf8(face))).family();
        EXPECT_TRUE(family.startsWith(QStringLiteral("IPA"))) << face << " -> " << family.toStdString();
    }
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("Terminal")).isEmpty());
}

TEST(QtBridge, WorkersReachTheUiThreadQueuedOrBlocking) {
    platform::QtBridge bridge;
    EXPECT_TRUE(bridge.OnUiThread());
    std::atomic<int> posted{0};
    std::atomic<bool> onUi{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        EXPECT_FALSE(bridge.OnUiThread());
        bridge.Post([&] { ++posted; });
        // The blocking call returns only once the user-interface thread ran it.
        bridge.Call([&] { onUi = bridge.OnUiThread(); });
        workerDone = true;
    });
    EXPECT_TRUE(platform::WaitWithEvents([&] { return workerDone.load(); }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_EQ(posted.load(), 1);
    EXPECT_TRUE(onUi.load());
    // On the user-interface thread a blocking call runs at once.
    int direct = 0;
    bridge.Call([&] { ++direct; });
    EXPECT_EQ(direct, 1);
}

// The one wait: on the user-interface thread timers and workers' queued calls are served and it
// ends when its condition holds or its time (program time) is up; on a worker it sleeps until
// woken.
TEST(WaitFor, ServesTheUiThreadAndWakesWorkers) {
    platform::QtBridge bridge;
    platform::InstallBridge(&bridge);
    platform::ScaledClock fast(10.0);
    platform::SetClock(&fast);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    const platform::Millis before = fast.Now();
    EXPECT_FALSE(platform::WaitFor([] { return false; }, platform::Millis(2000)));
    EXPECT_GE((fast.Now() - before).count(), 2000);
    EXPECT_GT(ticks, 5);
    ticks = 0;
    platform::Pause(platform::Millis(1000));
    EXPECT_GT(ticks, 2);
    timer.stop();

    // A worker's wait ends on the wake-up, long before its bound; the user-interface thread's
    // wait ends on the worker's queued call.
    std::atomic<bool> flag{false};
    std::atomic<bool> workerSaw{false};
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        workerSaw = platform::WaitFor([&] { return flag.load(); }, platform::Millis(600000));
        bridge.Post([&] { posted = true; });
    });
    flag = true;
    platform::WakeWaiters();
    EXPECT_TRUE(platform::WaitFor([&] { return posted.load(); }, platform::Millis(600000)));
    worker.join();
    EXPECT_TRUE(workerSaw.load());

    platform::SetClock(nullptr);
    platform::InstallBridge(nullptr);
}

TEST(Dialogs, OfferNoMaximiseButton) {
    QDialog plain;
    platform::UseDialogButtons(plain);
    const Qt::WindowFlags f = plain.windowFlags();
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(plain.windowType(), Qt::Dialog);
    // A dialog keeps its template's size, or what its contents ask for.
    auto* layout = new QVBoxLayout(&plain);
    layout->addWidget(new QLabel(QStringLiteral("通信回線接続中．．．")));
    platform::UseDialogButtons(plain);
    plain.show();
    EXPECT_EQ(plain.minimumSize(), plain.maximumSize());
    QDialog sized;
    sized.setMinimumSize(300, 200);
    platform::UseDialogButtons(sized);
    EXPECT_EQ(sized.minimumSize(), QSize(300, 200));
    EXPECT_EQ(sized.maximumSize(), QSize(300, 200));
    // A dialog without a caption keeps it so.
    QDialog bare(nullptr, Qt::Dialog | Qt::CustomizeWindowHint);
    platform::UseDialogButtons(bare);
    EXPECT_FALSE(bare.windowFlags().testFlag(Qt::WindowTitleHint));
}

// A title the window manager would cut in the middle gets a window wide enough for it: the title
// in a bold title font, with room for the icon and three buttons on its bar.
TEST(Dialogs, AWindowIsWideEnoughForItsWholeTitle) {
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics fm(titleFont);
    auto needs = [&](const QString& title) { return fm.horizontalAdvance(title) + 4 * (fm.height() + 6); };

    QMessageBox box(QMessageBox::Information, QStringLiteral("ソルビク ＰＣカメラ版"), QStringLiteral("OK"),
                    QMessageBox::Ok);
    platform::UseDialogButtons(box);
    platform::UseDialogButtons(box);
    box.show();
    QApplication::processEvents();
    EXPECT_GE(box.width(), needs(box.windowTitle()));

    // A laid-out dialog, as the collection's progress window, keeps its contents' height.
    QDialog laid(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    laid.setWindowTitle(QStringLiteral("データ回収処理中"));
    auto* layout = new QVBoxLayout(&laid);
    auto* line = new QLabel(QStringLiteral("1"));
    layout->addWidget(line);
    platform::UseDialogButtons(laid);
    laid.show();
    QApplication::processEvents();
    EXPECT_GE(laid.width(), needs(laid.windowTitle()));
    EXPECT_LE(laid.height(), line->sizeHint().height() + 2 * layout->contentsMargins().top() + 2 * layout->spacing());

    // A dialog of a template's size.
    QDialog sized;
    sized.setWindowTitle(QStringLiteral("ソルビク ＰＣカメラ版"));
    sized.setMinimumSize(60, 40);
    platform::UseDialogButtons(sized);
    EXPECT_GE(sized.width(), needs(sized.windowTitle()));
    EXPECT_EQ(sized.height(), 40);
}

TEST(ControlIds, DialogControlsAreFoundByTheirIds) {
    QWidget root;
    auto* child = new QWidget(&root);
    platform::SetControlId(child, 1084);
    EXPECT_EQ(platform::FindControl(&root, 1084), child);
    EXPECT_EQ(platform::ControlId(child), 1084);
    EXPECT_EQ(platform::FindControl(&root, 1), nullptr);
    EXPECT_EQ(platform::ControlId(&root), -1);
}

TEST(Startup, TerminationSignalsCloseTheProgramTheOrdinaryWay) {
    std::atomic<int> closes{0};
    platform::InstallQuitOnSignals([&] { ++closes; });
    ::raise(SIGTERM);
    EXPECT_TRUE(platform::WaitWithEvents([&] { return closes.load() == 1; }, std::chrono::seconds(10)));
    ::raise(SIGINT);
    EXPECT_TRUE(platform::WaitWithEvents([&] { return closes.load() == 2; }, std::chrono::seconds(10)));
}
