#include "review/graphcursor.h"

#include <cstdio>
#include <string>

#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "review/trendgraph.h"
#include "settings/sitefile.h"
#include "store/conversions.h"
#include "store/recordtable.h"

namespace review {
namespace {

GraphCursor g_cursor;
std::function<void()> g_dayReadout;

constexpr int kCursorColour = 2;

bool DailyGraph() {
    const int mode = common::Display().displayMode.load();
    return mode == common::kModeDailyMeanGraph || mode == common::kModeDayConversionGraph;
}

void DrawCursorLine() { common::GfxDrawLineXor(g_cursor.cursorX, 13, g_cursor.cursorX, 281, kCursorColour); }

bool SameDay(const common::DateTimeRecord& a, const common::DateTimeRecord& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

void Text(int x, int y, const std::string& text) { common::GfxDrawText(x, y, text, 0, 15, common::kFontTerminal); }

// The time of the cursor and a channel's value, at the readout's places.
void DrawReadout(double value) {
    const GraphCalendar& cal = Calendar();
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", cal.curYear, cal.curMonth, g_cursor.cursorDay + 1,
                  g_cursor.cursorHour, g_cursor.cursorMinute);
    Text(4, 301, text);
    const int channel = SlotChannel(Trend().graphSlot);
    if (channel < 0) return;
    const settings::ChannelRecord& ch = settings::CurrentSite()->record.channels[static_cast<std::size_t>(channel)];
    Text(4, 159, common::FormatChannelValue(store::MaskUnusedChannel(ch, value), ch.format).substr(1));
}

int FirstRecordDay() {
    const store::RecordTable& t = store::CurrentRecordTable();
    return t.count() > 0 ? t.records.front().time.day : 1;
}

void StepDaily() {
    GraphCursor& c = g_cursor;
    const GraphPeriod& p = Period();
    if (c.cursorHour >= 24) {
        if (c.cursorDay >= p.periodStartDay + p.periodDays - 1) return;
        ++c.cursorDay;
        c.cursorHour = 1;
    } else {
        ++c.cursorHour;
    }
    DrawCursorLine();
    const int t = (c.cursorDay - p.periodStartDay) * 24 + c.cursorHour;
    c.cursorX = static_cast<std::int16_t>(t * kZoomWidth / (std::max<int>(p.periodDays, 1) * 24) + kZoomLeft);
    DrawCursorLine();
    c.cursorMinute = 0;
    if (g_dayReadout) g_dayReadout();
}

void StepZoom() {
    GraphCursor& c = g_cursor;
    const store::RecordTable& table = store::CurrentRecordTable();
    const GraphPeriod& p = Period();
    const long window = static_cast<long>(std::max<int>(p.periodHours, 1)) * 3600;
    if (table.count() == 0) return;
    const common::DateTimeRecord day = table.records.front().time;
    // The next record of the first day in the hour window; at the end the cursor stays.
    for (int next = c.cursorRecord + 1; next < table.count(); ++next) {
        const store::DataRecord& r = table.records[static_cast<std::size_t>(next)];
        if (!SameDay(r.time, day)) return;
        const long s = (r.time.hour - p.periodStartHour) * 3600L + r.time.minute * 60 + r.time.second;
        if (s < 0) continue;
        if (s > window) return;
        c.cursorRecord = next;
        c.cursorDay = static_cast<std::int16_t>(day.day - 1);
        c.cursorHour = r.time.hour;
        c.cursorMinute = r.time.minute;
        c.cursorSecond = r.time.second;
        DrawCursorLine();
        c.cursorX = static_cast<std::int16_t>(s * kZoomWidth / window + kZoomLeft);
        DrawCursorLine();
        // The step's own record: its time and its value.
        const int channel = SlotChannel(Trend().graphSlot);
        DrawReadout(channel >= 0 ? r.values[static_cast<std::size_t>(channel)] : store::kMissing);
        return;
    }
}

}  // namespace

GraphCursor& Cursor() { return g_cursor; }

void SetDayGraphCursorReadout(std::function<void()> readout) { g_dayReadout = std::move(readout); }

void HideGraphCursor() {
    if (g_cursor.cursorShown != 1) return;
    g_cursor.cursorShown = 0;
    DrawCursorLine();
}

void MarkGraphCursorErased() { g_cursor.cursorShown = 0; }

void PlaceGraphCursor(int x, int y) {
    GraphCursor& c = g_cursor;
    if (y == 0) {
        if (c.cursorShown == 1) StepGraphCursor(x);
        return;
    }
    if (x <= 120 || x >= 618 || y <= 12 || y >= 282) {
        HideGraphCursor();
        return;
    }
    if (c.cursorShown != 1) {
        c.cursorShown = 1;
        c.cursorX = static_cast<std::int16_t>(x);
        DrawCursorLine();
        CursorXToTime();
        return;
    }
    if (c.cursorX == x) return;
    DrawCursorLine();
    c.cursorX = static_cast<std::int16_t>(x);
    DrawCursorLine();
    CursorXToTime();
}

void CursorXToTime() {
    GraphCursor& c = g_cursor;
    const GraphPeriod& p = Period();
    if (DailyGraph()) {
        const int t = (c.cursorX - kZoomLeft) * p.periodDays * 24 / kZoomWidth;
        c.cursorDay = static_cast<std::int16_t>(t / 24 + p.periodStartDay);
        c.cursorHour = static_cast<std::int16_t>(t % 24);
        if (c.cursorHour == 0) {
            --c.cursorDay;
            c.cursorHour = 24;
            if (c.cursorDay < 0) return;
        }
        c.cursorMinute = 0;
        if (g_dayReadout) g_dayReadout();
        return;
    }
    const long s = static_cast<long>(c.cursorX - kZoomLeft) * p.periodHours * 3600 / kZoomWidth;
    c.cursorDay = static_cast<std::int16_t>(FirstRecordDay() - 1);
    c.cursorHour = static_cast<std::int16_t>(s / 3600 + p.periodStartHour);
    c.cursorMinute = static_cast<std::int16_t>((s % 3600) / 60);
    c.cursorSecond = static_cast<std::int16_t>(s % 60);
    GraphCursorReadout();
}

void StepGraphCursor(int delta) {
    if (delta <= 0) return;
    for (int i = 0; i < delta; ++i) {
        if (DailyGraph())
            StepDaily();
        else
            StepZoom();
    }
}

void GraphCursorReadout() {
    if (DailyGraph()) {
        if (g_dayReadout) g_dayReadout();
        return;
    }
    const int channel = SlotChannel(Trend().graphSlot);
    const FoundRecord found = FindRecordByHourMinute(g_cursor.cursorHour, g_cursor.cursorMinute, channel);
    g_cursor.cursorRecord = found.index;
    DrawReadout(found.value);
}

FoundRecord FindRecordByHourMinute(int hour, int minute, int channel) {
    FoundRecord f;
    const store::RecordTable& table = store::CurrentRecordTable();
    if (table.count() == 0) return f;
    const common::DateTimeRecord day = table.records.front().time;
    for (int i = 0; i < table.count(); ++i) {
        const common::DateTimeRecord& t = table.records[static_cast<std::size_t>(i)].time;
        if (!SameDay(t, day) || t.hour > hour || (t.hour == hour && t.minute > minute)) return f;
        if (t.hour == hour && t.minute == minute) {
            f.index = i;
            if (channel >= 0 && channel < settings::kChannels)
                f.value = table.records[static_cast<std::size_t>(i)].values[static_cast<std::size_t>(channel)];
            return f;
        }
        f.index = i;
    }
    return f;
}

void ResetGraphCursor() {
    g_cursor = GraphCursor{};
    g_dayReadout = nullptr;
}

}  // namespace review
