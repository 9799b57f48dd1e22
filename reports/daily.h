#pragma once
// The daily report "気　象　日　報": for each day of a range of the loaded month one page of 24
// hour rows of 13 columns (precipitation, temperature, humidity, sunshine, radiation, snow
// depth and snowfall, wind, the peak gust with its direction and time, one free column) with
// their total, mean, maximum and minimum rows, and with more than 12 channels and the site's
// extended-report option up to two extra pages of 8 channels a day. Printed (or previewed) a
// page a pass, or written as one text file a day. User-interface thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/reportcommon.h"

namespace reports {

constexpr int kDailyColumns = 13;
constexpr int kDailyExtraColumns = 8;

// One day's main page, every figure worked out.
struct DailyMainPage {
    int day = 1;
    // The hour rows as they print (calm set on the direction columns, gust times with their
    // hour, snowfall from the depths).
    std::array<std::array<double, kDailyColumns>, 24> rows{};
    std::array<double, kDailyColumns> sum{}, largest{}, smallest{};
    std::array<int, kDailyColumns> count{};
    // The day's weather mark from the ".WEA" file, -1 for none (then no weather block).
    int mark = -1;
};

struct DailyExtraPage {
    int day = 1;
    int start = 0;  // its first entry of the extra channels
    std::array<std::array<double, kDailyExtraColumns>, 24> rows{};
    std::array<double, kDailyExtraColumns> sum{}, largest{}, smallest{};
    std::array<int, kDailyExtraColumns> count{};
};

struct DailyReport {
    ReportState state;
    int startDay = 1;
    int endDay = 1;
    std::vector<int> extraStarts;  // 0, 1 or 2 of {0, 8}
    std::string hourText;          // the weather block's hour (CP932)
    // Day by day: its main page, then its extra pages.
    std::vector<DailyMainPage> mains;
    std::vector<DailyExtraPage> extras;
};

// The report being printed.
const DailyReport& CurrentDailyReport();

// Reads "DYOUT.SST", passes the month-data gate, asks (the choice starts as day 1 to 1, the
// printer set-up and preview of the report options, no text file), checks the range and works
// out every page. 0 when pages are to be printed or previewed (ReportOptions.pageCount set);
// -1 on a failure (shown), a cancel, or when the text files were written.
int PrepareDailyReport(const ReportAsk& ask);
// Mode 3: writes the text file of every day of the range. Mode 1: draws page currentPage.
void OutputDailyReport();

// The day of a printed page (1 ..) and which of its pages it is (0 the main page, 1 and 2 the
// extra pages): the days in turn, each day's main page first. Day 0 past the last page.
struct DailyPage {
    int day = 0;
    int extra = 0;
};
DailyPage DailyPageAt(const DailyReport& report, int page);

// The steps, for the tests.
// The last snow depth before day d (1..31) of month, the previous month read when day 1 needs it.
double LoadPrevDaySnowDepth(DailyReport& report, const store::MonthSlot& month, int day);
// The 7-character texts of a cell.
std::string FormatDailyCell(const DailyReport& report, double value, int column);
std::string FormatGustTime(double value);
std::string FormatDailyExtraCell(const DailyReport& report, double value, int channel);
// "天気マーク時間=%s" of "wea_tim.sst", "９" when it is missing or holds no such text.
std::string ReadWeatherHourText();

}  // namespace reports
