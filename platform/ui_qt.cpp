#include "platform/ui_qt.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLayout>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace platform {
namespace {

QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString Caption() { return QString::fromStdString(AppTitle()); }

// A condition that nobody announces is tested again after this much real time.
constexpr std::chrono::milliseconds kRecheck{10};

// Waits of other threads sleep on this; WakeWaiters bumps the generation.
std::mutex g_waitMutex;
std::condition_variable g_waitCv;
unsigned long long g_wakeGeneration = 0;

// An event-loop wait that is running: WakeWaiters queues a call of its check to its context, which
// lives on the waiting thread (a call still queued when the wait ends is dropped with it).
struct LoopWaiter {
    QObject context;
    std::function<void()> check;
};
std::mutex g_loopsMutex;
std::vector<LoopWaiter*> g_loops;

bool WaitBlocking(const std::function<bool()>& done, Millis deadline) {
    Clock& clock = GetClock();
    while (!done()) {
        const Millis now = clock.Now();
        if (now >= deadline) return done();
        const auto slice = std::min<std::chrono::nanoseconds>(clock.ToReal(deadline - now), kRecheck);
        std::unique_lock<std::mutex> lock(g_waitMutex);
        const unsigned long long seen = g_wakeGeneration;
        g_waitCv.wait_for(lock, slice, [seen] { return g_wakeGeneration != seen; });
    }
    return true;
}

// The wait on the user-interface thread: a nested event loop that leaves user input queued.
// Returns false when the loop could not run (the application is quitting), so the caller
// waits without events instead.
bool WaitOnEventLoop(const std::function<bool()>& done, Millis deadline, UserInput input, bool& result) {
    Clock& clock = GetClock();
    QEventLoop loop;
    bool ended = false;
    LoopWaiter waiter;
    waiter.check = [&] {
        if (ended) return;
        if (done() || clock.Now() >= deadline) {
            ended = true;
            loop.quit();
        }
    };
    QTimer recheck;
    recheck.setTimerType(Qt::PreciseTimer);
    QObject::connect(&recheck, &QTimer::timeout, &loop, waiter.check);
    recheck.start(kRecheck);
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, waiter.check);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(clock.ToReal(deadline - clock.Now()));
    end.start(std::max(left, std::chrono::milliseconds(0)));
    {
        std::lock_guard<std::mutex> lock(g_loopsMutex);
        g_loops.push_back(&waiter);
    }
    loop.exec(input == UserInput::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    {
        std::lock_guard<std::mutex> lock(g_loopsMutex);
        g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), &waiter), g_loops.end());
    }
    result = done();
    return ended;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, Millis timeout, UserInput input) {
    if (done()) return true;
    const Millis deadline = GetClock().Now() + timeout;
    if (Bridge().OnUiThread() && QCoreApplication::instance()) {
        bool result = false;
        if (WaitOnEventLoop(done, deadline, input, result)) return result;
    }
    return WaitBlocking(done, deadline);
}

void Pause(Millis duration) {
    if (duration.count() <= 0) return;
    if (Bridge().OnUiThread() && QCoreApplication::instance()) {
        WaitFor([] { return false; }, duration);
        return;
    }
    GetClock().Sleep(duration);
}

void WakeWaiters() {
    {
        std::lock_guard<std::mutex> lock(g_waitMutex);
        ++g_wakeGeneration;
    }
    g_waitCv.notify_all();
    std::lock_guard<std::mutex> lock(g_loopsMutex);
    for (LoopWaiter* w : g_loops) QMetaObject::invokeMethod(&w->context, [w] { w->check(); }, Qt::QueuedConnection);
}

void UseDialogButtons(QWidget& dialog) {
    if (dialog.inherits("QPrintPreviewDialog")) return;
    Qt::WindowFlags f = dialog.windowFlags();
    if (!f.testFlag(Qt::CustomizeWindowHint))
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    f &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    if (f != dialog.windowFlags()) dialog.setWindowFlags(f);
    // Some window managers offer maximising to any window that can be resized, whatever its
    // hints say, so a dialog gets a fixed size: the size of its template when it has one (its
    // minimum), else what its contents ask for (growing when they do). The file chooser, a list
    // to browse, stays resizable.
    if (dialog.inherits("QFileDialog")) return;
    if (!dialog.minimumSize().isEmpty()) {
        const QSize hint = dialog.sizeHint();
        dialog.setFixedSize(hint.isValid() ? hint.expandedTo(dialog.minimumSize()) : dialog.minimumSize());
    } else if (QLayout* layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
}

QWidget* DialogParent() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

void QtUi::ShowMessage(const std::string& text, MsgIcon icon) {
    QMessageBox box(ToQt(icon), Caption(), QString::fromStdString(text), QMessageBox::Ok, DialogParent());
    UseDialogButtons(box);
    box.exec();
}

bool QtUi::AskOkCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, Caption(), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, DialogParent());
    UseDialogButtons(box);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

int QtUi::AskYesNoCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, Caption(), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    UseDialogButtons(box);
    box.setEscapeButton(QMessageBox::Cancel);
    int r = box.exec();
    return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
}

int QtUi::RunModal(QDialog& dialog) {
    UseDialogButtons(dialog);
    return dialog.exec();
}

bool QtBridge::OnUiThread() const {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void QtBridge::Post(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void QtBridge::Call(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || OnUiThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::BlockingQueuedConnection);
}

void InstallQtUi() {
    static QtUi ui;
    static QtBridge bridge;
    InstallUi(&ui);
    InstallBridge(&bridge);
}

}  // namespace platform

namespace platform {

void SetControlId(QWidget* control, int id) {
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
    control->setProperty("controlId", id);
}

int ControlId(const QWidget* control) {
    QVariant v = control->property("controlId");
    return v.isValid() ? v.toInt() : -1;
}

QWidget* FindControl(QWidget* root, int id) {
    if (!root) return nullptr;
    return root->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

QFont DialogFont(const char* face, int pointSize) {
    QFont f(QString::fromUtf8(face));
    f.setPointSize(pointSize);
    return f;
}

}  // namespace platform
