// The main frame's creation, its commands and the KP direction button. Its bars and toolbars
// are in CMainFrameBars.cpp, the display switch and the window's sizes in CMainFrameDisplay.cpp,
// the timers and the closing in CMainFrameTimers.cpp.
#include "app/CMainFrame.h"

#include <QPushButton>
#include <QToolBar>

#include "app/CSplashWnd.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandrules.h"
#include "app/commandtable.h"
#include "app/resources.h"
#include "app/shellhooks.h"
#include "common/displaystate.h"
#include "common/messages.h"
#include "platform/hooks.h"
#include "platform/ui.h"

namespace app {
namespace {

CMainFrame* g_instance = nullptr;

}  // namespace

// Sets up just the bare window and its two helper timers. Bars, menu and view come from Create,
// which can report failure where a constructor cannot.
CMainFrame::CMainFrame() {
    InitResources();
    // Fixed title: the document's name is never added.
    setWindowTitle(QString::fromStdString(platform::AppTitle()));
    setWindowIcon(QIcon(QStringLiteral(":/res/icon128.png")));
    // An explicit minimum keeps the layout from imposing the children's combined minimum, which
    // could otherwise block the sizes asked for in MoveFrameWindow.
    setMinimumSize(1, 1);
    // The window is not visible yet, so this rectangle is also stored as pending and applied again
    // after the first show.
    MoveFrameWindow(QRect(0, 0, 1028, 608));
    decorationTimer_.setInterval(50);
    connect(&decorationTimer_, &QTimer::timeout, this, [this] { ApplyPendingRect(); });
    // While a close is held back by a busy link, RetryClose polls at this interval.
    closeRetry_.setInterval(100);
    connect(&closeRetry_, &QTimer::timeout, this, [this] { RetryClose(); });
}

CMainFrame* CMainFrame::Instance() { return g_instance; }

// OnDestroy is run here when the frame was created but did not go through a close. After a failed
// Create it is skipped, as created_ is still false.
CMainFrame::~CMainFrame() {
    if (created_ && !destroyed_) OnDestroy();
    // The disconnect handler runs once more before the members go.
    Commands().InvokeHandler(kCmdDisconnect);
    if (g_instance == this) g_instance = nullptr;
}

int CMainFrame::Create() {
    g_instance = this;
    CSplashWnd::ShowSplashScreen(this);
    const ShellHooks& h = Hooks();
    platform::CallHook(h.readSecuFlags);

    view_ = new CZelView(this);
    if (view_->OnCreate() != 0) return -1;
    setCentralWidget(view_);

    BuildMenu();
    RegisterCommands();

    toolBar_ = new QToolBar(QStringLiteral("ﾂｰﾙﾊﾞｰ"), this);
    toolBar_->setObjectName(QStringLiteral("toolbar128"));
    toolBar_->setIconSize(QSize(16, 15));
    // The toolbar and the credit bar may be dragged to any side; the other bars stay put.
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    LoadToolBar(128);

    creditBar_ = MakeBar(QStringLiteral("credit"), Qt::TopToolBarArea, MakeCreditPanel());
    creditBar_->setMovable(true);
    creditBar_->setAllowedAreas(Qt::AllToolBarAreas);
    FitTopRow();
    readoutBar_ = MakeBar(QStringLiteral("readout"), Qt::BottomToolBarArea, MakeReadoutPanel());
    readoutBar_->hide();

    if (StartTimers() != 0) return -1;

    addToolBarBreak(Qt::TopToolBarArea);
    infoBar_ = MakeBar(QStringLiteral("info"), Qt::TopToolBarArea, MakeInfoPanel());
    // The site bar is never shown; its buttons are the information bar's.
    siteBar_ = MakeBar(QStringLiteral("site"), Qt::TopToolBarArea, MakeSitePanel());
    siteBar_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    siteBar_->hide();
    addToolBarBreak(Qt::TopToolBarArea);
    listBar_ = MakeBar(QStringLiteral("list"), Qt::TopToolBarArea, MakeListPanel());
    listBar_->hide();
    BuildAccelerators();

    connect(&updateTimer_, &QTimer::timeout, this, [this] { UpdateCommandUi(); });
    updateTimer_.start(250);
    created_ = true;

    common::SetDisplay(common::kModeCamera);
    common::RaiseRequest(common::Display().relayoutRequest);
    ApplyDisplayLayout();
    UpdateCommandUi();
    return 0;
}

void CMainFrame::RegisterCommands() {
    // Every rule is the command's row in app/commandrules.h.
    CommandTable& t = Commands();
    t.SetHandler(kCmdShowCamera, [this] { OnShowCamera(); });
    t.SetHandler(kCmdShowMonitor, [this] { OnShowMonitor(); });
    // view_ is read when the command runs, not when it is registered; Create makes the view first.
    t.SetHandler(kCmdFilePrintPreview, [this] { view_->OnFilePrintPreview(); });
    t.SetHandler(kCmdToggleKpDirection, [this] { OnToggleKpDirection(); });
}

void CMainFrame::UpdateCommandUi() {
    // The conditions are read once per pass, so menus, keys and buttons are judged against the
    // same state.
    const CommandConditions c = CurrentConditions();
    const CommandTable& t = Commands();
    for (auto& [id, action] : actions_) action->setEnabled(t.IsEnabled(id, c));
    for (auto& [action, id] : keyActions_) action->setEnabled(t.IsEnabled(id, c));
    for (auto& [button, id] : buttons_) button->setEnabled(t.IsEnabled(id, c));
}

void CMainFrame::OnToggleKpDirection() {
    common::RefreshWithDummyDialog();
    const ShellHooks& h = Hooks();
    // Both hooks are needed: with one missing, the label could show a direction that was not set.
    if (!h.kpDirection || !h.setKpDirection) return;
    // A direction other than 1 becomes 1, and 1 becomes 0, so repeated clicks alternate between
    // the two values and their arrows.
    if (h.kpDirection() != 1) {
        h.setKpDirection(1);
        kpButton_->setText(QStringLiteral("起点　←　終点"));
    } else {
        h.setKpDirection(0);
        kpButton_->setText(QStringLiteral("起点　→　終点"));
    }
}

}  // namespace app
