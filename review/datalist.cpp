/*
 * Keeps the paging state of the on-screen data list and builds its printed form. List() hands out
 * one shared DataListState, through which the paging, the row counts and the code that fills the
 * control work on the same page. Printing takes two passes over the record table:
 * SetupDataListPrint has CountDataListPages note the first record of each page, and
 * PrintDataListPage later walks again from that record. Both passes use WalkGroupRows, so they
 * agree on which rows belong to a page as long as the table and the day range stay unchanged in
 * between.
 */
#include "review/datalist.h"

#include <algorithm>
#include <cstdio>

#include "common/datetime.h"
#include "common/formatting.h"
#include "common/messages.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/sound.h"
#include "settings/sitefile.h"
#include "store/conversions.h"
#include "store/recordtable.h"

namespace review {
namespace {

DataListState g_list;
DataListPrint g_print;

// A loaded data file always has the 28 channels of the current record form.
constexpr int kDataFileChannels = 28;

// Kept as UTF-8 and converted to CP932 before columns are counted: each kanji takes two bytes
// there, which matches its two print positions.
const char* const kGroup0Heading = "   年月日      時間";

// Masks before formatting, so an unused channel comes out like a missing value whatever number the
// record holds.
std::string Cell(const settings::ChannelRecord& ch, double value) {
    return common::FormatChannelValue(store::MaskUnusedChannel(ch, value), ch.format);
}

}  // namespace

DataListState& List() { return g_list; }
DataListPrint& ListPrint() { return g_print; }

// A column outside the table gets the width of a channel column, so the lookup never reads past
// the array.
int DataListColumnChars(int column) {
    if (column < 0 || column >= static_cast<int>(kDataListColumnWidths.size())) return 8;
    return kDataListColumnWidths[static_cast<std::size_t>(column)];
}

// With 25000 records, page 2 gives 25000 - 20000 = 5000 rows; page 3 would give -5000 and is
// clamped to 0.
int GetDataListPageRows() {
    const long rows = static_cast<long>(store::RecordCount()) - static_cast<long>(g_list.page) * kListPageRows;
    return static_cast<int>(std::clamp<long>(rows, 0, kListPageRows));
}

// Code 6985 goes one page back and 6993 one page on; any other code returns -1 without a beep.
// Only the page number moves here. listFilled is left alone, and FillDataList does nothing while
// that flag is 1, so it has to be cleared before the new page can appear.
int PageDataList(int code) {
    if (code == 6985) {
        if (g_list.page > 0) {
            --g_list.page;
            return 0;
        }
        g_list.page = 0;
        platform::Beep(1000, 250);
        return -1;
    }
    if (code == 6993) {
        // pageRows dates from the last fill. A page with fewer than 10000 rows is the last one, so
        // going on is refused.
        if (g_list.pageRows >= kListPageRows) {
            ++g_list.page;
            return 0;
        }
        platform::Beep(1000, 250);
        return -1;
    }
    return -1;
}

// With pageRows at 0, PageDataList refuses to go forward until a fill has counted the rows again.
// The page number and the filled flags stay as they are.
void ResetDataList() {
    g_list.pageRows = 0;
    g_list.selectedListRow = 0;
}

void StartDataListPages() {
    common::Report().pageCount = 1;
    // The list filled with another page would show its rows under page 0's number.
    if (g_list.page != 0) g_list.listFilled = 0;
    g_list.page = 0;
}

void EditDataListRow(int row) { g_list.selectedListRow = static_cast<std::int16_t>(row); }

std::string RecordTimeText(int record) {
    common::DateTimeRecord t;
    store::GetRecordTime(t, record);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::string ListCellText(int record, int channel) {
    const auto site = settings::CurrentSite();
    // Eight blanks are as wide as a normal cell, which is one blank and seven characters.
    if (channel < 0 || channel >= settings::kChannels) return std::string(8, ' ');
    return " " + Cell(site->record.channels[static_cast<std::size_t>(channel)], store::GetRecordValue(record, channel));
}

// --- print --------------------------------------------------------------------------------------

std::vector<ChannelGroup> DataListChannelGroups(int channelCount) {
    // Groups are printed whole, so a count of 7 or 10 still gets the 12-channel group. For 28 the
    // groups cover channels 0..11, 12..19 and 20..27.
    switch (channelCount) {
        case 7:
        case 10:
        case 12: return {{0, 12}};
        case 15:
        case 18: return {{0, 12}, {12, 8}};
        case 26:
        case 28: return {{0, 12}, {12, 8}, {20, 8}};
        default: return {};
    }
}

bool IsGroupRow(int record, int groupStart) {
    const auto site = settings::CurrentSite();
    // The group's size follows from its start alone: only the group at 0 has 12 channels. A start
    // of 20 checks channels 20..27.
    const int n = groupStart == 0 ? 12 : 8;
    for (int c = groupStart; c < groupStart + n && c < settings::kChannels; ++c) {
        const double v = store::MaskUnusedChannel(site->record.channels[static_cast<std::size_t>(c)],
                                                  store::GetRecordValue(record, c));
        if (v != common::kMissingValue) return true;
    }
    return false;
}

namespace {

// Walks the rows of a group from a record on, in table order: days before startDay are passed
// over and the walk ends at the first record after endDay (a later month's smaller days stay
// out). visit returns false to stop.
template <typename Visit>
void WalkGroupRows(int from, int groupStart, Visit visit) {
    // The day limits come from g_print, so CountDataListPages must have stored them before any
    // walk, including the walk that prints.
    const store::RecordTable& table = store::CurrentRecordTable();
    for (int i = std::max(from, 0); i < table.count(); ++i) {
        const int day = table.records[static_cast<std::size_t>(i)].time.day;
        if (day < g_print.startDay) continue;
        if (day > g_print.endDay) return;
        if (!IsGroupRow(i, groupStart)) continue;
        if (!visit(i)) return;
    }
}

}  // namespace

void CountDataListPages(int startDay, int endDay, int groupStart) {
    // Stored before the walk below, which reads its limits from here.
    g_print.startDay = static_cast<std::int16_t>(startDay);
    g_print.endDay = static_cast<std::int16_t>(endDay);
    int counter = 0;
    std::int16_t& pageCount = common::Report().pageCount;
    WalkGroupRows(0, groupStart, [&](int record) {
        // Counts the rows within a page. A page opens at count 1, and the count returns to 0 after
        // row 73, so 150 rows open pages at rows 1, 74 and 147.
        ++counter;
        if (counter == 1) {
            // The print loop counts its pages in 16 bits: a range beyond that prints its first
            // 32767 pages.
            if (pageCount >= 32767) return false;
            g_print.pages.push_back({record, static_cast<std::int16_t>(groupStart)});
            ++pageCount;
        }
        if (counter > kPrintPageRows - 1) counter = 0;
        return true;
    });
}

int SetupDataListPrint(const PrintRangeQuestion& ask) {
    if (store::RecordCount() <= 0) return -1;
    common::DateTimeRecord first;
    store::GetRecordTime(first, 0);
    // Both days start at the first record's day, and the question receives them as its defaults.
    g_print.startDay = g_print.endDay = first.day;
    std::int16_t start = first.day, end = first.day;
    // An empty question counts as Cancel; calling an empty std::function would throw.
    if (!ask || !ask(start, end)) return -1;
    common::Report().outputMode = common::kReportToPrinter;
    const int n = common::GetDaysInMonth(first);
    // Both ends must lie in the first record's month, in order: for a month of 30 days, 5..30
    // passes, while 10..9 and 1..31 are refused.
    if (!(start >= 1 && start <= n && end >= start && end <= n)) {
        common::err_disp("印刷範囲設定  エラー");
        return -1;
    }
    // CountDataListPages only appends, so the page list and the report's count must both restart
    // at zero to stay in step.
    g_print.pages.clear();
    common::Report().pageCount = 0;
    // The pages of one group for the whole range come before those of the next group. A group
    // without values in the range adds no page.
    for (const ChannelGroup& g : DataListChannelGroups(kDataFileChannels)) CountDataListPages(start, end, g.first);
    return 0;
}

void PrintDataListPage() {
    const int page = common::Report().currentPage;
    // Report pages count from 1. A number outside the counted pages prints nothing.
    if (page < 1 || page > static_cast<int>(g_print.pages.size())) return;
    const DataListPrintPage& p = g_print.pages[static_cast<std::size_t>(page - 1)];
    PrintDataListRows(p.firstRecord, p.groupStart);
}

void PrintDataListRows(int firstRecord, int groupStart) {
    common::ReportWrite(BuildDataListPrintHeader(groupStart));
    common::ReportNewLine();
    common::ReportNewLine();
    int rows = 0;
    WalkGroupRows(firstRecord, groupStart, [&](int record) {
        common::ReportWrite(" ");
        common::ReportWrite(FormatDataListPrintRow(record, groupStart));
        common::ReportNewLine();
        common::ReportNewLine();
        // Stops after row 73, the same limit the counting pass used, so the next page's first
        // record follows directly without a gap or a repeat.
        return ++rows < kPrintPageRows;
    });
}

std::string BuildDataListPrintHeader(int groupStart) {
    const auto site = settings::CurrentSite();
    const auto& channels = site->record.channels;
    // Overwrites in place and drops a field that would run past the end, so the line never changes
    // length.
    auto put = [](std::string& line, std::size_t at, const std::string& field) {
        if (at + field.size() <= line.size()) line.replace(at, field.size(), field);
    };
    if (groupStart == 0) {
        // Channel i starts at byte 24 + 6 * i; channel 11 starts at 90 and its six bytes end
        // exactly at 96.
        std::string line = platform::Cp932Pad(platform::Utf8ToCp932(kGroup0Heading), 96);
        for (int i = 0; i < 12; ++i) {
            const settings::ChannelRecord& ch = channels[static_cast<std::size_t>(i)];
            if (ch.convKind == 3) continue;
            put(line, static_cast<std::size_t>(24 + 6 * i), common::PadWithBlanks(ch.name, 6));
        }
        return line;
    }
    std::string line = platform::Utf8ToCp932(kGroup0Heading);
    for (int i = 1; i <= 8; ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "    CH%02d", i);
        line += field;
    }
    line += ' ';
    for (int i = 0; i < 8; ++i) {
        const int c = groupStart + i;
        if (c >= settings::kChannels) break;
        const std::string name = common::PadWithBlanks(channels[static_cast<std::size_t>(c)].name, 8);
        // A channel without a name shows its number counted from 1, so index 12 appears as 13.
        if (name.find_first_not_of(' ') != std::string::npos) {
            put(line, static_cast<std::size_t>(21 + 8 * i), common::PadWithBlanks(name, 6));
        } else {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", (c + 1) % 100);
            put(line, static_cast<std::size_t>(25 + 8 * i), number);
        }
    }
    return line;
}

std::string FormatDataListPrintRow(int record, int groupStart) {
    const auto site = settings::CurrentSite();
    const auto& channels = site->record.channels;
    std::string text = RecordTimeText(record);
    if (groupStart == 0) {
        for (int c = 0; c < 12; ++c) {
            // In this group each value loses its leading character to fit 12 channels on the line.
            // From channel 7 on a blank is put back as separator, which makes those columns seven
            // wide instead of six.
            if (c >= 7) text += ' ';
            text += Cell(channels[static_cast<std::size_t>(c)], store::GetRecordValue(record, c)).substr(1);
        }
        text += ' ';
        return text;
    }
    // The groups of 8 have room for the full seven characters and a blank, eight positions a
    // channel.
    for (int c = groupStart; c < groupStart + 8 && c < settings::kChannels; ++c) {
        text += Cell(channels[static_cast<std::size_t>(c)], store::GetRecordValue(record, c));
        text += ' ';
    }
    return text;
}

void ResetDataListState() {
    g_list = DataListState{};
    g_print = DataListPrint{};
}

}  // namespace review
