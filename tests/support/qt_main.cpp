// A QApplication for the widget tests of a test program (offscreen under CTest).
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/startup.h"

int main(int argc, char** argv) {
    // Test discovery runs this program outside CTest's environment too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test plays sound on the machine's output: the audio sinks that GStreamer would choose by
    // itself are taken out of the choice (their libraries' threads outlive the tests, and the leak
    // checker's stop at exit can trip over them). A test names its sink where it needs one.
    if (!qEnvironmentVariableIsSet("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK",
                "openalsink:NONE,pulsesink:NONE,pipewiresink:NONE,alsasink:NONE,jackaudiosink:NONE,"
                "osssink:NONE,oss4sink:NONE");
    QApplication app(argc, argv);
    platform::ApplyStartupSettings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
