#pragma once
// What the daily, monthly and annual reports share: the report's state (the month file it is
// for, the channels of its columns and extra pages, the snow depth the next snowfall starts
// from), the months it reads besides the loaded one into a table of its own, the page header,
// the text helpers of its cells and the ruling. Every figure of a report is worked out when it
// is prepared; its pages only lay them out, in output mode 1 on the print pass and in mode 3
// into the report file built in memory.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/conditionfile.h"
#include "common/formatting.h"
#include "store/statistics.h"

namespace settings {
struct ChannelRecord;
}
namespace store {
struct MonthSlot;
}

namespace reports {

constexpr double kMissing = -32767.0;
// A summary cell that has no such value: "     * ".
constexpr double kNotApplicable = -32768.0;
constexpr int kReportChannels = 28;
constexpr int kExtraChannels = 16;
// The day count of the month tables.
constexpr int kDays = 31;

// What the report dialog asks. The days are the daily report's only.
struct ReportChoice {
    int startDay = 1;
    int endDay = 1;
    bool textFile = false;
    bool setUpFirst = false;
    bool preview = false;
};
// Fills the choice (it comes filled with the starting values); false when cancelled.
using ReportAsk = std::function<bool(ReportChoice& choice)>;

// The state of the report being prepared.
struct ReportState {
    std::string path;                                   // the month data file "…/YYMM.DAT"
    std::array<std::int16_t, kReportChannels> channels;  // the columns' channels (0-based)
    std::array<std::int16_t, kExtraChannels> extra;      // the extra pages' channels
    double lastSnowDepth = 0;
    // The previous month's last snow depth, read once a run; -1 not read yet.
    double prevMonthDepth = -1.0;
    store::StatsSettings stats;
    std::string siteName;  // CP932, as the site file holds it
    ReportState();
};

// A month read for the report, apart from the month table in use.
struct ReportMonth {
    std::unique_ptr<store::MonthSlot> slot;
    bool loaded = false;
    int channels = 0;  // the data channel count of its lines
    ReportMonth();
    ~ReportMonth();
    ReportMonth(ReportMonth&&) noexcept;
    ReportMonth& operator=(ReportMonth&&) noexcept;
};
// Reads the month data file at path (as the month loader reads it) into month: true when it
// loaded.
bool ReadReportMonth(const std::string& path, ReportMonth& month);

// --- the month of a path ----------------------------------------------------------------------
// YY and MM of the four characters 8 before the end of path ("…/YYMM.DAT"); false (both -1)
// for a path too short.
bool ReportYearMonth(const std::string& path, std::int16_t& yy, std::int16_t& mm);
// The days of month MM of year YY (February has 29 whenever YY is divisible by 4); 31 when the
// month is unknown.
int ReportMonthDays(std::int16_t yy, std::int16_t mm);
// path with its last 8 characters replaced by "%02d%02d.DAT" of yy and mm.
std::string ReportMonthFile(const std::string& path, int yy, int mm);
// The report files: daily "…/YYMMdd.dop", monthly "…/YYMM.mop", annual "…/YY.yop".
std::string DailyReportFile(const std::string& path, int day);
std::string MonthlyReportFile(const std::string& path);
std::string AnnualReportFile(const std::string& path);

// --- preparation helpers ----------------------------------------------------------------------
// A condition file into values; on -1 err_disp(message) (nothing when message is null).
bool ReadReportConditions(const common::ConditionFileShape& shape, std::int16_t* values, const char* message);
// The state of a report about to be prepared: the loaded data file's path, the site and the
// settings in force.
void BeginReportState(ReportState& state);
// The start every report's preparation shares: the state begun, its condition file read
// (conditionsMessage when it cannot be), the month table's gate, then the dialog asked with the
// report options' set-up and preview choices, and its answer kept in the options (output mode,
// set-up, preview). False when the report goes no further; choice holds the dialog's answer.
bool BeginReport(ReportState& state, const common::ConditionFileShape& conditions, const char* conditionsMessage,
                 const ReportAsk& ask, ReportChoice& choice);
// The channel of a column, null when the condition file named none of the 28 (its column then
// stays blank).
const settings::ChannelRecord* ReportChannel(const ReportState& state, int channel);
// A value of a channel with an unused channel, or one outside the 28, missing.
double MaskedValue(const ReportState& state, double value, int channel);
// The extra pages: nothing when the data have 12 channels or fewer; else the extra channels
// from the file (16 values, i + 12 for entry i when it cannot be read) and the starts 0,
// groupSize, ... of the groups of groupSize of which at least one channel is in use.
std::vector<int> SelectExtraGroups(ReportState& state, const common::ConditionFileShape& shape, int groupSize,
                                   int dataChannels);
// The data channel count of the lines of a month file, 0 when it cannot be read.
int DataChannelCountOf(const std::string& path);
// The snow depth the month's first snowfall starts from: the previous month's last day
// maximum when day 1 holds a depth (that month read once a run; a month that cannot be read is
// reported and counts 0), else 0. Sets state.lastSnowDepth.
void LoadPrevMonthSnowDepth(ReportState& state, const store::MonthSlot& month, int snowChannel);
// The value rounded as its channel's output format says: formats 2..6 to 1..5 decimals, 7
// (degrees) as it is, any other to an integer. The missing value passes through.
double RoundByOutputFormat(const ReportState& state, double value, int channel);

// --- page text ------------------------------------------------------------------------------
// A UTF-8 literal as CP932 bytes.
std::string Sj(std::string_view utf8);
using common::Printf;
// The first n bytes of text, cut on a character boundary.
std::string CutBytes(std::string_view text, std::size_t n);
// Exactly n bytes: text cut or filled with blanks.
std::string PadBytes(std::string_view text, std::size_t n);
// A field of width bytes with the text centred in it: cut to the width, blanks round it
// removed; "気圧" becomes "気  圧"; with width 7 in parentheses.
std::string CenterText(std::string_view text, int width);
// The name and the unit of a channel (CP932, as stored), blank for none.
std::string ChannelName(const ReportState& state, int channel);
std::string ChannelUnit(const ReportState& state, int channel);
// The 7 characters of a value formatted with printf format (one double), cut to 7.
std::string Cell7(const char* format, double value);
// "     * ", or blanks of n.
std::string StarCell();
std::string Blanks(std::size_t n);

// The output operations in a report's terms.
void Write(std::string_view cp932);
// Mode 3 writes "," before every value cell.
void CellSeparator();
void WriteCell(std::string_view cp932);
void NewLines(int n);
// The ruling: drawn in output mode 1 only (report files carry none).
bool Ruling();
void WideLine(int x1, int y1, int x2, int y2);
void ThinLine(int x1, int y1, int x2, int y2);

// The three header lines of a page (5 lines of text with their empty lines).
enum class HeaderKind { Daily = 3, Monthly = 0, Annual = 1 };
void PrintReportHeader(const std::string& path, std::string_view siteName, int day, int width, HeaderKind kind);
// Its title and file-name lines alone (CP932), for the tests.
std::string ReportHeaderTitle(const std::string& path, int day, int width, HeaderKind kind);
std::string ReportHeaderFileText(const std::string& path, HeaderKind kind);

// Writes a report file whole; a file that cannot be written is named through err_disp.
bool WriteReportFile(const std::string& path, std::string_view bytes);

}  // namespace reports
