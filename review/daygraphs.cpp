#include "review/daygraphs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "common/graphscale.h"
#include "platform/files.h"
#include "review/graphcursor.h"
#include "review/trendgraph.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/conversions.h"
#include "store/dataline.h"
#include "store/recordtable.h"
#include "store/statistics.h"

namespace review {
namespace {

DayGraphStore g_store;
DayGraphMonths g_months;
std::string g_path;
std::int32_t g_loaded = 0;

constexpr double kMissing = store::kMissing;

bool IsChannel(int c) { return c >= 0 && c < settings::kChannels; }

// The month part holding day index d, and the day within it; -1 outside the months.
int MonthOf(int d, int& day) {
    if (d < 0 || d >= g_months.monthStartDay[kDayGraphMonthCount]) return -1;
    int m = kDayGraphMonthCount - 1;
    while (m > 0 && g_months.monthStartDay[static_cast<std::size_t>(m)] > d) --m;
    day = d - g_months.monthStartDay[static_cast<std::size_t>(m)];
    return m;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

void Text(int x, int y, const std::string& text) { common::GfxDrawText(x, y, text, 0, 15, common::kFontTerminal); }

std::string Format(const char* format, int a, int b = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

const settings::ChannelRecord& ChannelOf(const settings::SiteRecord& rec, int c) {
    return rec.channels[static_cast<std::size_t>(c)];
}

// Rubber band and zoom of both graphs: the band to the whole plot when it is a line or a point,
// the value range narrowed to its heights, the day window to its columns. Returns the step.
int ApplyBand(int channel) {
    TrendGraphState& t = Trend();
    TrendGraphState::Band& band = t.band;
    if (band.x1 == band.x2 || band.y1 == band.y2) band = TrendGraphState::Band{};
    OrderMinMax(band.x1, band.x2);
    OrderMinMax(band.y1, band.y2);
    const ZoomedScale z = ZoomGraphScale(channel, kZoomBottom - band.y1, kZoomBottom - band.y2);
    GraphPeriod& p = Period();
    const int n = std::max<int>(p.periodDays, 1);
    int a = 0, b = 0;
    while (a < n && (a + 1) * kZoomWidth / n + 120 < band.x1) ++a;
    while (b < n && b * kZoomWidth / n + 120 < band.x2) ++b;
    // A narrow band is widened to a week by the time axis.
    p.periodStartDay = static_cast<std::int16_t>(p.periodStartDay + a);
    p.periodDays = static_cast<std::int16_t>(std::max(b - a, 0));
    return z.step;
}

// The slot's channel when the display mode can show it (the search moves graphSlot); -1 none.
int ChosenChannel(int slot) {
    Trend().graphSlot = static_cast<std::int16_t>(slot);
    if (!SelectNextGraphElement()) return -1;
    return SlotChannel(Trend().graphSlot);
}

template <typename DrawCurve>
void DrawDayGraph(int slot, DrawCurve curve) {
    const int channel = ChosenChannel(slot);
    if (channel < 0) {
        // No slot the graph can show: the empty plot.
        DrawGraphFrame();
        DrawDayGraphTimeAxis(Period().periodStartDay, Period().periodDays);
        Trend().band = TrendGraphState::Band{};
        return;
    }
    const int step = ApplyBand(channel);
    DrawDayGraphFrame(channel, step);
    DrawGraphChannelLabel(channel);
    curve(channel);
    Trend().band = TrendGraphState::Band{};
}

int DayX(int k, int n) { return k * kZoomWidth / n; }

}  // namespace

DayGraphStore& DayGraphs() { return g_store; }
DayGraphMonths& DayGraphCalendar() { return g_months; }
std::string& DayGraphPath() { return g_path; }
std::int32_t& DayGraphLoaded() { return g_loaded; }

double GetDayGraphValue(int d, int h, int c) {
    int day = 0;
    const int m = MonthOf(d, day);
    if (m < 0) return kMissing;
    return g_store.months[static_cast<std::size_t>(m)].Value(day, h, c);
}

void SetDayGraphValue(int d, int h, int c, double value) {
    int day = 0;
    const int m = MonthOf(d, day);
    if (m >= 0) g_store.months[static_cast<std::size_t>(m)].SetValue(day, h, c, value);
}

void ClearDayGraphStore() {
    for (store::MonthSlot& m : g_store.months) {
        m.values.fill(static_cast<float>(kMissing));
        m.presence.fill(store::kHourAbsent);
    }
}

bool IsSiteMonthFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto site = settings::CurrentSite();
    // The same folder however it is spelt ("//", "./", a link).
    std::error_code e1, e2;
    const auto chosen = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, e1);
    const auto data = std::filesystem::weakly_canonical(settings::DataDirectoryPath(site->record), e2);
    if (e1 || e2 || chosen.lexically_normal() != data.lexically_normal()) return false;
    if (name.size() < 8) return false;
    const std::string tail = Lower(std::string_view(name).substr(name.size() - 8));
    for (int i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(tail[static_cast<std::size_t>(i)]))) return false;
    const int month = (tail[2] - '0') * 10 + (tail[3] - '0');
    if (month < 1 || month > 12 || tail.compare(4, 4, ".dat") != 0) return false;
    const std::string head = Lower(std::string_view(name).substr(0, name.size() - 8));
    return head.empty() || head == Lower(site->record.settings.siteCode);
}

namespace {

// The line's values into day index day of month part m, read as the month table reads a line:
// the 4-digit-year form carries up to 28 fields, the older one's count tells its layout.
void ParseInto(std::string_view line, int m, int day, int h) {
    const int channels = store::IsCurrentForm(line) ? settings::kChannels : store::DetectChannelCount(line);
    store::ParseHourlyValues(line, day, h, channels, settings::CurrentSite()->record,
                             g_store.months[static_cast<std::size_t>(m)]);
}

}  // namespace

void ParseDayGraphValues(std::string_view line, int d, int h) {
    int day = 0;
    const int m = MonthOf(d, day);
    if (m >= 0) ParseInto(line, m, day, h);
}

bool StoreDayGraphLine(std::string_view line, int firstDay) {
    std::int16_t day = -1, hour = -1, minute = -1, second = -1;
    common::ParseDayTime(line, day, hour, minute, second);
    if (day < 1 || day > 31 || hour < 1 || hour > 24) return false;
    // A day the month does not have stays in its own month's part and is never shown.
    int m = kDayGraphMonthCount - 1;
    while (m > 0 && g_months.monthStartDay[static_cast<std::size_t>(m)] > firstDay) --m;
    g_store.months[static_cast<std::size_t>(m)].SetFlag(day - 1, hour - 1, store::kHourPresent);
    ParseInto(line, m, day - 1, hour - 1);
    return true;
}

int LoadDayGraphData(const std::string& path, const DayGraphProgress& progress) {
    g_path.clear();
    g_loaded = 0;
    if (!IsSiteMonthFile(path)) return 0;
    g_path = path;
    if (progress.open) progress.open();
    auto close = [&] {
        if (progress.close) progress.close();
    };
    const std::string_view tail = std::string_view(path).substr(path.size() - 8);
    std::int16_t year = common::ParseTwoDigits(tail.substr(0, 2));
    std::int16_t month = common::ParseTwoDigits(tail.substr(2, 2));
    ClearDayGraphStore();
    if (progress.step) progress.step();
    if (progress.setStep) progress.setStep(15);
    int days = 0;
    g_months.monthStartDay.fill(0);
    // Every month's start first, so a line of any month finds its part.
    {
        std::int16_t y = year, mo = month;
        for (int i = 0; i < kDayGraphMonthCount; ++i) {
            g_months.monthStartDay[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(days);
            g_months.year[static_cast<std::size_t>(i)] = y;
            g_months.month[static_cast<std::size_t>(i)] = mo;
            common::DateTimeRecord r;
            r.year = y;
            r.month = mo;
            days += common::GetDaysInMonth(r);
            store::IncMonthYm(y, mo);
        }
        g_months.monthStartDay[kDayGraphMonthCount] = static_cast<std::int16_t>(days);
    }
    const std::string folderAndHead = path.substr(0, path.size() - 8);
    for (int i = 0; i < kDayGraphMonthCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d%02d.dat", g_months.year[static_cast<std::size_t>(i)],
                      g_months.month[static_cast<std::size_t>(i)]);
        std::string file = folderAndHead + name;
        // The data folder is read on a system whose names have a case: the merge writes ".DAT".
        std::string text;
        if (!platform::ReadWholeFile(file, text)) {
            file.replace(file.size() - 3, 3, "DAT");
            if (!platform::ReadWholeFile(file, text)) text.clear();
        }
        store::LinePieces pieces(text);
        store::LinePiece piece;
        const int first = g_months.monthStartDay[static_cast<std::size_t>(i)];
        for (;;) {
            if (progress.cancelPressed && progress.cancelPressed() && progress.confirmCancel &&
                progress.confirmCancel()) {
                close();
                return 0;
            }
            if (!pieces.Next(piece)) break;
            if (piece.text.size() >= 3 && piece.text.compare(0, 3, "END") == 0) break;
            if (piece.continuation || !StoreDayGraphLine(piece.text, first)) break;
        }
        if (progress.step) progress.step();
    }
    g_loaded = 1;
    close();
    return 1;
}

double DayGraphLastHour(int d, int c) { return GetDayGraphValue(d, 23, c); }

double DayGraphMean(int d, int c) {
    double sum = 0;
    int n = 0;
    for (int h = 0; h < 24; ++h) {
        const double v = GetDayGraphValue(d, h, c);
        if (v == kMissing) continue;
        sum += v;
        ++n;
    }
    return n ? sum / n : kMissing;
}

double DayGraphSum(int d, int c) {
    double sum = 0;
    int n = 0;
    for (int h = 0; h < 24; ++h) {
        const double v = GetDayGraphValue(d, h, c);
        if (v == kMissing) continue;
        sum += v;
        ++n;
    }
    return n ? sum : kMissing;
}

double DayGraphMax(int d, int c) {
    double best = kMissing;
    bool any = false;
    for (int h = 0; h < 24; ++h) {
        const double v = GetDayGraphValue(d, h, c);
        if (v == kMissing) continue;
        if (!any || v > best) best = v;
        any = true;
    }
    return best;
}

double DayGraphMin(int d, int c) {
    double best = kMissing;
    bool any = false;
    for (int h = 0; h < 24; ++h) {
        const double v = GetDayGraphValue(d, h, c);
        if (v == kMissing) continue;
        if (!any || v < best) best = v;
        any = true;
    }
    return best;
}

double DayGraphPrevailingDegrees(int d, int c) {
    store::DirectionCounts counts{};
    int counted = 0;
    const double calm = settings::GetSystemSettings().calmLimit + 0.000001;
    for (int h = 0; h < 24; ++h) {
        const double dir = GetDayGraphValue(d, h, c);
        if (dir == kMissing) continue;
        // The speed beside it; none (also past channel 27) counts as calm.
        const double speed = GetDayGraphValue(d, h, c + 1);
        const int code = speed == kMissing || speed <= calm ? 17 : common::DegreesToDirectionCode(dir);
        ++counted;
        if (code >= 1 && code <= 16) ++counts[static_cast<std::size_t>(code - 1)];
    }
    if (counted == 0) return kMissing;
    const int mode = store::PickModeDirection(counts);
    return mode >= 1 && mode <= 16 ? store::DirectionCodeToDegrees(mode) : kMissing;
}

double DayGraphValueByKind(int kind, int d, int c) {
    switch (kind) {
    case 0: return DayGraphLastHour(d, c);
    case 1: return DayGraphMean(d, c);
    case 2: return DayGraphSum(d, c);
    case 3: return DayGraphMax(d, c);
    case 4: return DayGraphMin(d, c);
    case 5: return DayGraphPrevailingDegrees(d, c);
    default: return kMissing;
    }
}

void ResetDayGraphPeriod() {
    Period().periodStartDay = 0;
    Period().periodDays = kDayGraphWindowDays;
}

bool IsDayConversionSlot(int slot) {
    const int c = SlotChannel(slot);
    return c >= 0 && DayConversionMethods()[static_cast<std::size_t>(c)] != 6;
}

void DrawDayGraphFrame(int channel, int step) {
    DrawGraphFrame();
    DrawDayGraphTimeAxis(Period().periodStartDay, Period().periodDays);
    if (IsChannel(channel)) DrawGraphValueAxis(ChannelOf(settings::CurrentSite()->record, channel), step);
}

void DrawDayGraphTimeAxis(int first, int n) {
    // The redraw has taken the cursor's line away (not on paper).
    MarkGraphCursorErased();
    GraphPeriod& p = Period();
    if (n < 7) {
        n = 7;
        if (first > 176) first = 176;
        p.periodDays = static_cast<std::int16_t>(n);
        p.periodStartDay = static_cast<std::int16_t>(first);
    }
    const auto& start = g_months.monthStartDay;
    int m = 0;
    while (m + 1 < kDayGraphMonthCount && start[static_cast<std::size_t>(m + 1)] <= first) ++m;
    int lastLabel = 0, lastSolid = 0;
    bool labelled = false;
    for (int k = 0; k < n; ++k) {
        const int d = first + k;
        const int x = DayX(k, n);
        if (m + 1 < kDayGraphMonthCount && d == start[static_cast<std::size_t>(m + 1)]) {
            common::GfxDrawLine(kZoomLeft + x, 12, kZoomLeft + x, 282, 0);
            lastSolid = x;
        }
        if (labelled && x < lastLabel + 16) continue;
        bool monthLabel = !labelled;
        if (labelled && x != lastSolid) common::GfxDrawDottedLine(kZoomLeft + x, 12, kZoomLeft + x, 282, 0);
        if (m + 1 < kDayGraphMonthCount && d >= start[static_cast<std::size_t>(m + 1)]) {
            ++m;
            monthLabel = true;
        } else if (m + 1 >= kDayGraphMonthCount && d >= start[kDayGraphMonthCount]) {
            // Past the sixth month the axis ends.
            break;
        }
        Text(kZoomLeft + x, 288, Format("%02d", d - start[static_cast<std::size_t>(m)] + 1));
        if (monthLabel)
            Text(kZoomLeft + x, 301, Format("%02d/%02d", g_months.year[static_cast<std::size_t>(m)],
                                            g_months.month[static_cast<std::size_t>(m)]));
        labelled = true;
        lastLabel = x;
    }
}

void DrawDailyMeanGraph(int slot) {
    DrawDayGraph(slot, [](int channel) {
        const auto site = settings::CurrentSite();
        const settings::ChannelRecord& ch = ChannelOf(site->record, channel);
        const common::GraphScale scale = ZoomScale(channel);
        const GraphPeriod& p = Period();
        const int n = std::max<int>(p.periodDays, 1);
        constexpr int kColours[3] = {12, 1, 2};  // minimum, maximum, mean
        int last[3] = {common::kNoHeight, common::kNoHeight, common::kNoHeight};
        int previousX = 0;
        for (int k = 1; k <= n; ++k) {
            const int d = p.periodStartDay + k - 1;
            const int x = DayX(k, n);
            const double values[3] = {DayGraphMin(d, channel), DayGraphMax(d, channel), DayGraphMean(d, channel)};
            for (int s = 0; s < 3; ++s) {
                const double v = store::MaskUnusedChannel(ch, values[s]);
                const int y = v == kMissing ? common::kNoHeight : common::ValueToGraphY(scale, v, kZoomHeight);
                if (y == common::kNoHeight) continue;
                const int from = last[s] == common::kNoHeight ? y : last[s];
                if (k != 1)
                    common::GfxDrawLine(kZoomLeft + previousX, kZoomBottom - from, kZoomLeft + x, kZoomBottom - y,
                                        kColours[s]);
                last[s] = y;
            }
            previousX = x;
        }
    });
}

void DrawDayConversionGraph(int slot) {
    DrawDayGraph(slot, [](int channel) {
        const auto site = settings::CurrentSite();
        const settings::ChannelRecord& ch = ChannelOf(site->record, channel);
        const common::GraphScale scale = ZoomScale(channel);
        const GraphPeriod& p = Period();
        const int n = std::max<int>(p.periodDays, 1);
        const int kind = DayConversionMethods()[static_cast<std::size_t>(channel)];
        int last = common::kNoHeight;
        int previousX = 0;
        for (int k = 1; k <= n; ++k) {
            const int d = p.periodStartDay + k - 1;
            const int x = DayX(k, n);
            const double v = store::MaskUnusedChannel(ch, DayGraphValueByKind(kind, d, channel));
            const int y = v == kMissing ? common::kNoHeight : common::ValueToGraphY(scale, v, kZoomHeight);
            if (y != common::kNoHeight) {
                const int from = last == common::kNoHeight ? y : last;
                DrawGraphSegment(channel, kZoomLeft + previousX, kZoomBottom - from, kZoomLeft + x, kZoomBottom - y, k,
                                 kZoomBottom, kZoomHeight, 2);
                last = y;
            }
            previousX = x;
        }
    });
}

void DrawDayGraphCursorValue() {
    const GraphCursor& c = Cursor();
    const int d = c.cursorDay;
    int m = 0;
    while (m + 1 < kDayGraphMonthCount && g_months.monthStartDay[static_cast<std::size_t>(m + 1)] <= d) ++m;
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:00", g_months.year[static_cast<std::size_t>(m)],
                  g_months.month[static_cast<std::size_t>(m)], d - g_months.monthStartDay[static_cast<std::size_t>(m)] + 1,
                  c.cursorHour);
    Text(4, 301, text);
    const int channel = SlotChannel(Trend().graphSlot);
    if (channel < 0) return;
    const settings::ChannelRecord& ch = ChannelOf(settings::CurrentSite()->record, channel);
    const double v = store::MaskUnusedChannel(ch, GetDayGraphValue(d, c.cursorHour - 1, channel));
    Text(4, 159, common::FormatChannelValue(v, ch.format).substr(1));
}

void ResetDayGraphs() {
    ClearDayGraphStore();
    g_months = DayGraphMonths{};
    g_path.clear();
    g_loaded = 0;
}

}  // namespace review
