#include "review/trendgraph.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "common/conditionfile.h"
#include "common/datetime.h"
#include "common/devicecontext.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "platform/cp932.h"
#include "platform/sound.h"
#include "review/graphcursor.h"
#include "review/graphs.h"
#include "review/plotdecimate.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/conversions.h"
#include "store/recordtable.h"

namespace review {
namespace {

TrendGraphState g_trend;
GraphPeriod g_period;
GraphCalendar g_calendar;
std::array<std::int16_t, 28> g_dayConversions{};

bool IsChannel(int c) { return c >= 0 && c < settings::kChannels; }

const settings::ChannelRecord& Channel(const settings::SiteRecord& rec, int c) {
    return rec.channels[static_cast<std::size_t>(c)];
}

// The slot search of the zoom graph and the slot stepping of the daily graphs: away from
// lastSlot, bouncing at 0 and 27. At most a few rounds: a table without a valid slot ends with
// -1 instead of searching for ever.
template <typename Valid>
int SearchSlot(int slot, Valid valid) {
    TrendGraphState& t = g_trend;
    for (int guard = 0; guard < 4 * kGraphSlots; ++guard) {
        if (slot >= 0 && slot < kGraphSlots && valid(slot)) return slot;
        if (t.lastSlot > slot) {
            if (--slot < 0) {
                t.lastSlot = 0;
                slot = 1;
            }
        } else if (++slot >= 28) {
            t.lastSlot = 27;
            slot = 26;
        }
    }
    return -1;
}

struct SegmentStyle {
    bool direction = false;
    bool bars = false;
};

SegmentStyle StyleOf(const settings::SiteRecord& rec, int channel) {
    SegmentStyle s;
    if (!IsChannel(channel)) return s;
    const settings::ChannelRecord& ch = Channel(rec, channel);
    s.direction = ch.format == common::kFormatDirection;
    s.bars = !s.direction && (ch.dayConv == 2 || g_trend.graphModes[static_cast<std::size_t>(channel)] == 1);
    return s;
}

void DrawStyledSegment(const SegmentStyle& s, int x1, int y1, int x2, int y2, int step, int base, int height,
                       int colour) {
    if (s.direction) {
        if (step == 1) return;
        const int half = height / 2;
        const int mid = x1 + (x2 - x1) / 2;
        if (y1 - y2 > half) {
            common::GfxDrawLine(x1, y1, mid, base, colour);
            common::GfxDrawLine(mid, base - height, x2, y2, colour);
        } else if (y2 - y1 > half) {
            common::GfxDrawLine(x1, y1, mid, base - height, colour);
            common::GfxDrawLine(mid, base, x2, y2, colour);
        } else {
            common::GfxDrawLine(x1, y1, x2, y2, colour);
        }
        return;
    }
    if (s.bars) {
        common::GfxFillBox(x1, y2, x2, base, colour);
        return;
    }
    if (step == 1) return;
    if (x1 == x2 && y1 == y2)
        common::GfxSetPixel(x2, y2, colour);
    else
        common::GfxDrawLine(x1, y1, x2, y2, colour);
}

void Text(int x, int y, const std::string& text, int font = common::kFontTerminal) {
    common::GfxDrawText(x, y, text, 0, 15, font);
}

std::string Format(const char* format, int a, int b = 0, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

bool SameDay(const common::DateTimeRecord& a, const common::DateTimeRecord& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

void SetupGraphPeriod() {
    const store::RecordTable& table = store::CurrentRecordTable();
    if (table.count() == 0) return;
    const common::DateTimeRecord& first = table.records.front().time;
    g_calendar.curYear = first.year;
    g_calendar.curMonth = first.month;
    g_calendar.curMonthDays = static_cast<std::int16_t>(common::GetDaysInMonth(first));
    g_period.periodStartDay = static_cast<std::int16_t>(first.day - 1);
    g_period.periodDays = 1;
}

void DrawFrame() {
    common::GfxFillBox(1, 1, 638, 364, 15);
    common::GfxDrawBox(120, 12, 618, 282, 0);
}

void DrawTimeAxis() {
    const int start = g_period.periodStartHour, hours = std::max<int>(g_period.periodHours, 1);
    for (int h = start; h < start + hours; ++h) {
        const int x = (h - start) * kZoomWidth / hours;
        Text(kZoomLeft + x, 288, Format("%02d", h));
        if (h != start) common::GfxDrawDottedLine(kZoomLeft + x, 12, kZoomLeft + x, 282, 0);
    }
    Text(kZoomLeft, 301, Format("%02d/%02d/%02d", g_calendar.curYear, g_calendar.curMonth, g_period.periodStartDay + 1));
    if (hours <= 4) {
        for (int k = 1; k < hours * 6; ++k) {
            const int x = kZoomLeft + k * kZoomWidth / (hours * 6);
            if (k % 6 == 0)
                common::GfxDrawLine(x, 12, x, 282, 0);
            else
                common::GfxDrawDottedLine(x, 12, x, 282, 0);
        }
        if (hours == 1)
            for (int k = 1; k <= 5; ++k) Text(kZoomLeft + k * kZoomWidth / 6, 288, Format("%02d", 10 * k));
    }
    // The fill has taken the graph cursor's line with it (not on paper: the screen keeps it).
    const common::DeviceContext* dc = common::CurrentDeviceContext();
    if (!dc || !dc->printing) MarkGraphCursorErased();
}

void DrawValueAxis(const settings::ChannelRecord& ch, int step) {
    if (ch.format == common::kFormatDirection) {
        const int start = settings::GetSystemSettings().dirLabelStart;
        for (int i = 0; i < 16; ++i) {
            const int y = kZoomBottom - i * 269 / 15;
            if (y > 13 && y < kZoomBottom) common::GfxDrawDottedLine(120, y, 618, y, 0);
            Text(70, y - 4, common::GetDirectionName(((start + i) % 16 + 16) % 16 + 1).substr(1));
        }
        return;
    }
    int range = g_trend.yMax - g_trend.yMin;
    if (range <= 0) return;
    const bool tenths = range <= 2;
    if (tenths) range *= 10;
    step = std::max(step, 1);
    for (int v = 0; v <= range; v += step) {
        const int y = kZoomBottom - v * 269 / range;
        if (y > 13 && y < kZoomBottom) common::GfxDrawDottedLine(120, y, 618, y, 0);
        char label[32];
        if (tenths)
            std::snprintf(label, sizeof label, "%6.1f", v / 10.0 + g_trend.yMin);
        else
            std::snprintf(label, sizeof label, "%6d", g_trend.yMin + v);
        Text(70, y - 4, label);
    }
}

// Bars of the day gathered by logical column: the tallest bar over each column, drawn once.
class BarColumns {
public:
    BarColumns() : top_(kZoomWidth + 2, INT_MAX) {}
    void Add(int x1, int x2, int y) {
        for (int x = std::max(x1, kZoomLeft); x <= std::min(x2, kZoomLeft + kZoomWidth); ++x) {
            int& t = top_[static_cast<std::size_t>(x - kZoomLeft)];
            t = std::min(t, y);
        }
    }
    void Draw(int base, int colour) const {
        for (std::size_t i = 0; i < top_.size();) {
            std::size_t j = i + 1;
            while (j < top_.size() && top_[j] == top_[i]) ++j;
            if (top_[i] != INT_MAX)
                common::GfxFillBox(kZoomLeft + static_cast<int>(i), top_[i], kZoomLeft + static_cast<int>(j) - 1, base,
                                   colour);
            i = j;
        }
    }

private:
    std::vector<int> top_;
};

void DrawCurve(int channel) {
    const store::RecordTable& table = store::CurrentRecordTable();
    if (table.count() == 0) return;
    const auto site = settings::CurrentSite();
    const settings::SiteRecord& rec = site->record;
    const settings::ChannelRecord& ch = Channel(rec, channel);
    const common::GraphScale scale = ZoomScale(channel);
    const SegmentStyle style = StyleOf(rec, channel);
    const int start = g_period.periodStartHour;
    const long window = static_cast<long>(std::max<int>(g_period.periodHours, 1)) * 3600;
    const common::DateTimeRecord& day = table.records.front().time;
    const bool decimate = PlotDecimation();
    const DeviceColumns columns = PassColumns();
    int step = 1;
    CurveDecimator curve(
        columns,
        [&](int x1, int y1, int x2, int y2) {
            DrawStyledSegment(style, x1, y1, x2, y2, ++step, kZoomBottom, kZoomHeight, 2);
        },
        decimate && !style.bars);
    BarColumns bars;
    bool havePrevious = false, gap = false;
    int previousX = 0, previousHeight = 0;
    for (int i = 0; i < table.count(); ++i) {
        const store::DataRecord& r = table.records[static_cast<std::size_t>(i)];
        // A record without a value in the channel's group is no point at all (not even a gap).
        if (store::CheckRecordData(i, channel, rec) == -32767) continue;
        // The graph shows the first record's day: the records of a later date end it.
        if (!SameDay(r.time, day)) break;
        const int dh = r.time.hour - start;
        if (dh < 0) continue;
        if (dh * 3600L >= window) break;
        const long s = dh * 3600L + r.time.minute * 60 + r.time.second;
        const int x = static_cast<int>(s * kZoomWidth / window);
        const double raw = store::MaskUnusedChannel(ch, r.values[static_cast<std::size_t>(channel)]);
        const int v = raw == store::kMissing || IsCalmDirection(channel, r)
                          ? common::kNoHeight
                          : common::ValueToGraphY(scale, raw, kZoomHeight);
        if (v == common::kNoHeight) {
            // The next segment starts here, at the last height.
            if (havePrevious) {
                gap = true;
                previousX = x;
                curve.Break();
            }
            continue;
        }
        if (havePrevious) {
            if (style.bars) {
                if (decimate)
                    bars.Add(kZoomLeft + previousX, kZoomLeft + x, kZoomBottom - v);
                else
                    DrawStyledSegment(style, kZoomLeft + previousX, kZoomBottom - previousHeight, kZoomLeft + x,
                                      kZoomBottom - v, ++step, kZoomBottom, kZoomHeight, 2);
            } else if (gap) {
                curve.Point(kZoomLeft + previousX, kZoomBottom - previousHeight);
            }
        }
        if (!style.bars) curve.Point(kZoomLeft + x, kZoomBottom - v);
        gap = false;
        havePrevious = true;
        previousX = x;
        previousHeight = v;
    }
    curve.Finish();
    if (style.bars && decimate) bars.Draw(kZoomBottom, 2);
}

}  // namespace

TrendGraphState& Trend() { return g_trend; }
GraphPeriod& Period() { return g_period; }
GraphCalendar& Calendar() { return g_calendar; }
std::array<std::int16_t, 28>& DayConversionMethods() { return g_dayConversions; }

int SlotEntry(int slot) {
    if (slot < 0 || slot >= kGraphSlots) return -1;
    const auto site = settings::CurrentSite();
    return site->record.settings.graphScreens.screen[static_cast<std::size_t>(slot / 3)][static_cast<std::size_t>(slot % 3)];
}

int SlotChannel(int slot) {
    const int e = SlotEntry(slot);
    if (IsChannel(e)) return e;
    if (e != 28 && e != 29) return -1;
    const settings::ElementRoles& roles = settings::CurrentSite()->roles;
    const int first = e == 28 ? roles.airTemperature : roles.windSpeed;
    return IsChannel(first) ? first : -1;
}

void ResetGraphPeriod() {
    g_period.periodStartDay = 0;
    g_period.periodDays = settings::GetSystemSettings().monthMode == 2 ? 62 : 31;
    g_period.periodStartHour = 0;
    g_period.periodHours = 24;
}

void SetGraphScaleFromChannel() {
    g_trend.band = TrendGraphState::Band{};
    const int c = SlotChannel(g_trend.graphSlot);
    if (c < 0) return;
    const settings::ChannelRecord& ch = Channel(settings::CurrentSite()->record, c);
    g_trend.yMax = ch.scaleMax;
    g_trend.yMin = ch.scaleMin;
    if (common::Display().displayMode.load() == common::kModeDayConversionGraph && c != 4 && ch.dayConv == 2)
        g_trend.yMax = static_cast<std::int16_t>(g_trend.yMax * 10);
}

int MoveGraphChannelSlot(int code) {
    std::int16_t& slot = g_trend.graphSlot;
    if (code == kPagePrevious) {
        if (--slot < 0) {
            platform::Beep(1000, 250);
            slot = 0;
        }
    } else if (code == kPageNext) {
        if (++slot > kGraphSlots - 1) {
            platform::Beep(1000, 250);
            slot = kGraphSlots - 1;
        }
    }
    return 0;
}

bool IsGraphChannel(int slot) {
    const int c = SlotChannel(slot);
    return c >= 0 && c != 11 && Channel(settings::CurrentSite()->record, c).format != common::kFormatDirection;
}

bool SelectNextGraphElement() {
    const int mode = common::Display().displayMode.load();
    const int found = SearchSlot(g_trend.graphSlot, [mode](int slot) {
        if (mode == common::kModeDailyMeanGraph) return IsGraphChannel(slot);
        const int c = SlotChannel(slot);
        if (c < 0) return false;
        if (mode == common::kModeDayConversionGraph) return g_dayConversions[static_cast<std::size_t>(c)] != 6;
        return true;
    });
    if (found < 0) return false;
    g_trend.graphSlot = g_trend.lastSlot = static_cast<std::int16_t>(found);
    return true;
}

void LoadGraphModes() {
    std::int16_t modes[28] = {};
    if (common::ReadConditionFile(common::kGraphModeConditions.name, settings::CurrentSite()->record.settings.siteCode,
                                  modes, 28) != 0)
        std::fill(std::begin(modes), std::end(modes), 0);
    std::copy(std::begin(modes), std::end(modes), g_trend.graphModes.begin());
    InitDayConversionMethods();
}

void InitDayConversionMethods() {
    const auto site = settings::CurrentSite();
    for (int c = 0; c < settings::kChannels; ++c)
        g_dayConversions[static_cast<std::size_t>(c)] = Channel(site->record, c).dayConv;
}

int RoundToStep(std::int16_t& value, int span) {
    if (span <= 20) return 1;
    const int step = span <= 100     ? 5
                     : span <= 200   ? 10
                     : span <= 1000  ? 50
                     : span <= 2000  ? 100
                     : span <= 10000 ? 500
                     : span <= 20000 ? 1000
                                     : 10000;
    const int v = value;
    value = static_cast<std::int16_t>(v > 0 ? (v + step / 2) / step * step : (v - step / 2) / step * step);
    return step;
}

ZoomedScale ZoomGraphScale(int channel, int high, int low) {
    ZoomedScale z;
    if (IsChannel(channel)) {
        const settings::ChannelRecord& ch = Channel(settings::CurrentSite()->record, channel);
        z.savedMax = ch.scaleMax;
        z.savedMin = ch.scaleMin;
    }
    const double scale = (g_trend.yMax - g_trend.yMin) / 270.0;
    auto newMax = static_cast<std::int16_t>(static_cast<int>(high * scale + 0.5) + g_trend.yMin);
    auto newMin = static_cast<std::int16_t>(static_cast<int>(low * scale) + g_trend.yMin);
    const int span = newMax - newMin;
    if (span == 0) newMax = static_cast<std::int16_t>(newMax + 1);
    z.step = RoundToStep(newMax, span);
    RoundToStep(newMin, span);
    g_trend.yMax = newMax;
    g_trend.yMin = newMin;
    return z;
}

void SetGraphScale(int channel, int maximum, int minimum) {
    if (!IsChannel(channel)) return;
    settings::ModifySite([&](settings::SiteRecord& rec) {
        rec.channels[static_cast<std::size_t>(channel)].scaleMax = static_cast<std::int16_t>(maximum);
        rec.channels[static_cast<std::size_t>(channel)].scaleMin = static_cast<std::int16_t>(minimum);
    });
}

void GraphXToTime(int x1, int x2) {
    const int h = std::max<int>(g_period.periodHours, 1);
    int a = 0, b = 0;
    while (a < h && (a + 1) * kZoomWidth / h + 120 < x1) ++a;
    while (b < h && b * kZoomWidth / h + 120 < x2) ++b;
    // Whole hours, one at least.
    if (b <= a) b = a + 1;
    g_period.periodHours = static_cast<std::int16_t>(b - a);
    g_period.periodStartHour = static_cast<std::int16_t>(g_period.periodStartHour + a);
}

common::GraphScale ZoomScale(int channel) {
    common::GraphScale s;
    if (IsChannel(channel)) s.format = Channel(settings::CurrentSite()->record, channel).format;
    s.maximum = g_trend.yMax;
    s.minimum = g_trend.yMin;
    s.dirLabelStart = settings::GetSystemSettings().dirLabelStart;
    return s;
}

bool IsCalmDirection(int channel, const store::DataRecord& record) {
    if (!IsChannel(channel) || channel + 1 >= settings::kChannels) return false;
    const settings::SiteRecord& rec = settings::CurrentSite()->record;
    if (Channel(rec, channel).format != common::kFormatDirection && channel != 0 && channel != 9) return false;
    const double speed =
        store::MaskUnusedChannel(Channel(rec, channel + 1), record.values[static_cast<std::size_t>(channel + 1)]);
    // A missing speed counts as calm.
    return !(speed > settings::GetSystemSettings().calmLimit + 0.000001);
}

void DrawGraphSegment(int channel, int x1, int y1, int x2, int y2, int step, int base, int height, int colour) {
    DrawStyledSegment(StyleOf(settings::CurrentSite()->record, channel), x1, y1, x2, y2, step, base, height, colour);
}

void DrawGraphChannelLabel(int channel) {
    if (!IsChannel(channel)) return;
    const settings::ChannelRecord& ch = Channel(settings::CurrentSite()->record, channel);
    std::string name = ch.name, unit = ch.unit;
    common::TrimTrailingBlanks(name);
    common::TrimTrailingBlanks(unit);
    Text(8, 107, Format("ch%02d", channel + 1), common::kFontText);
    Text(8, 139, platform::Cp932ToUtf8(name), common::kFontText);
    Text(16, 171, platform::Cp932ToUtf8(unit), common::kFontText);
}

void OrderMinMax(std::int16_t& a, std::int16_t& b) {
    if (a > b) std::swap(a, b);
}

void DrawChannelGraph(int slot) {
    const int found = SearchSlot(slot, [](int s) { return SlotChannel(s) >= 0; });
    TrendGraphState::Band& band = g_trend.band;
    if (found < 0) {
        // A table without an element: the empty plot.
        DrawFrame();
        SetupGraphPeriod();
        DrawTimeAxis();
        band = TrendGraphState::Band{};
        return;
    }
    g_trend.lastSlot = g_trend.graphSlot = static_cast<std::int16_t>(found);
    const int channel = SlotChannel(found);
    if (band.x1 == band.x2 || band.y1 == band.y2) band = TrendGraphState::Band{};
    OrderMinMax(band.x1, band.x2);
    OrderMinMax(band.y1, band.y2);
    const ZoomedScale z = ZoomGraphScale(channel, kZoomBottom - band.y1, kZoomBottom - band.y2);
    SetupGraphPeriod();
    GraphXToTime(band.x1, band.x2);
    DrawFrame();
    DrawTimeAxis();
    DrawValueAxis(Channel(settings::CurrentSite()->record, channel), z.step);
    DrawGraphChannelLabel(channel);
    DrawCurve(channel);
    band = TrendGraphState::Band{};
}

}  // namespace review
