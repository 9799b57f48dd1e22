#include "platform/ui.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

#include "platform/guarded.h"

namespace platform {
namespace {

class HeadlessUi final : public UiSeam {
public:
    void ShowMessage(const std::string&, MsgIcon) override {}
    bool AskOkCancel(const std::string&) override { return true; }
    int AskYesNoCancel(const std::string&) override { return 1; }
    int RunModal(QDialog&) override { return kDialogRejected; }
};

class InlineBridge final : public UiBridge {
public:
    bool OnUiThread() const override { return true; }
    void Post(std::function<void()> fn) override { fn(); }
    void Call(std::function<void()> fn) override { fn(); }
};

HeadlessUi g_headlessUi;
InlineBridge g_inlineBridge;
std::atomic<UiSeam*> g_ui{&g_headlessUi};
std::atomic<UiBridge*> g_bridge{&g_inlineBridge};
Guarded<std::string> g_title("sorvik");
Guarded<UiForms> g_forms;

}  // namespace

UiSeam& Ui() { return *g_ui.load(std::memory_order_acquire); }
UiBridge& Bridge() { return *g_bridge.load(std::memory_order_acquire); }
void InstallUi(UiSeam* ui) { g_ui.store(ui ? ui : &g_headlessUi, std::memory_order_release); }
void InstallBridge(UiBridge* bridge) {
    g_bridge.store(bridge ? bridge : &g_inlineBridge, std::memory_order_release);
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

UiForms Forms() { return g_forms.Get(); }
void SetForms(UiForms forms) { g_forms.Set(std::move(forms)); }

void SetAppTitle(const std::string& title) { g_title.Set(title); }
std::string AppTitle() { return g_title.Get(); }

}  // namespace platform
