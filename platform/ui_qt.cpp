#include "platform/ui_qt.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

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

}  // namespace

QWidget* DialogParent() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

void QtUi::ShowMessage(const std::string& text, MsgIcon icon) {
    QMessageBox box(ToQt(icon), Caption(), QString::fromStdString(text), QMessageBox::Ok, DialogParent());
    box.exec();
}

bool QtUi::AskOkCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, Caption(), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, DialogParent());
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

int QtUi::AskYesNoCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, Caption(), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    box.setEscapeButton(QMessageBox::Cancel);
    int r = box.exec();
    return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
}

int QtUi::RunModal(QDialog& dialog) { return dialog.exec(); }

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

bool WaitWithEvents(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    Clock& clock = GetClock();
    Millis deadline = clock.Now() + timeout;
    while (!done()) {
        if (clock.Now() >= deadline) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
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
