#include "settings/CMonPg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/startup.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"

namespace settings {
namespace {

constexpr int kFirstPanelId = 1015;
constexpr int kFirstTrendId = 1025;

}  // namespace

// --- the sheet ---------------------------------------------------------------------------------

CSettingsSheet::CSettingsSheet(const char* caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(caption));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    tabs_ = new QTabWidget(this);
    // Every tab shows its caption whole: a sheet with more tabs than its page is wide grows to
    // hold them in one row, rather than hiding some behind scroll arrows or cutting captions.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setDefault(true);
    ok->setFixedSize(dx(50), dy(14));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setFixedSize(dx(50), dy(14));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0) InitPage(index);
    });
}

void CSettingsSheet::AddPage(QWidget* page, const QString& caption) { tabs_->addTab(page, caption); }

void CSettingsSheet::OnInitDialog() {
    if (tabs_->count() > 0) InitPage(tabs_->currentIndex());
}

// --- monitor pages -------------------------------------------------------------------------------

CMonPgPage::CMonPgPage(int page, QWidget* parent) : QWidget(parent), page_(page) {
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(283), dy(119));

    numeric_ = new QRadioButton(QStringLiteral("数値ﾊﾟﾈﾙ表示"), this);
    platform::SetControlId(numeric_, 1097);
    numeric_->setGeometry(dx(7), dy(4), dx(100), dy(10));
    graph_ = new QRadioButton(QStringLiteral("ｸﾞﾗﾌﾊﾟﾈﾙ表示"), this);
    platform::SetControlId(graph_, 1098);
    graph_->setGeometry(dx(160), dy(4), dx(100), dy(10));
    auto* panelBox = new QGroupBox(this);
    panelBox->setGeometry(dx(7), dy(15), dx(146), dy(100));
    auto* trendBox = new QGroupBox(this);
    trendBox->setGeometry(dx(160), dy(15), dx(116), dy(100));
    for (int k = 0; k < kMonitorPanels; ++k) {
        auto* c = new QComboBox(this);
        platform::SetControlId(c, kFirstPanelId + k);
        c->setGeometry(dx(k < 5 ? 12 : 82), dy(22 + 18 * (k % 5)), dx(66), dy(13));
        connect(c, &QComboBox::activated, this, [this, k](int) { OnSelChangePanel(k); });
        panels_[k] = c;
    }
    for (int t = 0; t < kMonitorTrends; ++t) {
        auto* c = new QComboBox(this);
        platform::SetControlId(c, kFirstTrendId + t);
        c->setGeometry(dx(168), dy(26 + 28 * t), dx(100), dy(13));
        trends_[t] = c;
    }
    connect(numeric_, &QRadioButton::clicked, this, &CMonPgPage::OnRadioNumericPanels);
    connect(graph_, &QRadioButton::clicked, this, &CMonPgPage::OnRadioGraphPanels);
}

void CMonPgPage::FillMonitorPageCombos() {
    const auto site = CurrentSite();
    QStringList items;
    for (const std::string& s : MonitorElementItems(site->record)) items << QString::fromStdString(s);
    for (QComboBox* c : panels_) {
        c->clear();
        c->addItems(items);
    }
    for (QComboBox* c : trends_) {
        c->clear();
        c->addItems(items);
    }
    EnablePanelsByKind(site->record.settings.monitorLayout.pageKind[page_], enables_);
    ShowEnables();
}

void CMonPgPage::OnInitDialog() {
    if (initialized_) return;
    initialized_ = true;
    FillMonitorPageCombos();
    LoadFromLayout(CurrentSite()->record.settings.monitorLayout);
    DoDataExchange(false);
}

void CMonPgPage::LoadFromLayout(const MonitorLayout& layout) {
    form_ = MonitorPageFromLayout(layout, page_);
    // The panels under a stored four-cell element are not offered.
    DisableCoveredPanels(layout, page_, enables_);
    ShowEnables();
}

void CMonPgPage::SaveToLayout(MonitorLayout& layout) const { MonitorPageToLayout(form_, layout, page_); }

void CMonPgPage::OnApply(MonitorLayout& layout) {
    DoDataExchange(true);
    SaveToLayout(layout);
}

void CMonPgPage::DoDataExchange(bool save) {
    if (save) {
        if (numeric_->isChecked())
            form_.kind = kPanelKindNumeric;
        else if (graph_->isChecked())
            form_.kind = kPanelKindGraph;
        for (int k = 0; k < kMonitorPanels; ++k) form_.panel[k] = panels_[k]->currentIndex();
        for (int t = 0; t < kMonitorTrends; ++t) form_.trend[t] = trends_[t]->currentIndex();
        return;
    }
    // A radio group shows its checked button; none is checked for a kind it has no button for.
    numeric_->setAutoExclusive(false);
    graph_->setAutoExclusive(false);
    numeric_->setChecked(form_.kind == kPanelKindNumeric);
    graph_->setChecked(form_.kind == kPanelKindGraph);
    numeric_->setAutoExclusive(true);
    graph_->setAutoExclusive(true);
    for (int k = 0; k < kMonitorPanels; ++k) panels_[k]->setCurrentIndex(form_.panel[k]);
    for (int t = 0; t < kMonitorTrends; ++t) trends_[t]->setCurrentIndex(form_.trend[t]);
}

void CMonPgPage::ShowEnables() {
    for (int k = 0; k < kMonitorPanels; ++k) panels_[k]->setEnabled(enables_.panel[k]);
    for (int t = 0; t < kMonitorTrends; ++t) trends_[t]->setEnabled(enables_.trend[t]);
}

void CMonPgPage::OnRadio(int kind) {
    DoDataExchange(true);
    form_.kind = kind;
    EnablePanelsByKind(kind, enables_);
    DisableCoveredPanels(CurrentSite()->record.settings.monitorLayout, page_, enables_);
    ShowEnables();
}

void CMonPgPage::OnRadioNumericPanels() { OnRadio(kPanelKindNumeric); }
void CMonPgPage::OnRadioGraphPanels() { OnRadio(kPanelKindGraph); }

void CMonPgPage::OnSelChangePanel(int k) {
    DoDataExchange(true);
    ApplyFourCellRule(form_, k, enables_);
    ShowEnables();
    DoDataExchange(false);
}

CMonPg::CMonPg(QWidget* parent)
    : CSettingsSheet("ﾓﾆﾀｰ画面設定", parent), pages_{&page1_, &page2_, &page3_, &page4_} {
    for (int i = 0; i < kMonitorPages; ++i) AddPage(pages_[i], QStringLiteral("ﾍﾟｰｼﾞ%1").arg(i + 1));
}

// The pages go before the tabs that show them: no page may be opened on the way out.
CMonPg::~CMonPg() { tabs()->blockSignals(true); }

void CMonPg::InitPage(int index) {
    if (index >= 0 && index < kMonitorPages) pages_[index]->OnInitDialog();
}

void CMonPg::accept() {
    MonitorLayout layout = CurrentSite()->record.settings.monitorLayout;
    for (CMonPgPage* p : pages_)
        if (p->initialized()) p->OnApply(layout);
    ModifySite([&](SiteRecord& rec) { rec.settings.monitorLayout = layout; });
    QDialog::accept();
}

}  // namespace settings
