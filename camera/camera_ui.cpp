#include "camera/camera_ui.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "camera/camerastate.h"
#include "common/CProgressDlg.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace camera {
namespace {

// Paints the newest picture of the graph, scaled to the window, about 30 times a second. The
// picture is taken from the appsink's own queue, so the streaming threads never wait for it.
class VideoWidget final : public QWidget {
public:
    VideoWidget() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("videoWindow"));
        timer_.setInterval(33);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            platform::media::Frame f;
            if (!PullVideoFrame(&f)) return;
            frame_ = std::move(f);
            update();
        });
    }

    void SetLive(bool on) {
        if (on)
            timer_.start();
        else
            timer_.stop();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (frame_.width <= 0 || frame_.height <= 0 || frame_.data.empty()) {
            p.fillRect(rect(), Qt::black);
            return;
        }
        const QImage img(frame_.data.data(), frame_.width, frame_.height, frame_.stride, QImage::Format_BGR888);
        p.drawImage(rect(), img);
    }

private:
    QTimer timer_;
    platform::media::Frame frame_;
};

class QtVideoWindow final : public VideoWindow {
public:
    ~QtVideoWindow() override { delete widget_.data(); }

    std::uint32_t SetOwner(QWidget* owner) override {
        owner_ = owner;
        if (!owner) {
            delete widget_.data();
            return S_OK;
        }
        if (!widget_) widget_ = new VideoWidget;
        widget_->setParent(owner);
        widget_->hide();
        return S_OK;
    }

    WindowRect OwnerClientRect() const override {
        if (!owner_) return {};
        // The picture sits just below the frame's top bars, which the 52 pixels of its place
        // stand for: the client area is taken to start 52 pixels above the central widget
        // (and never above the menu).
        // It ends where the central widget does, above the bottom bars.
        int top = 0;
        int bottom = owner_->height();
        if (auto* mw = qobject_cast<QMainWindow*>(owner_.data())) {
            if (mw->menuWidget() && mw->menuWidget()->isVisible()) top = mw->menuWidget()->height();
            if (QWidget* c = mw->centralWidget()) {
                top = std::max(top, c->y() - 52);
                bottom = c->y() + c->height();
            }
        }
        return {0, top, owner_->width(), bottom - top};
    }

    void SetWindowPosition(const WindowRect& r) override {
        rect_ = r;
        if (widget_) widget_->setGeometry(r.left, r.top, r.width, r.height);
    }

    void SetVisible(bool visible) override {
        visible_ = visible;
        if (!widget_) return;
        widget_->SetLive(visible);
        widget_->setVisible(visible);
        if (visible) widget_->raise();
    }

    bool visible() const override { return visible_; }
    WindowRect position() const override { return rect_; }

private:
    QPointer<QWidget> owner_;
    QPointer<VideoWidget> widget_;
    WindowRect rect_;
    bool visible_ = false;
};

// The progress window of a grab (one at a time, user-interface thread only).
std::unique_ptr<common::CProgressDlg>& Progress() {
    static std::unique_ptr<common::CProgressDlg> dlg;
    return dlg;
}

}  // namespace

void InstallWindowForms() {
    CameraForms f;
    f.makeVideoWindow = [] { return std::make_unique<QtVideoWindow>(); };
    f.openProgress = [] {
        auto dlg = std::make_unique<common::CProgressDlg>();
        if (dlg->Create()) Progress() = std::move(dlg);
    };
    f.progressStep = [](const std::string& text, int pos) {
        if (common::CProgressDlg* d = Progress().get(); d && d->created()) {
            if (auto* status = platform::FindControlAs<QLabel>(d, common::CProgressDlg::kIdStatus))
                status->setText(QString::fromStdString(text));
            d->SetPos(pos);
        }
    };
    f.closeProgress = [] {
        if (auto& d = Progress()) {
            d->DestroyWindow();
            d.reset();
        }
    };
    SetForms(f);
}

}  // namespace camera
