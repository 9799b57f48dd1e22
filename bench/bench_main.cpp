// The main of every benchmark program: a QApplication (offscreen unless told otherwise) with the
// program's font substitutions, then Google Benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/startup.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ApplyStartupSettings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
