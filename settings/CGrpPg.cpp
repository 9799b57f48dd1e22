#include "settings/CGrpPg.h"

#include <QComboBox>
#include <QGroupBox>

#include "platform/startup.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"

namespace settings {

CGrpPgPage::CGrpPgPage(int screen, QWidget* parent) : QWidget(parent), screen_(screen) {
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(199), dy(107));
    auto* box = new QGroupBox(this);
    box->setGeometry(dx(7), dy(7), dx(185), dy(93));
    for (int g = 0; g < kGraphsPerScreen; ++g) {
        auto* c = new QComboBox(this);
        platform::SetControlId(c, 1025 + g);
        c->setGeometry(dx(20), dy(20 + 26 * g), dx(110), dy(13));
        graphs_[g] = c;
    }
}

void CGrpPgPage::FillGraphElementCombos() {
    QStringList items;
    for (const std::string& s : GraphElementItems(CurrentSite()->record)) items << QString::fromStdString(s);
    for (QComboBox* c : graphs_) {
        c->clear();
        c->addItems(items);
    }
}

void CGrpPgPage::OnInitDialog() {
    if (initialized_) return;
    initialized_ = true;
    FillGraphElementCombos();
    LoadFromTable(CurrentSite()->record.settings.graphScreens);
    DoDataExchange(false);
}

void CGrpPgPage::LoadFromTable(const GraphScreenTable& table) { form_ = GraphPageFromTable(table, screen_); }
void CGrpPgPage::SaveToTable(GraphScreenTable& table) const { GraphPageToTable(form_, table, screen_); }

void CGrpPgPage::OnApply(GraphScreenTable& table) {
    DoDataExchange(true);
    SaveToTable(table);
}

void CGrpPgPage::DoDataExchange(bool save) {
    for (int g = 0; g < kGraphsPerScreen; ++g) {
        if (save)
            form_.graph[g] = graphs_[g]->currentIndex();
        else
            graphs_[g]->setCurrentIndex(form_.graph[g]);
    }
}

CGrpPg::CGrpPg(QWidget* parent)
    : CSettingsSheet("ｸﾞﾗﾌ画面設定", parent),
      pages_{&page1_, &page2_, &page3_, &page4_, &page5_, &page6_, &page7_, &page8_, &page9_, &page10_} {
    for (int i = 0; i < kGraphScreens; ++i) AddPage(pages_[i], QStringLiteral("ﾍﾟｰｼﾞ%1").arg(i + 1));
}

// The pages go before the tabs that show them: no page may be opened on the way out.
CGrpPg::~CGrpPg() { tabs()->blockSignals(true); }

void CGrpPg::InitPage(int index) {
    if (index >= 0 && index < kGraphScreens) pages_[index]->OnInitDialog();
}

void CGrpPg::accept() {
    GraphScreenTable table = CurrentSite()->record.settings.graphScreens;
    for (CGrpPgPage* p : pages_)
        if (p->initialized()) p->OnApply(table);
    ModifySite([&](SiteRecord& rec) { rec.settings.graphScreens = table; });
    QDialog::accept();
}

}  // namespace settings
