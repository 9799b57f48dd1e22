#include "platform/startup.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <clocale>

namespace platform {

void ApplyStartupSettings() {
    std::setlocale(LC_NUMERIC, "C");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitutions(QStringLiteral("Terminal"), QStringList
                               {QStringLiteral("IPAGothic"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Monospace")});
}

int DialogUnitsX(const QFontMetrics& fm, int du) {
    return (du * fm.averageCharWidth() + 2) / 4;
}

int DialogUnitsY(const QFontMetrics& fm, int du) { return (du * fm.height() + 4) / 8; }

}  // namespace platform

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 1;
    ssize_t r = ::write(g_signalPipe[1], &c, 1);
    (void)r;
}
}  // namespace

void InstallQuitOnSignals(std::function<void()> onSignal) {
    if (g_signalPipe[0] >= 0) return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fn = std::move(onSignal)] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        fn();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace platform
