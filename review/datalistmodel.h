#pragma once
// The rows of one list page as a table model for the list control 1129: column 0 the date and
// time, columns 1..28 the channels. The numeric data list shows records of the record table
// (" " and their seven characters, unused channels masked), the KP data list rows of the loaded
// KP file (the seven characters without their blanks). The
// texts are made when the control asks for them, so setting a page costs nothing however long
// the page, and only the rows on the screen are ever formatted. User-interface thread only.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <memory>

#include "common/datetime.h"

namespace settings {
struct SiteState;
}

namespace review {

class DataListModel final : public QAbstractTableModel {
public:
    explicit DataListModel(QObject* parent = nullptr);
    ~DataListModel() override;

    enum class Source { Records, KpRows };
    // Shows rows records (or KP file rows) from firstRecord on, with the channel names and
    // formats of the site in memory now.
    void SetPage(int firstRecord, int rows, Source source = Source::Records);
    int firstRecord() const { return first_; }
    Source source() const { return source_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The heading of a column: "  年月日     時間", or the channel's name without trailing blanks.
    QString Heading(int column) const;
    // The text of a cell (what the control shows).
    QString CellText(int row, int column) const;

private:
    static QString TimeText(const common::DateTimeRecord& time);
    QString KpCellText(int index, int column) const;

    int first_ = 0;
    int rows_ = 0;
    Source source_ = Source::Records;
    std::shared_ptr<const settings::SiteState> site_;
    std::array<QString, 29> headings_;
};

}  // namespace review
