#pragma once
// The monthly report "気　象　月　報": one row a day of the loaded month with 18 day values
// (precipitation, temperature, humidity, sunshine, radiation, snow depth and snowfall, wind,
// peak gust, prevailing direction, one free column) and the day's weather mark, then the rows
// of the three ten-day periods and the month's total, mean, maximum and minimum; with more
// than 12 channels and the site's extended-report option up to four extra pages of the day
// minimum, maximum and mean of 4 channels each. Printed (or previewed) a page a pass, or written
// as one text file. User-interface thread only.

#include <array>
#include <vector>

#include "reports/reportcommon.h"

namespace reports {

constexpr std::size_t kMonthlyColumns = 18;
constexpr std::size_t kMonthlyExtraCells = 12;

// Day values of a month with the sums of its three ten-day periods and of the month, and the
// month's extremes: what both kinds of monthly page print.
template <std::size_t N>
struct PeriodTable {
    struct Sums {
        std::array<double, N> value{};
        std::array<int, N> count{};
    };
    int days = 31;
    std::array<std::array<double, N>, 31> rows{};
    std::array<Sums, 3> periods{};
    Sums month{};
    std::array<double, N> largest{}, smallest{};
};

struct MonthlyReport {
    ReportState state;
    PeriodTable<kMonthlyColumns> main;
    std::array<int, 31> marks{};   // the weather marks in memory, -1 none
    std::vector<int> extraStarts;  // of {0, 4, 8, 12}
    std::vector<PeriodTable<kMonthlyExtraCells>> extras;
};

const MonthlyReport& CurrentMonthlyReport();

// Reads "MOOUT.SST", passes the month-data gate, asks (the printer set-up and preview of the
// report options, no text file) and works out every page. 0 when pages are to be printed or
// previewed (pageCount set); -1 on a failure (shown), a cancel, or when the text file was
// written.
int PrepareMonthlyReport(const ReportAsk& ask);
// Mode 3: writes the report file; mode 1: draws page currentPage.
void OutputMonthlyReport();

// The 7-character text of a cell.
std::string FormatMonthlyCell(const MonthlyReport& report, double value, int column);

// The extra pages' pieces, which the annual report's extra pages share. A cell of 9 characters
// by the channel's output format; a row of 12 cells (each "," in mode 3, a blank and the cell)
// of the channels start, start + 1, .. (3 cells each); the three heading lines of 4 channels
// from start, the middle one starting with firstHeading.
std::string FormatExtraCell(const ReportState& state, double value, int channel);
void WriteExtraRow(const ReportState& state, int start, const double* values, const int* counts);
void PrintExtraHeader(const ReportState& state, int start, const char* firstHeading);

}  // namespace reports
