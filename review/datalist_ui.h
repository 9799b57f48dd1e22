#pragma once
// The data list in the list control 1129 (a view over a model of the page) and the print
// set-up with its dialog.

#include <QString>

class QTreeView;
class QTreeWidget;

namespace review {

class DataListModel;

// Rebuilds the control's columns and the current page unless the list is filled: column 0
// "  年月日     時間" of 120 pixels, a column of 60 pixels for each channel (hidden when the
// channel is not used), light text on the list's dark ground. list may be null (no frame):
// the state moves all the same.
void FillDataList(QTreeView* list);
// The KP data list: the loaded KP file's rows of the current page in the same control (column
// widths of the KP list, the seven characters of each value without their blanks), unless it
// shows them already. Filling one list makes the other rebuild next time.
void FillKpDataList(QTreeView* list);
// The model the list shows (made on the first fill); null before.
DataListModel* DataListModelOf(QTreeView* list);

// Column 0 inserts an item with the text at row; another column sets that item's text.
void SetListItemText(QTreeWidget* list, int row, int column, const QString& text);
// Sets the text of an existing item's column.
void SetListSubItemText(QTreeWidget* list, int row, int column, const QString& text);

// The print set-up of the list display with CDspPrDlg: 0 to print the counted pages.
int RunSetupDataListPrint();

}  // namespace review
