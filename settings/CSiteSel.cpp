/*
 * Shows the site list as a list box and hands back the text of the chosen entry. The entries are
 * kept as CP932 bytes beside the list and converted to UTF-8 only for display, and row and entry
 * index are the same number throughout. The selection must be set before OnInitDialog, as
 * RunSiteChoice does. The site list dialog builds on the same class and passes its own caption and
 * heading.
 */
#include "settings/CSiteSel.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/cp932.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "settings/commands.h"
#include "settings/sitelist.h"

namespace settings {

CSiteSel::CSiteSel(QWidget* parent) : CSiteSel(parent, "観測地点の選択", "観測地点名") {}

CSiteSel::CSiteSel(QWidget* parent, const char* caption, const char* headingText) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(caption));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(209), dy(141));

    auto* heading = new QPushButton(QString::fromUtf8(headingText), this);
    platform::SetControlId(heading, 1020);
    // A disabled push button serves as the column heading: it has the look of a header but cannot
    // be clicked.
    heading->setEnabled(false);
    heading->setGeometry(dx(7), dy(7), dx(195), dy(12));

    list_ = new QListWidget(this);
    platform::SetControlId(list_, 1000);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setGeometry(dx(7), dy(19), dx(195), dy(96));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(45), dy(120), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(114), dy(120), dx(50), dy(14));
    // accept is virtual, so the click reaches CSiteSel::accept, which takes the selection before
    // closing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSiteSel::OnInitDialog() {
    list_->clear();
    entries_.assign(Sites().names.begin(), Sites().names.end());
    for (const std::string& e : entries_) list_->addItem(QString::fromStdString(platform::Cp932ToUtf8(e)));
    DoDataExchange(false);
}

int CSiteSel::SelectedIndex() const {
    // The current row can remain set after the selection has been cleared, so the selection itself
    // is asked first. Otherwise a line that is not highlighted could be edited or deleted.
    const int row = list_->selectionModel()->hasSelection() ? list_->currentRow() : -1;
    return (row >= 0 && row < static_cast<int>(entries_.size())) ? row : -1;
}

void CSiteSel::RefreshEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    // The kept copy is renewed along with the visible line, because DoDataExchange takes the
    // chosen text from entries_ and would otherwise return the old name.
    entries_[index] = Sites().names[index];
    list_->item(index)->setText(QString::fromStdString(platform::Cp932ToUtf8(entries_[index])));
    list_->setCurrentRow(index);
    list_->update();
}

void CSiteSel::DoDataExchange(bool save) {
    if (save) {
        const int row = SelectedIndex();
        selection = row >= 0 ? entries_[row] : std::string();
        return;
    }
    list_->clearSelection();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Only as many bytes as the selection has are compared, so it may be the beginning of an
        // entry. The first match wins, and an empty selection matches the first entry. Without a
        // match no line is selected.
        if (entries_[i].compare(0, selection.size(), selection) == 0) {
            list_->setCurrentRow(static_cast<int>(i));
            break;
        }
    }
}

void CSiteSel::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

void RunSiteChoice(CSiteSel& dlg) {
    dlg.selection = GetCurrentSiteEntry();
    dlg.OnInitDialog();
    const bool ok = platform::Ui().RunModal(dlg) == QDialog::Accepted;
    // Called after Cancel as well, with the flag false. The selection is then still the entry the
    // dialog opened with, since only accept changes it.
    FinishSiteChoice(ok, dlg.selection);
}

void OnSiteSelectCommand() {
    CSiteSel dlg(platform::DialogParent());
    RunSiteChoice(dlg);
}

}  // namespace settings
