#pragma once
// The hourly month table: the hourly values of a month for the reports, in two slots (slot 0
// the current month, slot 1 the month after it), each with a presence flag per hour, and the
// readers that fill a slot from a month data file "YYMM.DAT" (one line an hour, hours 01..24).
// Used by the user-interface thread only; a load fills a slot of its own off that thread and
// the finished slot is installed on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/dataline.h"

namespace common {
struct DateTimeRecord;
}
namespace settings {
struct SiteRecord;
}

namespace store {

struct RecordTable;
struct LoadControl;

constexpr int kMonthDays = 31;
constexpr int kMonthHours = 24;
constexpr std::int16_t kHourPresent = 0;
constexpr std::int16_t kHourAbsent = static_cast<std::int16_t>(0x8001);  // -32767

// One month: values[day][hour][channel] (day index 0..30 = day 1..31, hour index 0..23 = hour
// 1..24) and presence[day][hour]. A new slot holds missing values and no hour.
struct MonthSlot {
    MonthSlot();
    std::array<float, kMonthDays * kMonthHours * kChannels> values;
    std::array<std::int16_t, kMonthDays * kMonthHours> presence;

    static bool InRange(int day, int hour) { return day >= 0 && day < kMonthDays && hour >= 0 && hour < kMonthHours; }
    // Out-of-range indexes read as missing (absent) and are not written.
    double Value(int day, int hour, int channel) const;
    void SetValue(int day, int hour, int channel, double value);
    std::int16_t Flag(int day, int hour) const;
    void SetFlag(int day, int hour, std::int16_t flag);
};

// --- reading hourly lines (pure) ------------------------------------------------------------------

// The values of an hourly line into (d, h) of slot: channelCount fields (the count measured by
// DetectChannelCount; old forms are rearranged, their directions made degrees), through the
// channel map and conversions. Channels 0..11, or 0..27 when the count is above 12, are set;
// the others keep what the slot held.
void ParseHourlyValues(std::string_view line, int d, int h, int channelCount, const settings::SiteRecord& site,
                       MonthSlot& slot);
// The time of a line the table has a place for: day 1..31, hour 1..24. The merge writes no
// other line into a month file, so every month file it wrote loads.
bool MonthTableHolds(const common::DateTimeRecord& time);
// Stores an hourly line: refused (-1) unless MonthTableHolds its time; otherwise the hour is
// marked present, its values parsed, lineCount counted up, 0.
short StoreHourlyLine(std::string_view line, int channelCount, const settings::SiteRecord& site, MonthSlot& slot,
                      int& lineCount);

struct MonthFillResult {
    int stored = 0;        // lines stored
    int channels = 0;      // the data channel count of the lines (DetectChannelCount of the first)
    bool refused = false;  // reading stopped at a line that is no hourly record
    bool cancelled = false;
};
// Reads the hourly lines of a month file's text (up to the end or an "END" line) into slot,
// the channel count taken from the first line; records (when given) gets every stored line
// as a record as well.
MonthFillResult FillMonthSlot(std::string_view text, const settings::SiteRecord& site, MonthSlot& slot,
                              RecordTable* records, const LoadControl& control);

// Every present snow value below 1.9999 of the channel becomes 0, unless small depths are kept.
void ZeroSmallSnowInSlot(MonthSlot& slot, int snowChannel, std::int16_t keepSmallSnow);

// Month + 1; 13 becomes 1 of the next year, year 100 becomes 0.
void IncMonthYm(std::int16_t& year, std::int16_t& month);
// "…/YYMM.DAT" -> "…/yymm.DAT" of the month after; "" for a path too short to name a month.
std::string NextMonthFileName(const std::string& path);

// --- the table in use (user-interface thread) ---------------------------------------------------

void SelectCurrentMonthSlot();
void SelectNextMonthSlot();
int SelectedMonthSlot();
// The blank month that preparing a slot copies (all missing); set at start-up.
void InitBlankMonthTable();
// Accessors of the selected slot (day 0..30, hour 0..23, channel 0..27).
double GetHourlyValue(int day, int hour, int channel);
void SetHourlyValue(int day, int hour, int channel, double value);
std::int16_t GetHourFlag(int day, int hour);
// 0 when one of the channels first..first+7 (first 0: channels 0..11) has a value at that hour
// of the selected slot after the unused channels are masked; else -32767.
int CheckHourData(int day, int hour, int firstChannel, const settings::SiteRecord& site);
int CheckHourData(int day, int hour, int firstChannel);

// Lines stored since the last data-file load or site selection; non-zero opens the reports.
int MonthLineCount();
void SetMonthLineCount(int count);
// Replaces a slot whole (a finished month load) and selects it.
void InstallMonthSlot(int slot, const MonthSlot& month);
// A slot to read (0 current month, 1 the month after; others read as slot 0), whichever is
// selected: the reductions of the reports take the slot they reduce.
const MonthSlot& GetMonthSlot(int slot);

// Selects slot 1 and makes it blank (no hour present, the blank month's values).
void PrepareNextMonthSlot();
// Stores a line into the selected slot (see the pure form above).
short StoreHourlyLine(std::string_view line, int channelCount);
// The month after the loaded month data file into slot 1: 0, or -1 when the file is missing
// (slot 1 blank) or a line was refused ("翌月データファイル読み取り　エラー"; the lines before it
// stay). Slot 1 stays selected.
short ReadNextMonthFile(const std::string& path);

// The month-data gate of the reports reads this table's line count and selects slot 0.
void InstallMonthTableAccess();

// Back to the start: both slots blank and absent, slot 0, no lines.
void ResetMonthTable();

}  // namespace store
