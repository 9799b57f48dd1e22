/*
 * Carries termination signals from a handler, where little is allowed, to the Qt event loop. The
 * handler writes one byte to a pipe; a socket notifier empties it and calls the stored hook. Pipe
 * and notifier are made once, and later calls only swap the hook.
 */
#include "platform/signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/guarded.h"
#include "platform/hooks.h"

namespace platform {
namespace {
int g_signalPipe[2] = {-1, -1};
Guarded<std::function<void()>> g_onSignal;

void OnSignal(int) {
    // The interrupted code may be looking at errno.
    const int saved = errno;
    const char c = 1;
    ssize_t r = ::write(g_signalPipe[1], &c, 1);
    (void)r;  // a full pipe already holds a wake-up
    errno = saved;
}

void RunOnSignal() { CallHook(g_onSignal.Get()); }
}  // namespace

int InstallQuitOnSignals(std::function<void()> onSignal) {
    g_onSignal.Set(std::move(onSignal));
    if (g_signalPipe[0] >= 0) return 0;
    // Non-blocking mode serves both ends: a full pipe cannot stall the handler, and the emptying
    // loop stops when nothing is left.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int e = errno;
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return e;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        // Emptied before the hook runs, so signals that arrived together cause one call.
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        RunOnSignal();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        if (::sigaction(sig, &sa, nullptr) != 0) return errno;
    return 0;
}

void ForgetQuitOnSignals() { g_onSignal.Set(nullptr); }

}  // namespace platform
