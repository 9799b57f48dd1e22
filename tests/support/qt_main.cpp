// A QApplication for the widget tests of a test program (offscreen under CTest).
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/startup.h"

int main(int argc, char** argv) {
    // Test discovery runs this program outside CTest's environment too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ApplyStartupSettings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
