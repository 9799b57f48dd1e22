/*
 * Keeps at most one picture window alive, reached through a static pointer that stands for "a
 * picture is up". ShowSplashScreen creates it and starts its timer; the timer and
 * PreTranslateAppMessage, which is fed from an application-wide event filter, both end in
 * HideSplashScreen. That call drops the pointer, defers the deletion and asks the display for a
 * redraw, an info bar update and a toolbar update.
 */
#include "app/CSplashWnd.h"

#include <QAction>
#include <QEvent>
#include <QWindow>
#include <QKeyEvent>
#include <QPainter>

#include "app/resources.h"
#include "common/displaystate.h"

namespace app {

CSplashWnd* CSplashWnd::instance_ = nullptr;
bool CSplashWnd::enabled_ = true;

void CSplashWnd::EnableSplashScreen(bool enable) { enabled_ = enable; }
bool CSplashWnd::SplashEnabled() { return enabled_; }
CSplashWnd* CSplashWnd::Instance() { return instance_; }

CSplashWnd::CSplashWnd(const QPixmap& bitmap, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      bitmap_(bitmap) {
    // The frame keeps the keyboard, so the key that hides the picture acts as a command key.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    setFixedSize(bitmap_.size());
    instance_ = this;
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, [] { HideSplashScreen(); });
}

CSplashWnd::~CSplashWnd() {
    // By the time a deferred deletion runs, the pointer is already null or may name a newer
    // picture, so only the window's own entry is cleared.
    if (instance_ == this) instance_ = nullptr;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
    if (!enabled_ || instance_) return;
    InitResources();
    QPixmap bitmap(QStringLiteral(":/res/splash.png"));
    if (bitmap.isNull()) return;
    auto* w = new CSplashWnd(bitmap, parent);
    QRect over = parent ? parent->frameGeometry() : QRect(0, 0, 1028, 608);
    w->move(over.center() - QPoint(bitmap.width() / 2, bitmap.height() / 2));
    w->timer_.start(3000);
    w->show();
    // Paints at once; show() alone would leave the picture undrawn until the event loop runs.
    w->repaint();
}

void CSplashWnd::PreTranslateAppMessage(QObject* receiver, const QEvent* event) {
    CSplashWnd* w = instance_;
    if (!w) return;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            // Owner and target are worked out before hiding. One key press can arrive first as
            // ShortcutOverride and then as KeyPress; the first clears instance_, so the second
            // returns early and the action triggers once.
            QWidget* owner = w->parentWidget();
            const bool toPicture = receiver == w || (w->windowHandle() && receiver == w->windowHandle());
            HideSplashScreen();
            // Where the window system gave the key to the picture (focus under the pointer),
            // the frame's command key still acts.
            if (toPicture && owner) {
                const QKeySequence key(static_cast<const QKeyEvent*>(event)->keyCombination());
                for (QAction* a : owner->actions()) {
                    if (a->shortcuts().contains(key)) {
                        a->trigger();
                        break;
                    }
                }
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress: HideSplashScreen(); break;
        default: break;
    }
}

void CSplashWnd::HideSplashScreen() {
    if (CSplashWnd* w = instance_) {
        // Cleared before hide(), so events caused by hiding find no picture. deleteLater is needed
        // because the call can come from the window's own timer or event.
        instance_ = nullptr;
        w->timer_.stop();
        w->hide();
        w->deleteLater();
    }
    // Raised even when no picture was up.
    common::DisplayState& d = common::Display();
    common::RaiseRequest(d.redrawRequest);
    common::RaiseRequest(d.infoBarRequest);
    common::RaiseRequest(d.toolbarRequest);
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, bitmap_);
}

}  // namespace app
