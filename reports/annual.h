#pragma once
// The annual report "気　象　年　報": the twelve month data files of the loaded month's year,
// each reduced to 28 values (totals, extremes with their dates, means, the prevailing
// direction), one row a month in two tables on one page with the year's total, mean, maximum
// and minimum; with more than 12 channels and the site's extended-report option up to two extra
// pages of the monthly minimum, maximum and mean of 8 channels. The months are read into a
// table of the report's own: the loaded month stays as it was. User-interface thread only.

#include <array>
#include <vector>

#include "reports/reportcommon.h"

namespace reports {

constexpr int kAnnualColumns = 28;
constexpr int kAnnualExtraCells = 24;

struct AnnualReport {
    ReportState state;
    std::array<std::array<double, kAnnualColumns>, 12> table{};  // a row a month
    std::array<double, kAnnualColumns> yearSum{}, yearMean{}, yearMax{}, yearMin{};
    std::array<int, kAnnualColumns> yearCount{};
    // Group 0: the extra channels at 0..7, group 1 those at 8..15; cells 3k, 3k + 1, 3k + 2 the
    // minimum, maximum and mean of the group's channel k.
    std::array<std::array<std::array<double, kAnnualExtraCells>, 12>, 2> extra{};
    std::array<std::array<double, kAnnualExtraCells>, 2> extraSum{}, extraMean{}, extraMax{}, extraMin{};
    std::array<std::array<int, kAnnualExtraCells>, 2> extraCount{};
    std::vector<int> extraStarts;  // of {0, 8}
};

const AnnualReport& CurrentAnnualReport();

// Reads "YEOUT.SST", passes the month-data gate, asks, and works out the whole year. 0 when
// pages are to be printed or previewed (pageCount set); -1 on a failure (shown), a cancel, or
// when the text file was written.
int PrepareAnnualReport(const ReportAsk& ask);
// Mode 3: writes the report file; mode 1: draws page currentPage.
void OutputAnnualReport();

// The year of report.state.path: its twelve months (December of the year before when
// January 1 holds a snow depth), the year rows and the extra tables. report.state holds the
// path, the channels and the extra channels.
void ComputeAnnualTable(AnnualReport& report);
// The snowfall columns (19 total, 20 largest, 21 its date) of a month from the snow depths of
// channel; lastSnowDepth runs on. All three missing when the month had no snowfall.
void CalcMonthSnowfall(ReportState& state, const store::MonthSlot& month, int days, int channel, int monthIndex,
                       std::array<double, kAnnualColumns>& row);
// The prevailing direction of the twelve months' codes of column 26; missing when none counted.
double CalcYearPrevailingDirection(const AnnualReport& report);

std::string FormatAnnualCell(const AnnualReport& report, double value, int column);
std::string FormatAnnualDate(double value);

}  // namespace reports
