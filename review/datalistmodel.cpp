/*
 * Serves one page of either list to a Qt view, formatting a cell only when the view asks for it.
 * SetPage fixes the window of rows, the source, the headings and the site whose formats apply;
 * until it has run the model has no rows and its headings are empty. The values are not copied:
 * data() goes through CellText, which looks them up in the current record table or KP rows on each
 * call. Every lookup is therefore checked against the current size of its source.
 */
#include "review/datalistmodel.h"

#include <cstdio>

#include "common/formatting.h"
#include "platform/cp932.h"
#include "settings/sitefile.h"
#include "review/kprows.h"
#include "store/conversions.h"
#include "store/recordtable.h"

namespace review {

DataListModel::DataListModel(QObject* parent) : QAbstractTableModel(parent) {}
DataListModel::~DataListModel() = default;

void DataListModel::SetPage(int firstRecord, int rows, Source source) {
    // The reset bracket makes attached views drop their old indexes and read rows and headings
    // anew, so every member must change between the two calls.
    beginResetModel();
    source_ = source;
    first_ = firstRecord;
    // A negative count becomes an empty page, as rowCount must not return less than 0.
    rows_ = rows < 0 ? 0 : rows;
    // Holding the shared pointer keeps this site state alive, so the cells go on using the formats
    // that belong to the headings taken below.
    site_ = settings::CurrentSite();
    headings_[0] = QStringLiteral("  年月日     時間");
    for (int c = 0; c < settings::kChannels; ++c) {
        // A copy, because trimming changes the string and the site is const.
        std::string name = site_->record.channels[static_cast<std::size_t>(c)].name;
        common::TrimTrailingBlanks(name);
        headings_[static_cast<std::size_t>(c + 1)] = QString::fromStdString(platform::Cp932ToUtf8(name));
    }
    endResetModel();
}

// Cells have no children: under a valid parent both counts are 0, as Qt expects of a flat table.
int DataListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int DataListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 29; }

QString DataListModel::Heading(int column) const {
    if (column < 0 || column >= 29) return {};
    return headings_[static_cast<std::size_t>(column)];
}

QString DataListModel::CellText(int row, int column) const {
    // site_ is null until the first SetPage. This check also covers KpCellText, which uses site_
    // and column without testing them again.
    if (row < 0 || row >= rows_ || column < 0 || column >= 29 || !site_) return {};
    if (source_ == Source::KpRows) return KpCellText(first_ + row, column);
    const store::RecordTable& table = store::CurrentRecordTable();
    // Row 5 of a page that starts at record 20000 is record 20005.
    const int record = first_ + row;
    // A load may have replaced the table since the page was set; the list is filled anew then.
    if (record < 0 || record >= table.count()) return {};
    const store::DataRecord& r = table.records[static_cast<std::size_t>(record)];
    if (column == 0) return TimeText(r.time);
    // Column 0 is the time, so column 1 belongs to channel 0.
    const settings::ChannelRecord& ch = site_->record.channels[static_cast<std::size_t>(column - 1)];
    const double v = store::MaskUnusedChannel(ch, r.values[static_cast<std::size_t>(column - 1)]);
    // The value texts are ASCII (digits, blanks, direction letters).
    return QString::fromLatin1(" " + common::FormatChannelValue(v, ch.format));
}

QString DataListModel::TimeText(const common::DateTimeRecord& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return QString::fromLatin1(text);
}

// Takes an index into all KP rows, not a row of the page. Values are formatted without masking
// unused channels, unlike those of the record table.
QString DataListModel::KpCellText(int index, int column) const {
    const KpRows& rows = CurrentKpRows();
    // A load may have replaced the rows since the page was set; the list is filled anew then.
    if (index < 0 || index >= rows.count()) return {};
    const KpRow& r = rows.rows[static_cast<std::size_t>(index)];
    if (column == 0) return TimeText(r.time);
    const settings::ChannelRecord& ch = site_->record.channels[static_cast<std::size_t>(column - 1)];
    std::string text = common::FormatChannelValue(r.values[static_cast<std::size_t>(column - 1)], ch.format);
    common::RemoveBlanks(text);
    return QString::fromLatin1(text);
}

QVariant DataListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    // An empty QVariant leaves the other roles, such as font and colours, to the view's defaults.
    return {};
}

QVariant DataListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no headings of their own.
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return Heading(section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

}  // namespace review
