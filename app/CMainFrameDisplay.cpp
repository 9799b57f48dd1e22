// The main frame's display switch (camera, monitor), the bars each display shows, and the
// window's place and size by the display's rules.
#include "app/CMainFrame.h"

#include <QToolBar>

#include "app/shellhooks.h"
#include "common/displaystate.h"
#include "platform/hooks.h"

namespace app {
namespace {

using common::Display;
using common::Geometry;

bool ModeKeepsUserSize(int mode) {
    return mode == common::kModeCamera || mode == common::kModePlayback || mode == common::kModeKpGraph ||
           mode == common::kModeTimeGraph;
}

}  // namespace

void CMainFrame::OnShowCamera() {
    common::DisplayState& d = Display();
    if (d.displayMode.load() == common::kModeCamera) return;
    const ShellHooks& h = Hooks();
    bool playing = platform::CallHookOr(false, h.playbackActive);
    common::SetDisplay(playing ? common::kModePlayback : common::kModeCamera);
    common::RaiseRequest(d.toolbarRequest);
    UpdateToolbarForMode();
    common::RaiseRequest(d.relayoutRequest);
    ApplyDisplayLayout();
}

void CMainFrame::OnShowMonitor() {
    common::DisplayState& d = Display();
    if (d.displayMode.load() == common::kModeMonitor) return;
    common::SetDisplay(common::kModeMonitor);
    common::RaiseRequest(d.toolbarRequest);
    UpdateToolbarForMode();
    common::RaiseRequest(d.relayoutRequest);
    ApplyDisplayLayout();
    common::RaiseRequest(d.redrawRequest);
}

void CMainFrame::ApplyDisplayLayout() {
    common::DisplayState& d = Display();
    if (!common::TakeRequest(d.relayoutRequest)) return;
    const int mode = d.displayMode.load();
    const common::FrameGeometry& g = Geometry();
    bool credit = true, info = true, readout = false;
    const bool list = d.printing.load() != 1 && mode == common::kModeDataList;
    QRect r(g.left, g.top, g.width, g.height);
    switch (mode) {
        case common::kModeTimeGraph:
        case common::kModeKpGraph:
            r = QRect(0, 0, 1028, 718);
            common::RaiseRequest(d.redrawRequest);
            break;
        case common::kModeCamera:
        case common::kModePlayback:
            r = QRect(0, 0, 1028, 768);
            readout = true;
            break;
        case common::kModeStillPrint:
        case common::kModeStillSave:
            credit = info = false;
            break;
        default: break;
    }
    MoveFrameWindow(r);
    creditBar_->setVisible(credit);
    infoBar_->setVisible(info);
    listBar_->setVisible(list);
    FitListBar();
    readoutBar_->setVisible(readout);
    platform::CallHook(Hooks().showVideoWindow, readout);
}

QRect CMainFrame::WindowRect() const { return frameGeometry(); }

bool CMainFrame::DecorationKnown() const { return isVisible() && frameGeometry() != geometry(); }

void CMainFrame::MoveFrameWindow(const QRect& r) {
    if (DecorationKnown()) {
        const QRect outer = frameGeometry(), inner = geometry();
        const QMargins deco(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
        pendingRect_ = QRect();
        setGeometry(r.x() + deco.left(), r.y() + deco.top(), std::max(1, r.width() - deco.left() - deco.right()),
                    std::max(1, r.height() - deco.top() - deco.bottom()));
        return;
    }
    // The window system reports the frame's decoration only some time after the window shows:
    // until then the position is the frame's own (the title bar lands at the top of the screen)
    // and the size is applied again once the decoration is known.
    pendingRect_ = r;
    resize(std::max(1, r.width()), std::max(1, r.height()));
    move(r.topLeft());
}

void CMainFrame::ApplyPendingRect() {
    // Checked for a short while after the window shows; a window system that never decorates
    // the window keeps what it got.
    constexpr int kChecks = 40;
    if (!pendingRect_.isValid()) {
        decorationTimer_.stop();
        return;
    }
    const bool known = DecorationKnown();
    if (!known && ++decorationChecks_ < kChecks) return;
    decorationTimer_.stop();
    const QRect r = pendingRect_;
    pendingRect_ = QRect();
    if (known && WindowRect() != r) MoveBySizeRule(r);
}

void CMainFrame::ReadWindowRect() {
    QRect r = WindowRect();
    common::FrameGeometry& g = Geometry();
    g.left = r.x();
    g.top = r.y();
    g.right = r.x() + r.width();
    g.bottom = r.y() + r.height();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    // Qt lays the bars and the view out here; it runs in every mode.
    QMainWindow::resizeEvent(event);
    FitTopRow();
    FitListBar();
    OnSize();
}

void CMainFrame::OnSize() {
    if (!created_ || isMinimized()) return;
    if (ModeKeepsUserSize(Display().displayMode.load())) return;
    // Our own move reports its size while it runs; that report is not ruled again.
    if (inSizeRule_) return;
    ReadWindowRect();
    // A maximised or full-screen window is the window manager's to size.
    if (isMaximized() || isFullScreen()) return;
    common::FrameGeometry& g = Geometry();
    const QSize now(g.right - g.left, g.bottom - g.top);
    QSize want(1028, 608);
    if (Display().displayMode.load() != common::kModeDataList) {
        g.width = std::max(now.width(), 400);
        g.height = (g.width - 12) / 2 + 100;
        want = QSize(g.width, g.height);
    }
    const QSize seen = lastSeen_;
    lastSeen_ = now;
    if (now == want) {
        ruleMoves_ = 0;
        return;
    }
    // When the window system answers the rule's request with the same other size again, it
    // wins; a new size (the user's next drag) is ruled afresh.
    if (want != ruledSize_ || now != seen) {
        ruledSize_ = want;
        ruleMoves_ = 0;
    }
    if (ruleMoves_ >= kMaxRuleMoves) return;
    ++ruleMoves_;
    // A narrow window gets the rule's width too; Qt lays the top bar row out again by itself.
    MoveBySizeRule(QRect(g.left, g.top, want.width(), want.height()));
}

void CMainFrame::MoveBySizeRule(const QRect& r) {
    inSizeRule_ = true;
    MoveFrameWindow(r);
    inSizeRule_ = false;
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!pendingRect_.isValid()) return;
    decorationChecks_ = 0;
    if (DecorationKnown())
        ApplyPendingRect();
    else
        decorationTimer_.start();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (created_) ReadWindowRect();
}

}  // namespace app
