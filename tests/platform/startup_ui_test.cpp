#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QWidget>
#include <atomic>
#include <clocale>
#include <csignal>
#include <thread>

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
