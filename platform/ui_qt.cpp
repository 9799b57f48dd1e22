#include "platform/ui_qt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>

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

// The room a title bar needs for the whole title: the title in the title bar's (bold) font, and a
// square per button and for the window's icon. Window managers offer their three buttons even to
// a dialog that asks for the close button only, so room is left for three.
int TitleBarWidth(const QWidget& window) {
    const QString title = window.windowTitle();
    if (title.isEmpty()) return 0;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const int bar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), fm.height() + 6);
    return fm.horizontalAdvance(title) + 4 * bar + 2 * fm.averageCharWidth();
}

// A window whose title would not fit its width is made wide enough for it, as boxes on Windows
// widen to their caption; the window manager would cut it in the middle otherwise. A laid-out
// window gets an empty row of that width, so its contents still set its size as they grow.
void KeepRoomForTitle(QWidget& dialog) {
    const int need = TitleBarWidth(dialog);
    if (need <= 0) return;
    QLayout* layout = dialog.layout();
    if (!layout) return;
    const QMargins m = layout->contentsMargins();
    const int inner = need - m.left() - m.right();
    // Applied again to the same window (every run of a dialog), the row is added once.
    if (dialog.property("sorvikTitleRoom").toInt() >= need) return;
    dialog.setProperty("sorvikTitleRoom", need);
    auto* room = new QSpacerItem(inner, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(room, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    else if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addItem(room);
    else
        delete room;
    layout->invalidate();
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
        QSize hint = dialog.sizeHint();
        hint = hint.isValid() ? hint.expandedTo(dialog.minimumSize()) : dialog.minimumSize();
        dialog.setFixedSize(hint.expandedTo(QSize(TitleBarWidth(dialog), 0)));
    } else if (QLayout* layout = dialog.layout()) {
        KeepRoomForTitle(dialog);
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
