#pragma once
// The reductions of the reports and the six-month graphs: the 24 hourly values of a day of a
// month slot to one day value, the day codes of a period to its prevailing direction, and the
// rounding every value passes before it is summed, compared or printed. The month slot is an
// argument, so a report can reduce another month without installing it over the current one.
// Every function passes the missing value -32767 through and gives it when it found no value.
// Plain computations: no state, any thread.

#include <array>
#include <cstdint>
#include <memory>

namespace settings {
struct SiteState;
}

namespace store {

struct MonthSlot;

// The channels of the elements the reductions treat apart (the default site's places).
constexpr int kHumidityChannel = 3;
constexpr int kSnowDepthChannel = 5;
constexpr int kSunshineChannel = 6;
constexpr int kSolarChannel = 7;

// Direction codes: 1..16 the 16 points clockwise from NNE (1) to N (16), 17 calm.
constexpr int kCalmCode = 17;

// What the reductions read besides the hours: the site's channels (unused ones, output
// formats), the calm limit and the solar factor. Taken once per report or graph.
struct StatsSettings {
    std::shared_ptr<const settings::SiteState> site;
    double calmLimit = 0.2;
    double solarFactor = 3.6;
    // The settings in force now (the current site, the system settings, "solecnv.sst").
    static StatsSettings Current();
};

// --- rounding ------------------------------------------------------------------------------------
// Each adds the rounding bias first; halves go away from zero. The result stays a double, so
// a value beyond what 16 or 32 bits hold keeps its size.
double RoundToInteger(double value);
double RoundTo1Decimal(double value);
double RoundTo2Decimals(double value);
double RoundTo3Decimals(double value);
double RoundTo4Decimals(double value);
double RoundTo5Decimals(double value);
// Rounding to 0..5 decimals (others are clamped into that range).
double RoundToDecimals(double value, int decimals);

// The element steps: a whole percent (0.5 added whatever the sign, so -2.5 gives -2); minutes
// to hours in tenths; the radiation times the solar factor in hundredths.
double RoundHumidityValue(double value);
double MinutesToHours(double value);
double ScaleSolarRadiation(double value, double solarFactor);

// The element step of the channel (3 humidity, 6 sunshine, 7 radiation), then the rounding of
// its output format (1..6: 0..5 decimals; any other format an integer).
double RoundForElement(double value, int channel, const StatsSettings& s);

// --- day values of a month slot (day 0..30, channel 0..27; others read as missing) -----------------
double CalcDaySum(const MonthSlot& month, int day, int channel, const StatsSettings& s);
double CalcDaySunshineHours(const MonthSlot& month, int day, int channel, const StatsSettings& s);
double CalcDayMean(const MonthSlot& month, int day, int channel, const StatsSettings& s);
// On the snow-depth channel a depth below 1.9999 counts as missing.
double CalcDayMax(const MonthSlot& month, int day, int channel, const StatsSettings& s);
double CalcDayMin(const MonthSlot& month, int day, int channel, const StatsSettings& s);
// The day's largest depth, each rounded to an integer; below 1.9999 counts as missing.
double CalcDaySnowDepth(const MonthSlot& month, int day, int channel, const StatsSettings& s);
// The day's top wind speed of channel speedChannel (its unrounded value; of equal tops the
// later hour's) and, in direction, the code of that hour: 17 when the speed is calm, else the
// code of the degrees in channel speedChannel - 1 (-32767 when missing or no speed at all).
double CalcDayMaxWithDirection(const MonthSlot& month, int day, int speedChannel, int& direction,
                               const StatsSettings& s);
// The prevailing code 1..17 of the day's hourly directions in directionChannel, an hour whose
// speed in directionChannel + 1 is calm or missing counting as calm; -32767 with no direction.
int CalcDayPrevailingDirection(const MonthSlot& month, int day, int directionChannel, const StatsSettings& s);

// --- prevailing directions -----------------------------------------------------------------------
// counts[k] is the number of code k + 1.
using DirectionCounts = std::array<std::int16_t, 16>;
// The most frequent code; of two tied bins (the first and the last when more tie) the one with
// the larger neighbour sum, the later one when equal; 17 when nothing was counted.
int PickModeDirection(const DirectionCounts& counts);
// The prevailing code of n day codes: negative codes are skipped, 17 is counted but not binned;
// -32767 when none was counted.
int CalcPeriodPrevailingDirection(const std::int16_t* codes, int n);

}  // namespace store
