/*
 * Shows the collection schedule in one modeless list window and turns its buttons into calls on
 * the shared schedule and automatic-collection state. ShowAutoCollectionWindow makes the window,
 * and OnInitDialog must follow the constructor because that is what fills the rows and sets the
 * mode buttons. The rows are formatted from Schedule() and AutoState() whenever they are redrawn,
 * so the window keeps no copy of the data. The selected row lives in AutoState() too, and the
 * settings and manual collection buttons read it there. While the window exists, the collection
 * code reaches its rows through a hook, which the destructor takes away.
 */
#include "collect/CAutDlg.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "collect/CAutStDlg.h"
#include "collect/autocollect.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "platform/cp932.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"
#include "settings/security.h"
#include "settings/sitelist.h"

namespace collect {
namespace {

// QPointer turns null by itself when the window is deleted, also when its parent deletes it as a
// child, so a plain test tells whether the window exists.
QPointer<CAutDlg> g_window;

// The entry is used as an index without a check, so callers must pass an existing palette entry.
QColor Palette(int entry) { return QColor(common::DefaultPalette()[static_cast<std::size_t>(entry)]); }

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// A site outside the list, such as the -1 of an entry without a site, gives an empty name instead
// of indexing the names.
std::string SiteListName(int site) {
    if (site < 0 || site >= settings::kSites) return {};
    return settings::Sites().names[static_cast<std::size_t>(site)];
}

}  // namespace

CAutDlg::CAutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("自動回収の地点選択"));
    setModal(false);
    platform::UseDialogButtons(*this);
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // The dialog units are computed from the metrics of this font, so it has to be set before any
    // geometry is worked out.
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };

    list_ = new QTreeWidget(this);
    platform::SetControlId(list_, 1101);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    list_->setFont(platform::DialogFont("ＭＳ ゴシック", 9));
    list_->setHeaderLabels({QStringLiteral(" 観測地点名"), QStringLiteral("起動"), QStringLiteral("回収結果"),
                            QStringLiteral("条件1"), QStringLiteral("条件2"), QStringLiteral("条件3")});
    // Pixels, not dialog units: the six columns add up to 510, so the list becomes 534 wide with
    // the 24 added below.
    const int widths[] = {156, 36, 192, 42, 42, 42};
    int total = 0;
    for (int c = 0; c < 6; ++c) {
        list_->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    list_->header()->setStretchLastSection(false);
    const int listHeight = dy(170);
    list_->setGeometry(dx(7), dy(7), total + 24, listHeight);
    // A row counts once the user selected it (a click or the keys), not when the list merely
    // takes the focus.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnRowClicked(); });

    // Everything under the list is placed from this line, so a change of the list height moves all
    // of it along.
    const int below = dy(7) + listHeight + dy(6);
    auto* l1 = new QLabel(QStringLiteral("前回"), this);
    l1->setGeometry(dx(7), below + 2, dx(20), dy(10));
    last_ = new QLineEdit(this);
    platform::SetControlId(last_, 1102);
    last_->setReadOnly(true);
    last_->setGeometry(dx(28), below, dx(190), dy(12));
    auto* l2 = new QLabel(QStringLiteral("次回"), this);
    l2->setGeometry(dx(7), below + dy(16) + 2, dx(20), dy(10));
    next_ = new QLineEdit(this);
    platform::SetControlId(next_, 1103);
    next_->setReadOnly(true);
    next_->setGeometry(dx(28), below + dy(16), dx(130), dy(12));

    auto* group = new QGroupBox(QStringLiteral("自動回収モード"), this);
    group->setGeometry(dx(228), below - dy(4), dx(80), dy(34));
    start_ = new QRadioButton(QStringLiteral("開始"), group);
    platform::SetControlId(start_, 1104);
    start_->setGeometry(dx(8), dy(14), dx(32), dy(12));
    stop_ = new QRadioButton(QStringLiteral("終了"), group);
    platform::SetControlId(stop_, 1105);
    stop_->setGeometry(dx(42), dy(14), dx(32), dy(12));
    // clicked comes only from the user; the setChecked calls in OnInitDialog therefore do not
    // switch the mode or save anything.
    connect(start_, &QRadioButton::clicked, this, &CAutDlg::OnStart);
    connect(stop_, &QRadioButton::clicked, this, &CAutDlg::OnStop);

    const int buttons = below + dy(36);
    auto button = [&](const QString& text, int id, int x) {
        auto* b = new QPushButton(text, this);
        platform::SetControlId(b, id);
        // Without this, Enter in the dialog could press one of these buttons.
        b->setAutoDefault(false);
        b->setGeometry(dx(x), buttons, dx(54), dy(14));
        return b;
    };
    settings_ = button(QStringLiteral("設定"), 1, 7);
    QPushButton* collect = button(QStringLiteral("手動回収"), 3, 67);
    QPushButton* close = button(QStringLiteral("閉じる"), 2, 254);
    connect(settings_, &QPushButton::clicked, this, &CAutDlg::OnSettings);
    connect(collect, &QPushButton::clicked, this, &CAutDlg::OnManualCollection);
    connect(close, &QPushButton::clicked, this, &CAutDlg::OnCloseWindow);
    setFixedSize(std::max(total + 24 + dx(14), dx(315)), buttons + dy(14) + dy(7));

    AutoCollectionHooks hooks;
    // The hook holds a plain pointer to this window, so it must not outlive it; the destructor
    // replaces it with empty hooks.
    hooks.updateRow = [this](int row) { UpdateItemRow(row); };
    SetAutoCollectionHooks(hooks);
}

CAutDlg::~CAutDlg() { SetAutoCollectionHooks({}); }

void CAutDlg::OnInitDialog() {
    // No row is chosen in a new window, and OnSettings does nothing until one is.
    AutoState().selectedRow = -1;
    Refresh();
    const bool on = AutoCollectionOn();
    start_->setChecked(on);
    stop_->setChecked(!on);
    // A protected condition edit needs the password once this run.
    const bool locked = settings::Security().autoConditions != 0 && !settings::SecurityReleased();
    settings_->setEnabled(!locked);
}

// The list background shows the mode, entry 12 while automatic collection is on and entry 0
// otherwise, so this has to run after each change of the mode.
void CAutDlg::Refresh() {
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, Palette(AutoCollectionOn() ? 12 : 0));
    p.setColor(QPalette::Text, Palette(7));
    list_->setPalette(p);
    FillScheduleList();
}

void CAutDlg::FillScheduleList() {
    // The items are made only when their number is wrong, as on the first call. Later calls
    // rewrite the texts in place, which keeps the user's selection and scroll position.
    if (list_->topLevelItemCount() != kScheduleEntries) {
        list_->clear();
        for (int i = 0; i < kScheduleEntries; ++i) list_->addTopLevelItem(new QTreeWidgetItem);
    }
    for (int i = 0; i < kScheduleEntries; ++i) UpdateItemRow(i);
}

void CAutDlg::UpdateItemRow(int row) {
    last_->setText(Utf8(FormatLastCollection(AutoState())));
    next_->setText(Utf8(FormatNextCollection(AutoState())));
    QTreeWidgetItem* item = list_->topLevelItem(row);
    // topLevelItem gives null for a row outside the list. Returning here also keeps such a row
    // from indexing the schedule; the two collection texts are up to date by then.
    if (!item) return;
    const ScheduleEntry& e = Schedule().entries[static_cast<std::size_t>(row)];
    const ScheduleRowTexts t = FormatScheduleRow(e, row, SiteListName(e.site));
    for (int c = 0; c < 6; ++c) {
        item->setText(c, Utf8(t.columns[static_cast<std::size_t>(c)]));
        // Only the result column takes a colour from the formatted row; the others use the normal
        // text entry 7.
        item->setForeground(c, Palette(c == 2 ? t.resultColour : 7));
    }
}

void CAutDlg::OnRowClicked() {
    const QList<QTreeWidgetItem*> items = list_->selectedItems();
    // An empty selection leaves the last chosen row in force.
    if (!items.isEmpty()) AutoState().selectedRow = static_cast<std::int16_t>(list_->indexOfTopLevelItem(items.front()));
}

void CAutDlg::OnStart() {
    SetAutoCollectionMode(true, SaveReport::Box);
    Refresh();
    common::RaiseRequest(common::Display().toolbarRequest);
}

void CAutDlg::OnStop() {
    SetAutoCollectionMode(false, SaveReport::Box);
    Refresh();
    common::RaiseRequest(common::Display().toolbarRequest);
}

void CAutDlg::OnSettings() {
    const int row = AutoState().selectedRow;
    if (row < 0 || row >= kScheduleEntries) return;
    if (!EditScheduleEntry(row, this)) return;
    SaveSchedule(SaveReport::Box);
    // The next collection depends on the entry just edited, so it is computed after the edit and
    // before the state is saved. UpdateItemRow comes last because it also shows the new due time.
    ComputeNextCollection();
    SaveCollectionState(SaveReport::Box);
    UpdateItemRow(row);
}

void CAutDlg::OnManualCollection() {
    const int row = AutoState().selectedRow;
    // The collection runs the program's waits; the window may be gone when it returns.
    QPointer<CAutDlg> self(this);
    CollectEntryOnRequest(row);
    // self must be tested first, since UpdateItemRow would otherwise run on a deleted window. The
    // row may still be -1 here when nothing was selected.
    if (self && row >= 0 && row < kScheduleEntries) UpdateItemRow(row);
}

void CAutDlg::OnCloseWindow() {
    common::Display().drawRequest.store(common::kDrawFull);
    // Forgetting the window at once lets the next ShowAutoCollectionWindow make a new one,
    // although this one is deleted only later.
    if (g_window == this) g_window = nullptr;
    hide();
    // This runs inside the click signal of a child button, so deleting the window directly would
    // destroy the sender while its signal is still being delivered.
    deleteLater();
}

CAutDlg* ShowAutoCollectionWindow(QWidget* parent) {
    // An existing window is only shown and raised, keeping its selection; parent counts only when
    // a new one is made.
    if (!g_window) {
        g_window = new CAutDlg(parent);
        g_window->OnInitDialog();
    }
    g_window->show();
    g_window->raise();
    return g_window;
}

CAutDlg* AutoCollectionWindow() { return g_window; }

// Deleting null does nothing, and the pointer reads null afterwards.
void DestroyAutoCollectionWindow() { delete g_window.data(); }

}  // namespace collect
