/*
 * Reduces the hourly values of a month slot to day values and finds prevailing wind directions.
 * Sums, means and extremes pass each hour through MaskedHour and then a rounding step before it is
 * combined, so results are built from rounded hours. The two wind functions use raw speeds
 * instead, and both prevailing-direction functions tally 16 directions and leave the choice to
 * PickModeDirection. Settings arrive in a StatsSettings argument, and nothing is kept between
 * calls.
 */
#include "store/statistics.h"

#include <algorithm>
#include <cmath>

#include "common/formatting.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/conversions.h"
#include "store/monthtable.h"

namespace store {
namespace {

// A limit of 0.2 must also take in a stored float 0.2, which reads back as about 0.200000003.
constexpr double kCalmSlack = 0.000001;
// A snow depth below this is no snow cover.
constexpr double kSmallestDepth = 1.9999;

bool IsMissing(double v) { return v == kMissing; }

// A missing speed lies far below an ordinary limit and so counts as calm; test for missing first
// where that matters.
bool IsCalm(double speed, const StatsSettings& s) { return speed <= s.calmLimit + kCalmSlack; }

// The pointer is valid only while s keeps its site; null stands for no site or a channel outside
// the table.
const settings::ChannelRecord* Channel(const StatsSettings& s, int channel) {
    if (!s.site || channel < 0 || channel >= kChannels) return nullptr;
    return &s.site->record.channels[static_cast<std::size_t>(channel)];
}

// The hourly value with an unused channel (or one outside the table) missing.
double MaskedHour(const MonthSlot& month, int day, int hour, int channel, const StatsSettings& s) {
    const settings::ChannelRecord* ch = Channel(s, channel);
    if (!ch) return kMissing;
    return MaskUnusedChannel(*ch, month.Value(day, hour, channel));
}

// Largest (or smallest) of the day's values after step; ties go to the later hour, which only
// matters to the callers that note something of the hour.
template <typename Step>
double DayExtreme(const MonthSlot& month, int day, int channel, const StatsSettings& s, bool largest, Step step) {
    double best = kMissing;
    // A flag is needed because the missing code is lower than real values and would win every
    // search for the smallest.
    bool found = false;
    for (int h = 0; h < kMonthHours; ++h) {
        const double v = step(MaskedHour(month, day, h, channel, s));
        // Tested after step, so a step can also shut out a value by returning kMissing.
        if (IsMissing(v)) continue;
        if (!found || (largest ? v >= best : v <= best)) best = v;
        found = true;
    }
    return best;
}

template <typename Step>
double DaySum(const MonthSlot& month, int day, int channel, const StatsSettings& s, Step step, int* count) {
    double sum = 0;
    int n = 0;
    for (int h = 0; h < kMonthHours; ++h) {
        const double v = step(MaskedHour(month, day, h, channel, s));
        if (IsMissing(v)) continue;
        sum += v;
        ++n;
    }
    // The count is given even when it is 0, so the caller can tell an empty day before dividing.
    if (count) *count = n;
    return n == 0 ? kMissing : sum;
}

// v scaled, 0.5 added (away from zero when signed), truncated and scaled back, in double.
double RoundScaled(double value, double scale, bool signedHalf) {
    // Leaving the bias aside, 12.34 at scale 10 gives 123.4 + 0.5, cut to 123, so 12.3. At scale
    // 1, -2.6 becomes -3 with the signed half and -2 without.
    if (IsMissing(value)) return value;
    const double v = common::AddRoundingBias(value) * scale;
    const double half = signedHalf && v < 0 ? -0.5 : 0.5;
    return std::trunc(v + half) / scale;
}

int Neighbours(const DirectionCounts& c, int k) {
    // The directions form a ring: index 0 has neighbours 15 and 1. Adding 15 instead of
    // subtracting 1 keeps the remainder from going negative.
    return c[static_cast<std::size_t>((k + 15) % 16)] + c[static_cast<std::size_t>((k + 1) % 16)];
}

}  // namespace

StatsSettings StatsSettings::Current() {
    StatsSettings s;
    // The shared pointer keeps the site alive as long as these settings or a copy of them exist.
    s.site = settings::CurrentSite();
    s.calmLimit = settings::GetSystemSettings().calmLimit;
    s.solarFactor = settings::SolarFactor();
    return s;
}

// --- rounding ------------------------------------------------------------------------------------

double RoundToDecimals(double value, int decimals) {
    static constexpr double kScale[6] = {1, 10, 100, 1000, 10000, 100000};
    // The clamp keeps the table index valid: 7 decimals are treated as 5, and -1 as 0.
    return RoundScaled(value, kScale[std::clamp(decimals, 0, 5)], true);
}

double RoundToInteger(double value) { return RoundToDecimals(value, 0); }
double RoundTo1Decimal(double value) { return RoundToDecimals(value, 1); }
double RoundTo2Decimals(double value) { return RoundToDecimals(value, 2); }
double RoundTo3Decimals(double value) { return RoundToDecimals(value, 3); }
double RoundTo4Decimals(double value) { return RoundToDecimals(value, 4); }
double RoundTo5Decimals(double value) { return RoundToDecimals(value, 5); }

double RoundHumidityValue(double value) { return RoundScaled(value, 1, false); }

double MinutesToHours(double value) {
    if (IsMissing(value)) return value;
    // Dividing by 6 gives tenths of an hour: 40 minutes are 6.67, plus 0.5 cut to 7, so 0.7 hours.
    return std::trunc(common::AddRoundingBias(value) / 6 + 0.5) / 10;
}

double ScaleSolarRadiation(double value, double solarFactor) {
    if (IsMissing(value)) return value;
    return std::trunc(common::AddRoundingBias(value) * solarFactor * 100 + 0.5) / 100;
}

// Do not apply this twice to one value: sunshine would be divided from minutes to hours again, and
// radiation multiplied by the factor again.
double RoundForElement(double value, int channel, const StatsSettings& s) {
    if (IsMissing(value)) return value;
    if (channel == kHumidityChannel) value = RoundHumidityValue(value);
    else if (channel == kSunshineChannel) value = MinutesToHours(value);
    else if (channel == kSolarChannel) value = ScaleSolarRadiation(value, s.solarFactor);
    const settings::ChannelRecord* ch = Channel(s, channel);
    // Without a channel record the format is 0, which leads to rounding to an integer below.
    const int format = ch ? ch->format : 0;
    // Formats 1..6 are 0..5 decimals; off, direction and clock round to an integer.
    const bool decimals = format >= common::kFormatDecimals0 && format <= common::kFormatDecimals0 + 5;
    return RoundToDecimals(value, decimals ? format - common::kFormatDecimals0 : 0);
}

// --- day values ----------------------------------------------------------------------------------

double CalcDaySum(const MonthSlot& month, int day, int channel, const StatsSettings& s) {
    // Each hour is rounded before it is added: three hours of 0.14 shown with one decimal give
    // 0.3, not 0.42.
    return DaySum(month, day, channel, s, [&](double v) { return RoundForElement(v, channel, s); }, nullptr);
}

double CalcDaySunshineHours(const MonthSlot& month, int day, int channel, const StatsSettings& s) {
    // Minutes are converted whatever the channel number, and the channel's format plays no part.
    return DaySum(month, day, channel, s, MinutesToHours, nullptr);
}

double CalcDayMean(const MonthSlot& month, int day, int channel, const StatsSettings& s) {
    int n = 0;
    const double sum = DaySum(month, day, channel, s, [&](double v) { return RoundForElement(v, channel, s); }, &n);
    // Divides by the hours that had a value, not by 24, and returns the quotient unrounded.
    return n == 0 ? kMissing : sum / n;
}

double CalcDayMax(const MonthSlot& month, int day, int channel, const StatsSettings& s) {
    return DayExtreme(month, day, channel, s, true, [&](double v) {
        const double r = RoundForElement(v, channel, s);
        // The limit is applied after rounding, so a day with nothing but thinner snow has no
        // maximum at all. CalcDayMin has no such limit.
        return channel == kSnowDepthChannel && !IsMissing(r) && r < kSmallestDepth ? kMissing : r;
    });
}

double CalcDayMin(const MonthSlot& month, int day, int channel, const StatsSettings& s) {
    return DayExtreme(month, day, channel, s, false, [&](double v) { return RoundForElement(v, channel, s); });
}

double CalcDaySnowDepth(const MonthSlot& month, int day, int channel, const StatsSettings& s) {
    return DayExtreme(month, day, channel, s, true, [](double v) {
        // Always rounds to whole units, whatever the format: 1.6 becomes 2 and counts, 1.4 becomes
        // 1 and is dropped.
        const double r = RoundToInteger(v);
        return !IsMissing(r) && r < kSmallestDepth ? kMissing : r;
    });
}

double CalcDayMaxWithDirection(const MonthSlot& month, int day, int speedChannel, int& direction,
                               const StatsSettings& s) {
    double top = kMissing;
    bool found = false;
    // The calm note is kept apart from the degrees: a direction of 17 degrees is NNE, not calm.
    bool calm = false;
    double degrees = kMissing;
    for (int h = 0; h < kMonthHours; ++h) {
        const double v = MaskedHour(month, day, h, speedChannel, s);
        // Only a lower speed is passed over, so among equal maxima the latest hour supplies the
        // direction.
        if (IsMissing(v) || (found && v < top)) continue;
        top = v;
        found = true;
        // Note and degrees are set anew with each maximum, so that they belong to the same hour as
        // the speed.
        calm = IsCalm(v, s);
        // The direction is taken as it is (not masked); a channel before 0 reads as missing.
        degrees = calm ? kMissing : month.Value(day, h, speedChannel - 1);
    }
    if (!found) {
        direction = common::kMissingCode;
        return kMissing;
    }
    // Calm is tested first because its degrees were set to missing and would otherwise give the
    // missing code.
    direction = calm ? kCalmCode : IsMissing(degrees) ? common::kMissingCode : common::DegreesToDirectionCode(degrees);
    return top;
}

int CalcDayPrevailingDirection(const MonthSlot& month, int day, int directionChannel, const StatsSettings& s) {
    DirectionCounts counts{};
    int counted = 0;
    for (int h = 0; h < kMonthHours; ++h) {
        int code = common::DegreesToDirectionCode(MaskedHour(month, day, h, directionChannel, s));
        // An hour without a direction is left out before its speed is looked at, so it does not
        // count even when calm.
        if (code == common::kMissingCode) continue;
        // The speed is taken as it is; a missing one (or a channel past 27) counts as calm.
        if (IsCalm(month.Value(day, h, directionChannel + 1), s)) code = kCalmCode;
        // Calm hours count here but reach no tally: one north hour among 23 calm ones still gives
        // north, while calm hours alone give the calm code.
        ++counted;
        if (code >= 1 && code <= 16) ++counts[static_cast<std::size_t>(code - 1)];
    }
    return counted == 0 ? common::kMissingCode : PickModeDirection(counts);
}

// --- prevailing directions -----------------------------------------------------------------------

int PickModeDirection(const DirectionCounts& counts) {
    // first is the lowest index with the top count and other the highest one tied with it; tied
    // directions between them are not considered.
    int top = 0, first = -1, other = -1;
    for (int k = 0; k < 16; ++k) {
        const int c = counts[static_cast<std::size_t>(k)];
        if (c == 0) continue;
        if (c > top) {
            top = c;
            first = k;
            // A new top count ends an earlier tie.
            other = -1;
        } else if (c == top) {
            other = k;
        }
    }
    if (top == 0) return kCalmCode;
    if (other < 0) return first + 1;
    // With indexes 3 and 8 tied and neighbour sums 3 and 1, the result is code 4; equal sums give
    // the later one, code 9.
    return Neighbours(counts, first) > Neighbours(counts, other) ? first + 1 : other + 1;
}

int CalcPeriodPrevailingDirection(const std::int16_t* codes, int n) {
    DirectionCounts counts{};
    int counted = 0;
    // A null array is treated as an empty one and ends in the missing code.
    for (int i = 0; codes && i < n; ++i) {
        const int code = codes[i];
        // Negative codes are skipped as missing; other codes outside 1..16 count as present
        // without favouring a direction.
        if (code < 0) continue;
        ++counted;
        if (code >= 1 && code <= 16) ++counts[static_cast<std::size_t>(code - 1)];
    }
    return counted == 0 ? common::kMissingCode : PickModeDirection(counts);
}

}  // namespace store
