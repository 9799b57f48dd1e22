#pragma once
// The start-up picture, shown while the frame is built: it goes after 3 s or at the first key
// or mouse-button press, which still reaches the frame (F1 hides it and connects).

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QEvent;
class QObject;

namespace app {

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static void EnableSplashScreen(bool enable);
    static bool SplashEnabled();
    static void ShowSplashScreen(QWidget* parent);
    // Sees every event of the application first; never consumes one.
    static void PreTranslateAppMessage(QObject* receiver, const QEvent* event);
    static void HideSplashScreen();
    static CSplashWnd* Instance();

    ~CSplashWnd() override;
    QTimer& hideTimer() { return timer_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CSplashWnd(const QPixmap& bitmap, QWidget* parent);

    QPixmap bitmap_;
    QTimer timer_;
    static CSplashWnd* instance_;
    static bool enabled_;
};

}  // namespace app
