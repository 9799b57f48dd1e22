#pragma once
// The main window: menu, toolbar, the five dialog bars, the 1 s and 0.5 s timers that drive the
// periodic work of the user-interface thread, and the window size and bars per display mode.

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolBar;
class QTreeView;

namespace app {

class CZelView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // The frame that was created last and is not destroyed yet (null before and after): the
    // commands registered at start-up lay it out.
    static CMainFrame* Instance();

    // Builds the window, view, bars and timers; -1 when anything fails.
    int Create();

    void OnTimer(int timerId);
    void ApplyDisplayLayout();
    void UpdateToolbarForMode();
    void UpdateInfoBar();
    void UpdateReadoutBars();
    void RefreshDataListIfRequested();
    void OnToggleKpDirection();
    // Runs the enabling rules of every menu item, button and key.
    void UpdateCommandUi();
    // Runs the disconnect handler and stops the timers (the window goes next).
    void OnDestroy();

    // Toolbar 128 (normal), 129 (automatic collection) or 130 (video playback).
    void LoadToolBar(int resource);
    int loadedToolBar() const { return loadedToolBar_; }
    // The action that sends a command id from the menu and the toolbar.
    QAction* ActionFor(int id);
    // The action of a shortcut key (keys have actions of their own, so a menu item whose text
    // names its key does not show it twice); null for a key that sends nothing.
    QAction* KeyAction(const QKeySequence& key) const;

    CZelView* view() const { return view_; }
    QToolBar* toolBar() const { return toolBar_; }
    QToolBar* creditBar() const { return creditBar_; }
    QToolBar* readoutBar() const { return readoutBar_; }
    QToolBar* listBar() const { return listBar_; }
    QToolBar* infoBar() const { return infoBar_; }
    QToolBar* siteBar() const { return siteBar_; }
    QTreeView* dataList() const { return dataList_; }
    QSlider* positionSlider() const { return slider_; }
    QTimer& timer1() { return timer1_; }
    QTimer& timer100() { return timer100_; }

    // Moves the window so that its outer rectangle (frame included) is r. While the window
    // system has not yet told the frame's size, r is applied again once it has.
    void MoveFrameWindow(const QRect& r);
    // The outer rectangle of the window.
    QRect WindowRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenu();
    void BuildAccelerators();
    QToolBar* MakeBar(const QString& name, Qt::ToolBarArea area, QWidget* panel);
    QWidget* MakeCreditPanel();
    QWidget* MakeReadoutPanel();
    QWidget* MakeListPanel();
    QWidget* MakeInfoPanel();
    QWidget* MakeSitePanel();
    QPushButton* CommandButton(QWidget* parent, int id, const QString& text);
    void RegisterCommands();
    void OnShowCamera();
    void OnShowMonitor();
    void OnSize();
    void ReadWindowRect();
    void MoveBySizeRule(const QRect& r);
    bool DecorationKnown() const;
    void ApplyPendingRect();
    void FitTopRow();
    void FitListBar();
    void RetryClose();
    // Starts the 1 s and 0.5 s timers; -1 (with its message) when one cannot start.
    int StartTimers();

    CZelView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* creditBar_ = nullptr;
    QToolBar* readoutBar_ = nullptr;
    QToolBar* listBar_ = nullptr;
    QToolBar* infoBar_ = nullptr;
    QToolBar* siteBar_ = nullptr;
    QTreeView* dataList_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* kpButton_ = nullptr;
    std::map<int, QAction*> actions_;
    std::vector<std::pair<QAction*, int>> keyActions_;
    std::vector<std::pair<QPushButton*, int>> buttons_;
    QTimer timer1_;
    QTimer timer100_;
    QTimer updateTimer_;
    int loadedToolBar_ = 0;
    bool created_ = false;
    bool destroyed_ = false;
    // The size rule's own move is in progress; the size it asks for and how often it asked.
    static constexpr int kMaxRuleMoves = 2;
    bool inSizeRule_ = false;
    QSize ruledSize_;
    QSize lastSeen_;
    int ruleMoves_ = 0;
    // The last rectangle asked for before the window's frame was known, and the checks for it.
    QRect pendingRect_;
    QTimer decorationTimer_;
    int decorationChecks_ = 0;
    // A close that came while the link was busy; tried again once it is not.
    QTimer closeRetry_;
};

}  // namespace app
