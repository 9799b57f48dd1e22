#include "review/datalist_ui.h"

#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>

#include "common/drawinglayer.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/CDspPrDlg.h"
#include "review/datalist.h"
#include "review/datalistmodel.h"
#include "review/kpfiles.h"
#include "settings/sitefile.h"

namespace review {

DataListModel* DataListModelOf(QTreeView* list) {
    return list ? dynamic_cast<DataListModel*>(list->model()) : nullptr;
}

namespace {

// The page in the control: the shared model (made on the first fill) set to the rows, the
// list's dark ground and light text, right-aligned headings, the columns of unused channels
// hidden.
void ShowListPage(QTreeView* list, DataListModel::Source source, int first, int rows, int (*columnChars)(int)) {
    DataListModel* model = DataListModelOf(list);
    if (!model) {
        model = new DataListModel(list);
        QAbstractItemModel* before = list->model();
        list->setModel(model);
        // The view's own empty model goes with the view.
        if (before && before->parent() == list) before->deleteLater();
    }
    QPalette pal = list->palette();
    const QColor ground(common::DefaultPalette()[9]);
    const QColor text(common::DefaultPalette()[7]);
    pal.setColor(QPalette::Base, ground);
    pal.setColor(QPalette::AlternateBase, ground);
    pal.setColor(QPalette::Text, text);
    list->setPalette(pal);

    model->SetPage(first, rows, source);
    QHeaderView* header = list->header();
    header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    const auto site = settings::CurrentSite();
    list->setColumnWidth(0, ColumnPixels(columnChars(0)));
    for (int c = 0; c < settings::kChannels; ++c) {
        const bool used = site->record.channels[static_cast<std::size_t>(c)].convKind != 3;
        list->setColumnHidden(c + 1, !used);
        list->setColumnWidth(c + 1, ColumnPixels(columnChars(c + 1)));
    }
    list->scrollToTop();
}

}  // namespace

void FillDataList(QTreeView* list) {
    DataListState& s = List();
    if (s.listFilled == 1) return;
    s.listFilled = 1;
    s.kpListFilled = 0;
    s.pageRows = static_cast<std::int16_t>(GetDataListPageRows());
    if (!list) return;
    // The page's rows are made as the control shows them: there is no long step for the message
    // window "データ更新中..." to cover, and its pause would be the whole cost of a page change.
    ShowListPage(list, DataListModel::Source::Records, s.page * kListPageRows, s.pageRows, DataListColumnChars);
}

void FillKpDataList(QTreeView* list) {
    DataListState& s = List();
    if (s.kpListFilled == 1) return;
    s.kpListFilled = 1;
    s.listFilled = 0;
    s.pageRows = static_cast<std::int16_t>(KpListPageRows());
    if (!list) return;
    ShowListPage(list, DataListModel::Source::KpRows, s.page * kListPageRows, s.pageRows, KpListColumnChars);
}

void SetListItemText(QTreeWidget* list, int row, int column, const QString& text) {
    if (!list || row < 0) return;
    if (column == 0) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, text);
        list->insertTopLevelItem(std::min(row, list->topLevelItemCount()), item);
        return;
    }
    SetListSubItemText(list, row, column, text);
}

void SetListSubItemText(QTreeWidget* list, int row, int column, const QString& text) {
    if (!list) return;
    if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setText(column, text);
}

int RunSetupDataListPrint() {
    return SetupDataListPrint([](std::int16_t& start, std::int16_t& end) {
        CDspPrDlg dlg(platform::DialogParent());
        dlg.startDay = start;
        dlg.endDay = end;
        dlg.OnInitDialog();
        if (platform::Ui().RunModal(dlg) != platform::kDialogAccepted) return false;
        start = dlg.startDay;
        end = dlg.endDay;
        return true;
    });
}

}  // namespace review
