#include "platform/ui_qt.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLayout>
#include <QMessageBox>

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

// The wait cursor needs a window system: a program without one has no cursor to change.
void BusyCursor(bool on) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace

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

void QtUi::ShowTitledMessage(const std::string& title, const std::string& text, MsgIcon icon) {
    QMessageBox box(ToQt(icon), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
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

void InstallQtUi() {
    static QtUi ui;
    static QtBridge bridge;
    InstallUi(&ui);
    InstallBridge(&bridge);
    InstallWindowForms();
}

void InstallWindowForms() {
    UiForms forms = Forms();
    forms.busyCursor = BusyCursor;
    SetForms(std::move(forms));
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
