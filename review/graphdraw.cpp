// The drawing of the time and KP graphs: per slot the title, the distance or time axis with its
// ticks, labels and landmarks, the value axis (logarithmic for visibility), the plot's frame,
// and the element's line, wind arrows or visibility bars. Axis positions are worked out in
// 64 bits: a day of seconds times 3800 units does not fit in 32.
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "platform/cp932.h"
#include "review/datalist.h"
#include "review/graphs.h"
#include "review/kprows.h"
#include "review/plotdecimate.h"
#include "settings/sitefile.h"
#include "store/kpmarkers.h"
#include "store/recordtable.h"

namespace review {
namespace {

using common::GfxDrawDottedLine;
using common::GfxDrawLine;
using std::int64_t;

constexpr int kX0 = kPlotLeft;
constexpr int kTitleFontHeight = 50;
constexpr int kAxisFontHeight = 40;
const char* const kGraphFace = "ＭＳ Ｐゴシック";

void Text(int x, int y, const std::string& utf8) { common::GfxDrawText(x, y, utf8, 0, 7, common::kFontText); }
// Counts bytes, which are characters only in ASCII text such as the digit labels. The callers
// reckon 20 units a character: 10 to centre a label, 20 to set it flush right.
int Chars(const std::string& ascii) { return static_cast<int>(ascii.size()); }
std::string Number(long long v) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", v);
    return text;
}
// Cuts toward zero; callers that add 0.5 to a value not below zero get it rounded to the nearest
// unit.
int Trunc(double v) { return static_cast<int>(v); }

enum class Axis { Time, Kp };

bool ChannelExists(int channel) { return channel >= 0 && channel < settings::kChannels; }

// --- axes -----------------------------------------------------------------------------------

void DrawKpAxis(int y0) {
    const GraphWindow& w = Graph();
    const int64_t base = static_cast<int64_t>(w.kpStart) + w.kpOffset;
    // The span is a divisor all through the axis, so it is kept at 1 or more.
    const int64_t span = std::max<int64_t>(w.kpSpan, 1);
    int64_t step = 0;
    for (int64_t s : {1, 2, 5})
        if (s * kPlotWidth / span > 80) {
            // The smallest step whose labels stand more than 80 units apart wins. For 60 km, 1 km
            // gives 3800 / 60 = 63 and 2 km gives 126, so the labels come every 2 km.
            step = s;
            break;
        }
    // Wider than 234 km: no step fits, and the axis is left out whole.
    if (step == 0) return;
    // These three are in hundredths of a kilometre, so 10 is a tick every 100 m and 50 one every
    // 500 m. A wider label step gets coarser ticks and no fine ones.
    int64_t minor = 10, middle = 50, fine = 0;
    if (step == 2) {
        minor = 20;
        middle = 100;
    } else if (step == 5) {
        minor = 50;
        middle = 100;
    } else {
        // Fine ticks need more than 10 units between them: for 5 km, 1 gives 3800 / 500 = 7 and 2
        // gives 15, so they stand every 20 m. If none fits, fine stays 0, which also thins the
        // dotted lines below.
        for (int64_t f : {1, 2, 5})
            if (f * kPlotWidth / (span * 100) > 10) {
                fine = f;
                break;
            }
    }
    const int64_t hundredths = span * 100;
    auto xAt = [&](int64_t v) { return static_cast<int>(kX0 + v * kPlotWidth / hundredths); };
    if (fine > 0)
        for (int64_t v = fine; v < hundredths; v += fine) GfxDrawLine(xAt(v), y0 + 600, xAt(v), y0 + 610, 0);
    for (int64_t v = minor; v < hundredths; v += minor) {
        const int x = xAt(v);
        // With a label step of 1 km, a fine step of 1 or 2 gives a dotted line at each 100 m mark,
        // a fine step of 5 only at the 500 m marks, and 0 at neither.
        bool grid;
        if (v % middle == 0) {
            GfxDrawLine(x, y0 + 600, x, y0 + 626, 0);
            grid = step == 1 && fine > 0;
        } else {
            GfxDrawLine(x, y0 + 600, x, y0 + 613, 0);
            grid = fine == 1 || fine == 2;
        }
        if (grid) GfxDrawDottedLine(x, y0, x, y0 + 600, 0);
    }
    for (int64_t v = 0; v <= span; v += step) {
        const int x = static_cast<int>(kX0 + v * kPlotWidth / span);
        GfxDrawLine(x, y0 + 600, x, y0 + 640, 0);
        GfxDrawDottedLine(x, y0, x, y0 + 600, 0);
        const std::string label = Number(base + v);
        Text(x - 10 * Chars(label), y0 + 640, label);
    }
    Text(kX0 + 3840, y0 + 600, "【Km】");

    // The landmarks of the data file last opened, in their file's order; the first one past
    // the window's end ends the scan (a descending route lists them descending).
    const store::KpLandmarks& marks = store::CurrentKpLandmarks();
    for (int i = 0; i < marks.count && i < store::kMaxLandmarks; ++i) {
        const store::KpLandmark& m = marks.marks[static_cast<std::size_t>(i)];
        if (m.name.empty()) continue;
        const double d = m.kp - static_cast<double>(base);
        if (d < 0) continue;
        // A landmark exactly at the window's end is still drawn, while PlaceRows leaves out a row
        // at that place.
        if (d > static_cast<double>(span)) break;
        const int x = kX0 + Trunc(kPlotWidth * d / static_cast<double>(span) + 0.5);
        // The leader slants down past the kilometre labels, so that the name stands below them and
        // to the right of its place on the axis.
        GfxDrawLine(x, y0 + 600, x + 20, y0 + 700, 0);
        GfxDrawLine(x + 20, y0 + 700, x + 40, y0 + 700, 0);
        Text(x + 40, y0 + 680, platform::Cp932ToUtf8(m.name));
    }
}

// Ticks are picked by the clock time t, not by the distance from the window's start. The offset of
// a slot that continues the one before is part of base, so t can run past midnight.
void DrawTimeAxis(int y0) {
    const GraphWindow& w = Graph();
    const int64_t base = static_cast<int64_t>(w.timeStart) + w.timeOffset;
    const int64_t span = std::max<int64_t>(w.timeSpan, 1);
    struct Step {
        int64_t minutes, middle, fine;
    };
    // The label step is in minutes, the middle and fine ticks in seconds: {10, 300, 60} labels
    // every 10 minutes with ticks at 5 minutes and at 1 minute. The rows must stay in rising
    // order, because the first that fits is taken.
    static constexpr Step kSteps[] = {{1, 10, 5},     {2, 60, 10},    {5, 60, 30},    {10, 300, 60},
                                      {20, 600, 300}, {30, 600, 300}, {60, 1800, 600}};
    const Step* step = nullptr;
    for (const Step& s : kSteps)
        if (s.minutes * 60 * kPlotWidth / span > 120) {
            step = &s;
            break;
        }
    if (!step) return;
    const int64_t label = step->minutes * 60;
    // True while ten seconds take more than 120 units, that is for windows up to 314 s; the walk
    // then goes second by second and the last branch below draws the extra ticks.
    const bool oneSecond = 38000 / span > 120;
    const int64_t walk = oneSecond ? 1 : step->fine;
    bool labelled = false;
    int lastLabelX = 0;
    for (int64_t v = 0; v <= span; v += walk) {
        const int x = static_cast<int>(kX0 + v * kPlotWidth / span);
        const int64_t t = base + v;
        bool grid = false;
        if (t % label == 0) {
            GfxDrawLine(x, y0 + 600, x, y0 + 640, 0);
            // A label 80 units or less after the last one is left out with its dotted line; its
            // tick is still drawn.
            if (!labelled || x > lastLabelX + 80) {
                // Past midnight the label starts again from 00:00: t = 90000 reads 01:00.
                const std::string text = FormatHourMinute(static_cast<int>(t % 86400));
                Text(x - 10 * Chars(text), y0 + 640, text);
                grid = true;
                labelled = true;
                lastLabelX = x;
            }
        } else if (t % step->middle == 0) {
            GfxDrawLine(x, y0 + 600, x, y0 + 626, 0);
            grid = step->middle * kPlotWidth / span > 120;
        } else if (t % step->fine == 0) {
            GfxDrawLine(x, y0 + 600, x, y0 + 613, 0);
            grid = step->fine * kPlotWidth / span > 120;
        } else {
            GfxDrawLine(x, y0 + 600, x, y0 + 610, 0);
            // Single seconds get dotted lines only in windows up to 31 s, where 3800 / 31 = 122.
            grid = oneSecond && kPlotWidth / span > 120;
        }
        if (grid) GfxDrawDottedLine(x, y0, x, y0 + 600, 0);
    }
}

std::string UnitLabel(const settings::ChannelRecord& ch) {
    std::string unit = ch.unit;
    common::RemoveBlanks(unit);
    // A channel without a unit gets blanks instead of an empty pair of brackets.
    if (unit.empty()) return "     ";
    return "【" + platform::Cp932ToUtf8(unit) + "】";
}

// Two decades of 300 units each, 10 at the bottom and 1000 at the top. The scale is fixed and must
// agree with the formula in PlotVisibilityBars; the channel's own maximum and minimum play no part
// in it.
void DrawLogAxis(int y0, const std::string& unit) {
    GfxDrawLine(kX0 - 40, y0 + 600, kX0, y0 + 600, 0);
    Text(kX0 - 80, y0 + 580, "10");
    for (int m = 2; m <= 9; ++m) {
        // For m = 2, 300 * log10(2) is 90.3, so the tick for 20 stands 90 units above the bottom;
        // the second loop puts 200 the same 90 above the middle.
        const int y = y0 + 600 - Trunc(300 * std::log10(m) + 0.5);
        GfxDrawLine(kX0 - 20, y, kX0, y, 0);
    }
    GfxDrawLine(kX0 - 40, y0 + 300, kX0, y0 + 300, 0);
    GfxDrawDottedLine(kX0, y0 + 300, kX0 + kPlotWidth, y0 + 300, 0);
    Text(kX0 - 100, y0 + 280, "100");
    for (int m = 2; m <= 9; ++m) {
        const int y = y0 + 300 - Trunc(300 * std::log10(m) + 0.5);
        GfxDrawLine(kX0 - 20, y, kX0, y, 0);
    }
    GfxDrawLine(kX0 - 40, y0, kX0, y0, 0);
    Text(kX0 - 120, y0 - 20, "1000");
    Text(kX0 - 40, y0 - 60, unit);
}

void DrawValueAxis(const settings::ChannelRecord& ch, bool visibility, int y0) {
    GraphWindow& w = Graph();
    // PlotLine scales its values by graphMin and graphRange, so this function has to run for a
    // slot before its channels are plotted.
    w.graphMin = ch.scaleMin;
    w.graphRange = static_cast<double>(ch.scaleMax) - ch.scaleMin;
    const std::string unit = UnitLabel(ch);
    if (visibility) {
        DrawLogAxis(y0, unit);
        return;
    }
    const int64_t range = static_cast<int64_t>(ch.scaleMax) - ch.scaleMin;
    if (range <= 0) return;
    static constexpr int64_t kSteps[] = {1,   2,    5,    10,   20,   50,    100,  200,
                                         500, 1000, 2000, 5000, 10000, 20000, 50000};
    int k = -1;
    for (int i = 0; i < static_cast<int>(std::size(kSteps)); ++i)
        if (kSteps[i] * kPlotHeight / range > 80) {
            k = i;
            break;
        }
    if (k < 0) return;
    const int64_t step = kSteps[k];
    int64_t minor, middle, fine = 0;
    if (k == 0) {
        minor = 10;
        middle = 50;
        for (int64_t f : {1, 2, 5})
            if (f * kPlotHeight / (range * 100) > 10) {
                fine = f;
                break;
            }
    } else {
        minor = step * 10;
        // Minor ticks divide the step by ten, in hundredths of a unit. Steps of 5, 50, 500 and so
        // on (k % 3 == 2) take every second one as a middle tick, the others every fifth: step 50
        // has ticks at 5 and 10, step 20 at 2 and 10.
        middle = k % 3 == 2 ? 2 * minor : 5 * minor;
    }
    const int64_t hundredths = range * 100;
    // y grows downward, so larger values are taken off the plot's bottom edge.
    auto yAt = [&](int64_t v) { return static_cast<int>(y0 + kPlotHeight - v * kPlotHeight / hundredths); };
    if (fine > 0)
        for (int64_t v = fine; v < hundredths; v += fine) GfxDrawLine(kX0 - 5, yAt(v), kX0, yAt(v), 0);
    for (int64_t v = minor; v < hundredths; v += minor) {
        const int y = yAt(v);
        bool grid;
        if (v % middle == 0) {
            GfxDrawLine(kX0 - 20, y, kX0, y, 0);
            grid = step == 1 && fine > 0;
        } else {
            GfxDrawLine(kX0 - 10, y, kX0, y, 0);
            grid = fine == 1 || fine == 2;
        }
        if (grid) GfxDrawDottedLine(kX0, y, kX0 + kPlotWidth, y, 0);
    }
    // Labels count from the graph minimum, not from multiples of the step.
    for (int64_t v = 0; v <= range; v += step) {
        const int y = static_cast<int>(y0 + kPlotHeight - v * kPlotHeight / range);
        GfxDrawLine(kX0 - 40, y, kX0, y, 0);
        GfxDrawDottedLine(kX0, y, kX0 + kPlotWidth, y, 0);
        const std::string label = Number(static_cast<long long>(ch.scaleMin) + v);
        // Set flush right against the tick, so that longer numbers grow to the left and stay clear
        // of the plot.
        Text(kX0 - 40 - 20 * Chars(label), y - 20, label);
    }
    Text(kX0 - 40, y0 - 60, unit);
}

// --- the points of a slot ---------------------------------------------------------------------

// Where the rows in the window of a slot go: their indexes and x in logical units, with and
// without the tenths of the records that share a time stamp. Worked out once a slot, for both
// channels of a pair. Time: records placed by their date and time from the first record's
// midnight, the walk ending at the window's end. KP: every row, placed by its KP channel; rows
// outside the window are passed over.
struct Placement {
    Axis axis = Axis::Time;
    std::vector<int> row;
    std::vector<int> x;       // with the tenths (lines, bars)
    std::vector<int> xPlain;  // without (wind arrows)
};

// trunc(num / den + 0.5) for num >= 0, den > 0, exactly.
int64_t RoundedQuotient(int64_t num, int64_t den) { return (2 * num + den) / (2 * den); }

// Fills row, x and xPlain in step, one entry each for every row placed; WalkPoints relies on their
// equal length.
Placement PlaceRows(Axis axis) {
    const GraphWindow& w = Graph();
    Placement p;
    p.axis = axis;
    if (axis == Axis::Time) {
        const store::RecordTable& table = store::CurrentRecordTable();
        if (table.count() == 0) return p;
        const int64_t base = static_cast<int64_t>(w.timeStart) + w.timeOffset;
        const int64_t span = std::max<int64_t>(w.timeSpan, 1);
        const common::DateTimeRecord& first = table.records.front().time;
        const long day0 = DayNumber(first.year, first.month, first.day);
        // The day number is worked out again only when the date changes. The month 0 set here
        // matches no real date, so the first record always sets dayBase.
        common::DateTimeRecord dateOf{};
        int64_t dayBase = 0;
        // Records that share a time stamp are spread by tenths; a minute's records, which all
        // have second 0, are not records of one second.
        int64_t previousStamp = -1;
        int n = 0;
        for (int i = 0; i < table.count(); ++i) {
            const common::DateTimeRecord& t = table.records[static_cast<std::size_t>(i)].time;
            if (t.year != dateOf.year || t.month != dateOf.month || t.day != dateOf.day) {
                dateOf = t;
                dayBase = static_cast<int64_t>(DayNumber(t.year, t.month, t.day) - day0) * 86400;
            }
            const int64_t stamp = dayBase + TimeToSeconds(t.hour, t.minute, t.second);
            const int64_t d = stamp - base;
            if (d < 0) continue;
            // Ending here relies on the records being in time order. The end is exclusive: a
            // record exactly on it belongs to the next slot when that one continues the window.
            if (d >= span) break;
            // The third record of one second has n = 2: at d = 5 in a 10 s window it goes to (50 +
            // 2) * 3800 / 100 = 1976 units from the left, while without the tenths it goes to
            // 1900.
            n = stamp == previousStamp ? n + 1 : 0;
            previousStamp = stamp;
            p.row.push_back(i);
            p.x.push_back(kX0 + static_cast<int>(RoundedQuotient((10 * d + n) * kPlotWidth, 10 * span)));
            p.xPlain.push_back(kX0 + static_cast<int>(RoundedQuotient(d * kPlotWidth, span)));
        }
        return p;
    }
    const int kp = settings::CurrentSite()->roles.kp;
    const double base = static_cast<double>(w.kpStart) + w.kpOffset;
    const double span = std::max(w.kpSpan, 1);
    // All rows are tested, with no early end, since the kilometres may run up or down.
    for (int i = 0; i < w.rowCount; ++i) {
        const double d = GetGraphValue(i, kp) - base;
        if (d < 0 || d >= span) continue;
        p.row.push_back(i);
        p.x.push_back(kX0 + Trunc(kPlotWidth * d / span + 0.5));
    }
    // KP rows have no tenths, but WalkPoints may ask for either column, so both are filled.
    p.xPlain = p.x;
    return p;
}

// visit(x, value) for each placed row of one channel.
template <typename Visit>
void WalkPoints(const Placement& p, int channel, bool spread, Visit visit) {
    const std::vector<int>& xs = spread ? p.x : p.xPlain;
    // Time placements index the record table, so it is read directly; GetGraphValue would read the
    // KP file's rows whenever kpFileSource is not 0.
    if (p.axis == Axis::Time) {
        const store::RecordTable& table = store::CurrentRecordTable();
        const std::size_t c = static_cast<std::size_t>(channel);
        for (std::size_t k = 0; k < p.row.size(); ++k)
            visit(xs[k], table.records[static_cast<std::size_t>(p.row[k])].values[c]);
        return;
    }
    for (std::size_t k = 0; k < p.row.size(); ++k) visit(xs[k], GetGraphValue(p.row[k], channel));
}

// The device columns of the pass's mapping (the painter draws with the same transform).
void PlotLine(const Placement& p, int channel, int y0, int colour) {
    const GraphWindow& w = Graph();
    const double min = w.graphMin, range = w.graphRange;
    // A range of 0 would be divided by below.
    if (range <= 0) return;
    const DeviceColumns columns = PassColumns();
    CurveDecimator curve(
        columns, [colour](int x1, int y1, int x2, int y2) { GfxDrawLine(x1, y1, x2, y2, colour); }, PlotDecimation());
    WalkPoints(p, channel, true, [&](int x, double v) {
        // A missing value breaks the curve, so its neighbours are not joined across the gap. The
        // test must come before the clamp, which would turn it into a point on the frame.
        if (v == common::kMissingValue) {
            curve.Break();
            return;
        }
        // Values beyond the scale run along the frame's edge. On a scale from -20 to 80, 30
        // becomes 50 of 100 and lands halfway up the plot.
        v = std::clamp(v - min, 0.0, range);
        curve.Point(x, y0 + kPlotHeight - Trunc(kPlotHeight * v / range + 0.5));
    });
}

void PlotWindArrows(const Placement& p, int channel, int y0, int colour) {
    const WindArrowTable& a = WindArrows();
    int last = kX0;
    WalkPoints(p, channel, false, [&](int x, double v) {
        // Time only moves to the right, but kilometres can run down and move x to the left, so
        // there the distance counts in both directions.
        const int gap = p.axis == Axis::Time ? x - last : std::abs(x - last);
        if (gap < 20) return;
        const int code = common::DegreesToDirectionCode(v);
        if (code == common::kMissingCode) return;
        // A code of 16 folds back to entry 0 of the 16-entry table.
        const std::size_t k = static_cast<std::size_t>(code % 16);
        const int ay = y0 + 120;
        // Shaft and barbs all start from (x, ay), so that point is the arrow's head and the shaft
        // runs back from it. The height is the same for every arrow and says nothing about the
        // value.
        GfxDrawLine(x, ay, x + a.shaftX[k], ay + a.shaftY[k], colour);
        GfxDrawLine(x, ay, x + a.barbLeftX[k], ay + a.barbLeftY[k], colour);
        GfxDrawLine(x, ay, x + a.barbRightX[k], ay + a.barbRightY[k], colour);
        // Moved only after an arrow is drawn, so a row without a direction takes no room from the
        // next.
        last = x;
    });
}

void PlotVisibilityBars(const Placement& p, int channel, int y0, int colour) {
    const DeviceColumns columns = PassColumns();
    BarDecimator bars(
        columns, [y0, colour](int x, int y) { GfxDrawLine(x, y0, x, y, colour); }, PlotDecimation());
    WalkPoints(p, channel, true, [&](int x, double v) {
        // Tested before the clamp, which would otherwise turn a missing value into a visibility in
        // range and draw a bar for it.
        if (v == common::kMissingValue) return;
        v = std::clamp(v, 10.0, 1000.0);
        // Bars hang from the top edge, so poor visibility gives a long one: 100 has log10 2 and
        // reaches (2 - 1) / 2 of the height, 10 reaches the bottom and 1000 has no length.
        bars.Add(x, y0 + kPlotHeight - Trunc(kPlotHeight * (std::log10(v) - 1) / 2 + 0.5));
    });
}

// The form follows the channel's role, not the slot's kind, so wind direction is drawn as arrows
// in a slot of its own as well as in the pair.
void PlotChannel(const Placement& p, int channel, int y0, int colour, const settings::ElementRoles& roles) {
    if (!ChannelExists(channel)) return;
    if (channel == roles.windDirection)
        PlotWindArrows(p, channel, y0, colour);
    else if (channel == roles.visibility)
        PlotVisibilityBars(p, channel, y0, colour);
    else
        PlotLine(p, channel, y0, colour);
}

std::string ChannelName(const settings::ChannelRecord& ch) {
    std::string name = ch.name;
    common::TrimTrailingBlanks(name);
    return platform::Cp932ToUtf8(name);
}

// A channel that exists in the site and is in use.
bool InUse(const settings::SiteRecord& rec, int channel) {
    // The range test comes first because it guards the index.
    return ChannelExists(channel) && rec.channels[static_cast<std::size_t>(channel)].convKind != 3;
}

void DrawGraphs(Axis axis) {
    const auto site = settings::CurrentSite();
    const settings::SiteRecord& rec = site->record;
    const settings::ElementRoles& roles = site->roles;
    GraphWindow& w = Graph();
    const int screen = std::clamp<int>(List().page, 0, kGraphScreens - 1);
    const auto& row = rec.settings.graphScreens.screen[static_cast<std::size_t>(screen)];
    int previous = -1;
    for (int g = 0; g < 3; ++g) {
        const int e = row[static_cast<std::size_t>(g)];
        int& slot = w.slotChannel[static_cast<std::size_t>(g)];
        slot = e;
        if (e == -1) continue;
        int first = -1, second = -1;
        if (e >= 0 && e < settings::kChannels) {
            // An unused channel is not drawn, but its number stays in slotChannel, so the settings
            // dialog still shows and stores its scale.
            if (!InUse(rec, e)) continue;
            first = e;
        } else if (e == 28 || e == 29) {
            // 28 pairs the air and road temperatures, 29 wind speed and direction; the first
            // channel gives the pair its axis.
            first = e == 28 ? roles.airTemperature : roles.windSpeed;
            second = e == 28 ? roles.roadTemperature : roles.windDirection;
            // Without its first channel a pair has no title, scale or axis: the slot stays blank.
            if (!ChannelExists(first)) {
                slot = -1;
                continue;
            }
            slot = first;
            if (!InUse(rec, first)) continue;
            // The pair is still drawn without its second channel, with the first one's curve and
            // title alone.
            if (!InUse(rec, second)) second = -1;
        } else {
            slot = -1;
            continue;
        }
        const int y0 = PlotTop(g);
        // The same element again continues the window: with a span of 6 hours, three equal slots
        // start at 0, 6 and 12 hours. Slots skipped above leave previous alone, so a blank slot
        // between two equal ones does not stop this.
        if (e == previous) {
            if (axis == Axis::Kp)
                w.kpOffset += w.kpSpan;
            else
                w.timeOffset += w.timeSpan;
        } else if (axis == Axis::Kp) {
            w.kpOffset = 0;
        } else {
            w.timeOffset = 0;
        }
        previous = e;
        slot = first;

        const settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(first)];
        common::GfxSetFont(kTitleFontHeight, 0, 0, 0, 0, kGraphFace);
        std::string title = ChannelName(ch);
        if (second >= 0) title += "・" + ChannelName(rec.channels[static_cast<std::size_t>(second)]);
        Text(350, y0 - 75, title);
        common::GfxSetFont(kAxisFontHeight, 0, 0, 0, 0, kGraphFace);

        // A maximum not above the minimum gives no scale: the frame and the title only.
        if (ch.scaleMax <= ch.scaleMin) {
            w.graphMin = ch.scaleMin;
            // DrawValueAxis is not reached here, so the scale is set by hand; otherwise the values
            // of the slot before would remain.
            w.graphRange = 0;
            common::GfxDrawBox(kX0, y0, kX0 + kPlotWidth, y0 + kPlotHeight, 0);
            continue;
        }
        if (axis == Axis::Kp)
            DrawKpAxis(y0);
        else
            DrawTimeAxis(y0);
        DrawValueAxis(ch, first == roles.visibility, y0);
        common::GfxDrawBox(kX0, y0, kX0 + kPlotWidth, y0 + kPlotHeight, 0);
        const Placement placed = PlaceRows(axis);
        // One placement serves both channels, and both are drawn on the first one's scale: the
        // road temperature is read against the air temperature's axis.
        PlotChannel(placed, first, y0, 2, roles);
        if (second >= 0) PlotChannel(placed, second, y0, 1, roles);
    }
}

// Draws the line at index firstLine and the one after it, converted from CP932 as the text output
// takes UTF-8.
void DrawHeaderPair(int firstLine, int y1, int y2) {
    common::GfxSetFont(60, 0, 0, 0, 0, "ＭＳ ゴシック");
    const GraphHeaderLines& h = HeaderLines();
    Text(200, y1, platform::Cp932ToUtf8(h.line[static_cast<std::size_t>(firstLine)]));
    Text(200, y2, platform::Cp932ToUtf8(h.line[static_cast<std::size_t>(firstLine + 1)]));
}

}  // namespace

void DrawTimeGraphs() { DrawGraphs(Axis::Time); }
void DrawKpGraphs() { DrawGraphs(Axis::Kp); }
void DrawPrintHeaderLines() { DrawHeaderPair(0, -140, -80); }
void DrawPrintFooterLines() { DrawHeaderPair(2, 2420, 2480); }

}  // namespace review
