#include "common/CDlgDisp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace common {

CDlgDisp::CDlgDisp()
    : QDialog(nullptr, Qt::Dialog) {
    setModal(false);
    platform::UseDialogButtons(*this);
    // Like every message box, the window carries the application's title.
    setWindowTitle(QString::fromStdString(platform::AppTitle()));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 10));
    QFontMetrics fm(font());
    setFixedSize(platform::DialogUnitsX(fm, 221), platform::DialogUnitsY(fm, 44));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull()) appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(appIcon.pixmap(32, 32));
    text_ = new QLabel(this);
    platform::SetControlId(text_, 1082);
    layout->addWidget(icon);
    layout->addWidget(text_, 1);
}

void CDlgDisp::Open(const std::string& text) {
    // The static holds at most 60 characters.
    text_->setText(QString::fromStdString(text).left(60));
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void CDlgDisp::Close() { hide(); }

void CDlgDisp::closeEvent(QCloseEvent* event) {
    // The user's close is refused; the program's end (which closes every window) is not.
    if (event->spontaneous()) event->ignore();
}

QString CDlgDisp::Text() const { return text_->text(); }

}  // namespace common
