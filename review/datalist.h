#pragma once
// The numeric data list: the loaded data file as a table of one row a record (its date and
// time and the 28 converted values), 10000 rows a page, paged by the frame's page commands;
// and its print in channel groups of 12 or 8 channels, 73 rows a page, for a range of days.
// The rows of a page are a model (review/datalistmodel.h) whose texts are made when shown, so
// a page change costs no more than the rows on the screen. User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace review {

constexpr int kListPageRows = 10000;
constexpr int kPrintPageRows = 73;

struct DataListState {
    // The page shown, from 0; also the graph screen number.
    std::int16_t page = 0;
    std::int16_t pageRows = 0;
    // 1 while the list shows the data list's current page; 0 asks FillDataList to rebuild.
    std::int16_t listFilled = 0;
    // The KP data list's twin flag.
    std::int16_t kpListFilled = 0;
    std::int16_t selectedListRow = -1;
};
DataListState& List();

// Widths in characters: 18 for the date column, 8 for each channel column; a column is
// (characters + 2) x 6 pixels wide.
constexpr std::array<int, 29> kDataListColumnWidths = {18, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                                                       8,  8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
int DataListColumnChars(int column);
constexpr int ColumnPixels(int chars) { return (chars + 2) * 6; }

// Rows of the current page: the record count less page x 10000, 0..10000.
int GetDataListPageRows();
// 0 when the page changed; -1 (with the refusal beep at either end) otherwise.
int PageDataList(int code);
// pageRows 0, no row selected: the view's creation and before a data file is opened.
void ResetDataList();
// The list command's start: one page to print, the first list page.
void StartDataListPages();
// A double click on a row: the list has no correction dialog, so nothing changes.
void EditDataListRow(int row);

// --- print --------------------------------------------------------------------------------------

struct ChannelGroup {
    int first = 0;
    int count = 0;
};
// The groups printed for a channel count (12 or 8 channels each); none for a count the
// terminal does not have.
std::vector<ChannelGroup> DataListChannelGroups(int channelCount);

struct DataListPrintPage {
    std::int32_t firstRecord = 0;
    std::int16_t groupStart = 0;
};
struct DataListPrint {
    std::int16_t startDay = 1;
    std::int16_t endDay = 1;
    std::vector<DataListPrintPage> pages;  // page n uses entry n - 1
};
DataListPrint& ListPrint();

// A record's row text of the group holds a value (unused channels masked).
bool IsGroupRow(int record, int groupStart);
// Appends the pages of one group in startDay..endDay and adds them to the report's page count.
void CountDataListPages(int startDay, int endDay, int groupStart);
// The range asked with both days at the first record's day; false for Cancel.
using PrintRangeQuestion = std::function<bool(std::int16_t& startDay, std::int16_t& endDay)>;
// Asks the range, checks it against the first record's month ("印刷範囲設定  エラー" when
// refused) and counts the pages of every group. 0 to print, -1 when cancelled or refused.
int SetupDataListPrint(const PrintRangeQuestion& ask);
// The report's current page, through the report output layer.
void PrintDataListPage();
void PrintDataListRows(int firstRecord, int groupStart);
// CP932 texts of the print.
std::string BuildDataListPrintHeader(int groupStart);
std::string FormatDataListPrintRow(int record, int groupStart);

// "%04d/%02d/%02d %02d:%02d:%02d" of a record's time.
std::string RecordTimeText(int record);
// " " and the channel's seven characters (7 blanks for missing or unused), CP932.
std::string ListCellText(int record, int channel);

void ResetDataListState();

}  // namespace review
