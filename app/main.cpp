#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "app/CZelApp.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char c = 1;
    // Only async-signal-safe work here: the event loop does the closing.
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// A session's end or a service stop (SIGTERM, SIGINT, SIGHUP) closes the frame as the user
// would, so a connected terminal is disconnected and the profile is saved.
void InstallStopSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::ApplyStartupSettings();
    platform::InstallQtUi();
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
    InstallStopSignals();

    app::CZelApp theApp;
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    const int rc = qt.exec();
    const int exitRc = theApp.ExitInstance();
    return rc != 0 ? rc : exitRc;
}
