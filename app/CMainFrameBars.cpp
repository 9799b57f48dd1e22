// The main frame's menu, keys, toolbars and dialog bars, and the refresh of the bars' texts.
#include "app/CMainFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QTreeView>

#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "common/displaystate.h"
#include "common/readouttexts.h"
#include "platform/hooks.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"

namespace app {
namespace {

using common::Display;

// Dialog units scale with the font, so a panel sets its font first and then passes w->font() here.
// The same units give more pixels at 16 points than at 9.
QSize DialogSize(const QFont& font, int duX, int duY) {
    QFontMetrics fm(font);
    return {platform::DialogUnitsX(fm, duX), platform::DialogUnitsY(fm, duY)};
}

// A bar's panel that asks its bar for the size of its dialog template: a toolbar lays its
// widgets out at their size hints, and a list view alone would ask for a dozen rows.
class TemplatePanel : public QWidget {
public:
    using QWidget::QWidget;
    // updateGeometry() tells the enclosing layout that the hint has changed; without it the bar
    // could go on using the size it read before.
    void SetTemplateSize(QSize size) {
        size_ = size;
        updateGeometry();
    }
    QSize sizeHint() const override { return size_; }

private:
    // Until SetTemplateSize runs this is an invalid QSize, which a layout reads as no preferred
    // size.
    QSize size_;
};

// Toolbar layouts; 0 is a separator.
const std::vector<int> kToolBar128 = {
    kCmdConnect, kCmdShowMonitor, kCmdShowCamera, kCmdDisconnect, 0,
    kCmdStartRecording, kCmdStopRecording, kCmdSetKp, kCmdAdjustVisibility, 0,
    kCmdFileOpen, kCmdShowDataList, kCmdSelectKpFile, kCmdShowKpData, 0,
    kCmdGraphKpFile, 0,
    kCmdStartDvPlayback};
// Six of these commands have no menu item, so their buttons take their text from ButtonTips().
const std::vector<int> kToolBar129 = {
    kCmdUnlockSecurity, kCmdFilePrintPreview, 0,
    kCmdConnect, kCmdShowMonitor, kCmdCollectAllData, kCmdDisconnect, 0,
    kCmdAutoCollectionStatus, 0,
    kCmdFileOpen, kCmdShowDataList, kCmdGraphThreeElements, kCmdGraphDailyMean, kCmdGraphDailyConversion, 0,
    kCmdAppAbout};
// The same as kToolBar128 up to the last button, where stopping the playback replaces starting it,
// followed by the five transport buttons. A change to the shared part belongs in both lists.
const std::vector<int> kToolBar130 = {
    kCmdConnect, kCmdShowMonitor, kCmdShowCamera, kCmdDisconnect, 0,
    kCmdStartRecording, kCmdStopRecording, kCmdSetKp, kCmdAdjustVisibility, 0,
    kCmdFileOpen, kCmdShowDataList, kCmdSelectKpFile, kCmdShowKpData, 0,
    kCmdGraphKpFile, 0,
    kCmdStopDvPlayback, 0,
    kCmdDvStepBack, kCmdDvPause, kCmdDvPlay, kCmdDvStop, kCmdDvStepForward};

struct MenuItem {
    int id;  // 0 separator, -1 sub-menu start, -2 sub-menu end
    // UTF-8, like the other texts of these tables. It is not read for a separator or a sub-menu
    // end.
    const char* text;
};

struct MenuDef {
    const char* title;
    std::vector<MenuItem> items;
};

// BuildMenu reads the rows in order. A -1 row opens a sub-menu that takes the rows after it until
// -2, as the recording start and stop do here. Only one level works, because -2 goes back to the
// top menu and not to an enclosing sub-menu.
const std::vector<MenuDef>& Menu128() {
    static const std::vector<MenuDef> menu = {
        {"ﾌｧｲﾙ(&F)",
         {{kCmdRenameDataFile, "ファイル名変更(&N)..."},
          {0, ""},
          {kCmdFilePrintSetup, "ﾌﾟﾘﾝﾀの設定(&U)..."},
          {0, ""},
          {kCmdAppExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}}},
        {"設定(&S)", {{kCmdSiteSettings, "観測情報設定(&S)..."}, {0, ""}, {kCmdSystemSettings, "ｼｽﾃﾑ設定(&A)..."}}},
        {"通信(&C)",
         {{kCmdConnect, "接続【F1】"},
          {kCmdDisconnect, "切断(【F4】"},
          {0, ""},
          {kCmdShowMonitor, "ﾓﾆﾀｰ表示【F2】"},
          {kCmdShowCamera, "ｶﾒﾗ表示【F3】"},
          {0, ""},
          {kCmdSetKp, "KPの設定【F7】"},
          {kCmdAdjustVisibility, "視程の調整【F8】"},
          {0, ""},
          {-1, "ﾃﾞｰﾀ保存(&R)"},
          {kCmdStartRecording, "開始【F5】"},
          {kCmdStopRecording, "終了【F6】"},
          {-2, ""}}},
        {"表示(&D)",
         {{kCmdFileOpen, "ﾃﾞｰﾀﾌｧｲﾙ選択【F9】"},
          {kCmdEditKpCorrection, "KPの修正(&k)"},
          {0, ""},
          {kCmdShowDataList, "ﾃﾞｰﾀ表示【F10】"},
          {kCmdGraphThreeElements, "ｸﾞﾗﾌ表示(&G)"},
          {0, ""},
          {kCmdGraphKpAxis, "KPｸﾞﾗﾌ表示(&P)"}}},
        {"解析(&A)",
         {{kCmdConvertKpFile, "KPﾌｧｲﾙ変換(&C)"},
          {kCmdSelectKpFile, "KPﾌｧｲﾙ選択【F11】"},
          {0, ""},
          {kCmdShowKpData, "KPﾃﾞｰﾀ表示【F12】"},
          {kCmdGraphKpFile, "KPｸﾞﾗﾌ表示"}}},
        {"ﾍﾙﾌﾟ(&H)", {{kCmdAppAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."}}},
    };
    return menu;
}

// One key and the command it sends. Several keys may send the same command, as Ctrl+V and
// Shift+Insert do for paste.
struct Accel {
    QKeySequence key;
    int id;
};

// F1 to F12 must agree with the key names written inside the menu texts of Menu128(); nothing in
// the code ties the two together.
std::vector<Accel> Accelerators() {
    return {
        {Qt::Key_F1, kCmdConnect},
        {Qt::Key_F2, kCmdShowMonitor},
        {Qt::Key_F3, kCmdShowCamera},
        {Qt::Key_F4, kCmdDisconnect},
        {Qt::Key_F5, kCmdStartRecording},
        {Qt::Key_F6, kCmdStopRecording},
        {Qt::Key_F7, kCmdSetKp},
        {Qt::Key_F8, kCmdAdjustVisibility},
        {Qt::Key_F9, kCmdFileOpen},
        {Qt::Key_F10, kCmdShowDataList},
        {Qt::Key_F11, kCmdSelectKpFile},
        {Qt::Key_F12, kCmdShowKpData},
        {Qt::Key_PageDown, kCmdNextPage},
        {Qt::Key_PageUp, kCmdPrevPage},
        {QKeySequence(Qt::CTRL | Qt::Key_F), kCmdGraphDailyMean},
        {QKeySequence(Qt::CTRL | Qt::Key_P), kCmdFilePrintPreview},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), kCmdCollectAllData},
        {QKeySequence(Qt::CTRL | Qt::Key_R), kCmdAutoCollectionStatus},
        {QKeySequence(Qt::CTRL | Qt::Key_S), kCmdGraphZoom},
        {QKeySequence(Qt::CTRL | Qt::Key_W), kCmdUnlockSecurity},
        // Keys of ids that nothing handles: greyed for good, so the focused control keeps them
        // (the list's arrows, a field's copy and paste).
        {QKeySequence(Qt::CTRL | Qt::Key_C), kCmdEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), kCmdEditPaste},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), kCmdEditPaste},
        {QKeySequence(Qt::CTRL | Qt::Key_X), kCmdEditCut},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), kCmdEditCut},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), kCmdEditUndo},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), kCmdEditUndo},
        {Qt::Key_Down, kCmdLineDown},
        {Qt::Key_Up, kCmdLineUp},
        {Qt::Key_Right, kCmdLineRight},
        {Qt::Key_Left, kCmdLineLeft},
    };
}

// Tool tips of the buttons that have no menu item.
// Tool tips of the buttons that have no menu item.
const std::map<int, const char*>& ButtonTips() {
    // ActionFor uses these as the action's text, which a toolbar button shows as its tool tip.
    // None of these ids is in Menu128(), so BuildMenu does not overwrite them.
    static const std::map<int, const char*> tips = {
        {kCmdStartDvPlayback, "ﾋﾞﾃﾞｵ再生"},      {kCmdStopDvPlayback, "ﾋﾞﾃﾞｵ再生終了"},
        {kCmdDvStepBack, "ｺﾏ戻し"},             {kCmdDvPause, "一時停止"},
        {kCmdDvPlay, "再生"},                   {kCmdDvStop, "停止"},
        {kCmdDvStepForward, "ｺﾏ送り"},          {kCmdUnlockSecurity, "ｾｷｭﾘﾃｨ解除"},
        {kCmdFilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ"},   {kCmdCollectAllData, "全ﾃﾞｰﾀ収集"},
        {kCmdAutoCollectionStatus, "自動収集状態"}, {kCmdGraphDailyMean, "日平均ｸﾞﾗﾌ"},
        {kCmdGraphDailyConversion, "日換算ｸﾞﾗﾌ"}, {kCmdNextPage, "次ﾍﾟｰｼﾞ"},
        {kCmdPrevPage, "前ﾍﾟｰｼﾞ"},              {kCmdGraphZoom, "ｽﾞｰﾑｸﾞﾗﾌ"},
    };
    return tips;
}

// The look of a greyed button: the picture in grey, faded toward white, so that a dark glyph
// does not pass for an enabled one.
QPixmap Greyed(const QPixmap& normal) {
    // ARGB32 holds one QRgb per pixel, which the cast of the scan line relies on. Its colours are
    // not multiplied by alpha, so grey and alpha can be handled apart.
    QImage img = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Keeps 35 % of the pixel's distance from white: black (0) becomes 255 - 89 = 166, a
            // grey of 155 becomes 220 and white stays 255.
            const int v = 255 - (255 - qGray(line[x])) * 35 / 100;
            // The alpha is carried over, so the transparent surroundings of a glyph stay
            // transparent.
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(img);
}

// The picture's file name is the command id. A command without a picture gets a null icon, which
// ActionFor does not set, so its button shows text instead.
QIcon ToolbarIcon(int id) {
    const QPixmap normal(QStringLiteral(":/res/toolbar/%1.png").arg(id));
    if (normal.isNull()) return {};
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    // With a Disabled pixmap of its own the icon does not fall back on the greying of the current
    // Qt style.
    icon.addPixmap(Greyed(normal), QIcon::Disabled);
    return icon;
}

// An id of 0 leaves the label without a control id; that is for fixed captions, which no refresh
// has to find again.
QLabel* Static(QWidget* parent, int id, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (id) platform::SetControlId(l, id);
    return l;
}

}  // namespace

// Bars join their area in the order of the calls, so the order in Create() decides their places.
// The new bar is fixed; Create() loosens the credit bar afterwards. addWidget hands the panel over
// to the bar, whatever parent it was made with.
QToolBar* CMainFrame::MakeBar(const QString& name, Qt::ToolBarArea area, QWidget* panel) {
    auto* bar = new QToolBar(name, this);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->addWidget(panel);
    addToolBar(area, bar);
    return bar;
}

// Makes a button that runs a command and lists it in buttons_, where UpdateCommandUi finds it to
// enable or grey it.
QPushButton* CMainFrame::CommandButton(QWidget* parent, int id, const QString& text) {
    auto* b = new QPushButton(text, parent);
    platform::SetControlId(b, id);
    // A click leaves the keyboard focus where it was, for example in the data list.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [id] { Commands().Run(id); });
    // A list of pairs and not a map by id, because one command can have several buttons: the file
    // and page buttons are on both the information bar and the site bar.
    buttons_.emplace_back(b, id);
    return b;
}

// Also creates slider_, which UpdateToolbarForMode and UpdateReadoutBars use without a null check,
// so this panel must exist before either of them does its work.
QWidget* CMainFrame::MakeCreditPanel() {
    auto* w = new QWidget(this);
    w->setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // The fixed size also gives FitTopRow a steady width to compare with the frame's.
    w->setFixedSize(DialogSize(w->font(), 372, 21));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(2, 0, 2, 0);
    auto* pic = Static(w, 1108, {});
    pic->setPixmap(QPixmap(QStringLiteral(":/res/credit183.png")));
    pic->setFixedSize(50, 30);
    row->addWidget(pic);
    row->addWidget(Static(w, 1087, QStringLiteral("user")));
    auto* time = Static(w, 1109, {});
    time->setMinimumWidth(140);
    row->addWidget(time);
    slider_ = new QSlider(Qt::Horizontal, w);
    platform::SetControlId(slider_, 1136);
    slider_->setRange(0, 100);
    slider_->setFocusPolicy(Qt::NoFocus);
    // Hidden until UpdateToolbarForMode finds the playback mode.
    slider_->hide();
    // Seeks only when the user lets go. UpdateReadoutBars moves the slider with setValue during
    // playback, and a handler on valueChanged would turn each of those refreshes into a seek.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        platform::CallHook(Hooks().seekPlaybackPercent, slider_->value());
    });
    row->addWidget(slider_, 1);
    row->addStretch();
    return w;
}

QWidget* CMainFrame::MakeReadoutPanel() {
    auto* w = new QWidget(this);
    // The bar's 20-point face at 16 points: the six values fit one row of the 1028-pixel frame,
    // the GPS position and the record time the second row.
    w->setFont(platform::DialogFont("MS UI Gothic", 16));
    const QFontMetrics fm(w->font());
    // Two text lines plus 8 pixels: 2 + 2 for the margins, 2 for the row spacing and 2 to spare.
    // The template's height is used only when it is larger.
    w->setFixedHeight(std::max(DialogSize(w->font(), 289, 23).height(), 2 * fm.height() + 8));
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Every value gets the width of this sample, so the columns do not shift when a reading gains
    // a digit or a sign.
    const int valueWidth = fm.horizontalAdvance(QStringLiteral("-0000.0"));
    struct Field {
        const char* label;
        int id;
        const char* unit;
    };
    // The order is that of the display, not of the ids. UpdateReadoutBars fills the values by
    // these ids, so a changed id must be changed there too.
    const Field fields[] = {{"視程", 1113, "m"},  {"気温", 1116, "℃"}, {"路温", 1117, "℃"},
                            {"風向", 1114, ""},   {"風速", 1115, "m/s"}, {"KP", 1111, "km"}};
    // Each field takes three columns (caption, value, unit), so the six fields use columns 0 to 17
    // and col ends at 18.
    int col = 0;
    for (const Field& f : fields) {
        grid->addWidget(Static(w, 0, QString::fromUtf8(f.label)), 0, col++);
        auto* v = Static(w, f.id, {});
        v->setFixedWidth(valueWidth);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(v, 0, col++);
        auto* unit = Static(w, 0, QString::fromUtf8(f.unit));
        unit->setContentsMargins(fm.horizontalAdvance(QLatin1Char(' ')) / 2, 0, 0, 0);
        // The empty unit of the wind direction takes as much room as "m/s", which keeps the fields
        // evenly spaced.
        unit->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("m/s")) + 8);
        grid->addWidget(unit, 0, col++);
    }
    grid->addWidget(Static(w, 0, QStringLiteral("GPS")), 1, 0);
    // The position spans columns 1 to 8, which leaves column 9 onward for the time.
    grid->addWidget(Static(w, 1112, {}), 1, 1, 1, 8);
    auto* time = Static(w, 1109, {});
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With col at 18 the time spans 9 columns, 9 to 17, and ends flush with the last unit. A field
    // added or removed changes this span by three.
    grid->addWidget(time, 1, 9, 1, col - 9);
    // The unused column 18 takes the surplus width, so the fields stay together at the left.
    grid->setColumnStretch(col, 1);
    return w;
}

QWidget* CMainFrame::MakeListPanel() {
    auto* w = new TemplatePanel(this);
    w->setFont(platform::DialogFont("ＭＳ ゴシック", 9));
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    dataList_ = new QTreeView(w);
    platform::SetControlId(dataList_, 1129);
    dataList_->setRootIsDecorated(false);
    // The view may take one row's height for all of them, which is quick on long lists but holds
    // only while no row is taller than the others.
    dataList_->setUniformRowHeights(true);
    dataList_->setSelectionMode(QAbstractItemView::SingleSelection);
    dataList_->setAllColumnsShowFocus(true);
    // The bar asks for its template's size; a smaller frame gets a smaller list, never a
    // larger window.
    dataList_->setMinimumSize(100, 60);
    w->setMinimumSize(100, 60);
    w->SetTemplateSize(DialogSize(w->font(), 695, 393));
    box->addWidget(dataList_);
    connect(dataList_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!Hooks().dataListColumnChars) return;
        // Two spare characters at 6 pixels each: an answer of 10 characters gives (10 + 2) * 6 =
        // 72 pixels.
        dataList_->setColumnWidth(column, (Hooks().dataListColumnChars(column) + 2) * 6);
    });
    connect(dataList_, &QTreeView::doubleClicked, this, [this](const QModelIndex&) {
        const ShellHooks& h = Hooks();
        if (!platform::CallHookOr(true, h.securityReleased)) return;
        const QModelIndex current = dataList_->currentIndex();
        // The hook gets the view's current row, or -1 when there is none.
        platform::CallHook(h.editDataListRow, dataList_, current.isValid() ? current.row() : -1);
    });
    return w;
}

// Called after the list bar is shown or hidden and on every resize, so the limit grows again with
// the frame.
void CMainFrame::FitListBar() {
    // The list bar asks for its template's height; below the frame's edge its scroll bar would be
    // out of reach, so it gets no more than the room down to the frame's bottom.
    if (!listBar_ || !dataList_ || !listBar_->isVisible()) return;
    QWidget* panel = dataList_->parentWidget();
    // What the bar adds around its panel; it is taken off the room because the limit is set on the
    // panel and not on the bar.
    const int barFrame = listBar_->height() - panel->height();
    // With a frame 608 high, the bar's top at 150 and 10 pixels of bar frame, the room is 608 -
    // 150 - 10 - 2 = 446.
    const int room = height() - listBar_->geometry().top() - barFrame - 2;
    // In a very low frame the limit stops at the panel's minimum height, so the maximum never
    // drops below the minimum.
    panel->setMaximumHeight(std::max(panel->minimumHeight(), room));
}

QWidget* CMainFrame::MakeInfoPanel() {
    auto* w = new QWidget(this);
    w->setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QSize size = DialogSize(w->font(), 367, 13);
    // At least 22 pixels high, whatever the font makes of the template's 13 units.
    w->setFixedSize(size.width(), std::max(size.height(), 22));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(2, 0, 2, 0);
    // Sixteen blanks stand for "no file"; UpdateInfoBar writes the same text when there is no
    // path.
    auto* name = Static(w, 1126, QString(16, QLatin1Char(' ')));
    name->setMinimumWidth(160);
    row->addWidget(name);
    // Kept in a member because OnToggleKpDirection changes the caption; this one is the text it
    // sets for direction 0.
    kpButton_ = CommandButton(w, kCmdToggleKpDirection, QStringLiteral("起点　→　終点"));
    row->addWidget(kpButton_);
    row->addWidget(CommandButton(w, kCmdFileOpen, QStringLiteral("ﾌｧｲﾙ")));
    row->addWidget(CommandButton(w, kCmdPrevPage, QStringLiteral("前ﾍﾟｰｼﾞ")));
    row->addWidget(CommandButton(w, kCmdNextPage, QStringLiteral("次ﾍﾟｰｼﾞ")));
    row->addStretch();
    return w;
}

QWidget* CMainFrame::MakeSitePanel() {
    auto* w = new QWidget(this);
    w->setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    w->setFixedSize(DialogSize(w->font(), 387, 21));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(2, 0, 2, 0);
    // Id 1126 is also the file name's label on the information bar, and 1108 the picture on the
    // credit bar, so a search by id has to start at the right bar.
    for (int id : {1123, 1124, 1125, 1126, 1127}) row->addWidget(Static(w, id, {}));
    auto* pic = Static(w, 1108, {});
    pic->setPixmap(QPixmap(QStringLiteral(":/res/credit183.png")));
    row->addWidget(pic);
    row->addWidget(CommandButton(w, kCmdSiteSelect, QStringLiteral("観測地点")));
    row->addWidget(CommandButton(w, kCmdFileOpen, QStringLiteral("ﾌｧｲﾙ")));
    row->addWidget(CommandButton(w, kCmdPrevPage, QStringLiteral("前ﾍﾟｰｼﾞ")));
    row->addWidget(CommandButton(w, kCmdNextPage, QStringLiteral("次ﾍﾟｰｼﾞ")));
    return w;
}

// Makes the action on first use and returns the same one afterwards. Menu and toolbars share it,
// so enabling it once changes both. The frame is its parent, so it outlives every reload of the
// toolbar.
QAction* CMainFrame::ActionFor(int id) {
    auto it = actions_.find(id);
    if (it != actions_.end()) return it->second;
    auto* a = new QAction(this);
    a->setData(id);
    const QIcon icon = ToolbarIcon(id);
    if (!icon.isNull()) a->setIcon(icon);
    auto tip = ButtonTips().find(id);
    if (tip != ButtonTips().end()) a->setText(QString::fromUtf8(tip->second));
    // Only the id is captured and the command is looked up when it is triggered, so BuildMenu can
    // run before RegisterCommands.
    connect(a, &QAction::triggered, this, [id] { Commands().Run(id); });
    a->setEnabled(Commands().IsEnabled(id));
    actions_[id] = a;
    return a;
}

void CMainFrame::BuildMenu() {
    QMenuBar* bar = menuBar();
    for (const MenuDef& m : Menu128()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.title));
        // Brings the enabled states up to date as the menu opens, rather than showing those of the
        // last 250 ms tick.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUi(); });
        // The menu that receives the next rows: the top menu, or the sub-menu between its -1 and
        // -2 rows.
        QMenu* target = menu;
        for (const MenuItem& item : m.items) {
            if (item.id == 0) {
                target->addSeparator();
            } else if (item.id == -1) {
                target = menu->addMenu(QString::fromUtf8(item.text));
                connect(target, &QMenu::aboutToShow, this, [this] { UpdateCommandUi(); });
            } else if (item.id == -2) {
                target = menu;
            } else {
                QAction* a = ActionFor(item.id);
                // Replaces any text ActionFor gave. Create() builds the menu before it loads a
                // toolbar, so the buttons of these commands carry the menu's text as well.
                a->setText(QString::fromUtf8(item.text));
                target->addAction(a);
            }
        }
    }
}

void CMainFrame::BuildAccelerators() {
    // The menu texts name their keys ("接続【F1】"); the keys get actions of their own so that
    // the menu does not show them a second time.
    for (const Accel& acc : Accelerators()) {
        auto* a = new QAction(this);
        a->setData(acc.id);
        a->setShortcut(acc.key);
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = acc.id;
        connect(a, &QAction::triggered, this, [id] { Commands().Run(id); });
        // Keys work with any control of the frame focused, menus or not.
        addAction(a);
        // The action starts out enabled; the UpdateCommandUi call at the end of Create() is the
        // first to apply the rules to it.
        keyActions_.emplace_back(a, id);
    }
}

// Finds only an exact match of the whole key sequence. Ctrl+V and Shift+Insert give two different
// actions although they send the same id.
QAction* CMainFrame::KeyAction(const QKeySequence& key) const {
    for (const auto& [a, id] : keyActions_)
        if (a->shortcut() == key) return a;
    return nullptr;
}

// Any number other than 129 and 130 loads the buttons of 128, but loadedToolBar_ keeps the number
// as it was passed.
void CMainFrame::LoadToolBar(int resource) {
    const std::vector<int>& ids = resource == 130 ? kToolBar130 : resource == 129 ? kToolBar129 : kToolBar128;
    // Takes the command actions off the bar without deleting them, as they belong to the frame;
    // actions_ and the menus go on using them.
    toolBar_->clear();
    for (int id : ids) {
        if (id == 0)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(ActionFor(id));
    }
    loadedToolBar_ = resource;
    // Must follow the filling, since the toolbar's size hint depends on the buttons it holds.
    FitTopRow();
    UpdateCommandUi();
}

// A docked row wraps when its bars do not fit the frame: the credit bar goes to a row of its
// own rather than leave the toolbar's last buttons (the playback transport) behind its
// extension arrow.
void CMainFrame::FitTopRow() {
    // Create() loads the first toolbar before the credit bar exists, so this call can come too
    // early.
    if (!toolBar_ || !creditBar_) return;
    // A break is needed only while both bars are docked at the top; once the user drags one to
    // another side, the break is taken out again.
    const bool sameRow = toolBarArea(toolBar_) == Qt::TopToolBarArea && toolBarArea(creditBar_) == Qt::TopToolBarArea;
    // Widths of 600 and 420 share a row of a 1028-pixel frame (1020); with a toolbar of 700 the
    // sum is 1120 and the credit bar wraps.
    const bool fits = toolBar_->sizeHint().width() + creditBar_->sizeHint().width() <= width();
    const bool wrap = sameRow && !fits;
    // Every resize comes through here; leaving when the break is already right avoids laying the
    // bars out again for nothing.
    if (toolBarBreak(creditBar_) == wrap) return;
    if (wrap)
        insertToolBarBreak(creditBar_);
    else
        removeToolBarBreak(creditBar_);
}

// Does nothing unless a toolbar request is pending, so OnShowCamera and OnShowMonitor raise one
// just before they call it, after setting the new mode.
void CMainFrame::UpdateToolbarForMode() {
    if (!common::TakeRequest(Display().toolbarRequest)) return;
    const bool playback = Display().displayMode.load() == common::kModePlayback;
    // While automatic collection is on its toolbar stays, whoever asked for the refresh.
    const bool autoOn = platform::CallHookOr(false, Hooks().autoCollectionOn);
    // Playback is tested first: it gets 130 even with automatic collection on. Otherwise
    // collection gets 129 and everything else 128.
    LoadToolBar(playback ? 130 : autoOn ? 129 : 128);
    slider_->setVisible(playback);
}

void CMainFrame::UpdateInfoBar() {
    if (!common::TakeRequest(Display().infoBarRequest)) return;
    std::string path = platform::CallHookOr(std::string(), Hooks().dataFilePath);
    QString text(16, QLatin1Char(' '));
    if (!path.empty()) {
        // Accepts both kinds of separator: "C:\data\a.dat" and "/data/a.dat" both show "a.dat",
        // and a path without a separator is shown whole.
        std::size_t cut = path.find_last_of("/\\");
        text = QString::fromStdString(cut == std::string::npos ? path : path.substr(cut + 1));
    }
    if (auto* l = platform::FindControlAs<QLabel>(infoBar_, 1126)) l->setText(text);
}

// Refreshes the slider and then the texts, but only when a readout request is pending. The display
// mode decides which bar gets the texts.
void CMainFrame::UpdateReadoutBars() {
    common::DisplayState& d = Display();
    if (!common::TakeRequest(d.readoutRequest)) return;
    const ShellHooks& h = Hooks();
    // While playback is paused the slider is left where it is.
    if (platform::CallHookOr(false, h.playbackActive) && !platform::CallHookOr(false, h.playbackPaused) &&
        h.playbackPercent)
        slider_->setValue(h.playbackPercent());
    // One copy serves all the labels below, so they show values taken at the same moment.
    const common::ReadoutTexts t = common::GetReadoutTexts();
    const int mode = d.displayMode.load();
    // A control that is not found, or is not a label, is passed over silently.
    auto set = [](QWidget* root, int id, const char* text) {
        if (auto* l = platform::FindControlAs<QLabel>(root, id)) l->setText(QString::fromUtf8(text));
    };
    // ApplyDisplayLayout shows the readout bar only in the camera and playback modes. In the
    // others just the credit bar's time is written, and the hidden bar keeps its old texts until a
    // refresh in one of those two modes.
    if (mode != common::kModeCamera && mode != common::kModePlayback) {
        set(creditBar_, 1109, t.timeText);
        return;
    }
    set(readoutBar_, 1109, t.timeText);
    set(readoutBar_, 1111, t.kp);
    set(readoutBar_, 1112, t.gpsPosition);
    set(readoutBar_, 1113, t.visibility);
    set(readoutBar_, 1114, t.windDirection);
    set(readoutBar_, 1115, t.windSpeed);
    set(readoutBar_, 1116, t.airTemperature);
    set(readoutBar_, 1117, t.roadTemperature);
}

}  // namespace app
