#include "monitor/monitorpages.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string_view>

#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "common/graphscale.h"
#include "live/derived.h"
#include "monitor/monitorstate.h"
#include "platform/cp932.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/dataline.h"
#include "store/liverecord.h"

namespace monitor {
namespace {

using common::kFontTerminal;
using common::kFontText;

// Drawing-layer colours of the pages.
constexpr int kBlack = 0;
constexpr int kHeadingDot = 1;
constexpr int kValueFill = 2;  // digits, letters, arrows, curves, the trend cursor
constexpr int kArrowDisc = 5;
constexpr int kLight = 7;
constexpr int kDark = 8;
constexpr int kAlarm = 10;  // alarm frame; outline of digits and letters
constexpr int kPage = 13;
constexpr int kRoseRing = 14;
constexpr int kPanel = 15;

// A character the big digits leave their cell alone for.
constexpr char kLeaveCell = '_';

// Numeric pages: two columns of five rows; a wind rose takes four rows.
constexpr int kRows = 5;
constexpr int kPanelWidth = 296;
constexpr int kPanelHeight = 48;
constexpr int kRoseHeight = 222;
constexpr int kRoseRows = 4;
constexpr int ColumnX(int column) { return column == 0 ? 8 : 320; }
constexpr int RowY(int row) { return 16 + 58 * row; }

// Trend pages: a plot of 600 seconds in 542 units, three bands of 80 units.
constexpr int kPlotLeft = 76;
constexpr int kPlotTop = 36;
constexpr int kPlotRight = 618;
constexpr int kPlotBottom = 282;
constexpr int kPlotWidth = 542;
constexpr int kBandHeight = 80;
constexpr int kCursorTop = 37;
constexpr int kCursorBottom = 281;
constexpr int BandBase(int slot) { return 117 + 82 * slot; }

std::array<std::int16_t, kPageCount> g_cursor = [] {
    std::array<std::int16_t, kPageCount> a;
    a.fill(kNoCursor);
    return a;
}();

bool IsChannel(int channel) { return channel >= 0 && channel < store::kChannels; }
bool IsPage(int page) { return page >= 0 && page < kPageCount; }
bool Present(double v) { return std::isfinite(v) && v != store::kMissing; }

// What one drawing reads, taken once at its start.
struct Inputs {
    std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    store::ChannelValues live = store::GetLiveValues();
    std::shared_ptr<const live::ConversionTables> tables = live::CurrentConversionTables();
    int dirLabelStart = settings::GetSystemSettings().dirLabelStart;

    const settings::SiteRecord& record() const { return site->record; }
    const settings::ElementRoles& roles() const { return site->roles; }
    const settings::ChannelRecord& channel(int c) const { return record().channels[static_cast<std::size_t>(c)]; }
    double value(int c) const { return IsChannel(c) ? live[static_cast<std::size_t>(c)] : store::kMissing; }
    bool oldTerminal() const { return record().settings.oldTerminal == 1; }
};

// The trend ring as it is now. The copy is large; one buffer serves every drawing.
const store::TrendRing& TrendSnapshot() {
    static const std::unique_ptr<store::TrendRing> ring = std::make_unique<store::TrendRing>();
    store::CopyTrendRing(*ring);
    return *ring;
}

// Black text on the panel colour; CP932 texts of the site record are converted here.
void Label(int x, int y, std::string_view cp932, int font) {
    common::GfxDrawText(x, y, platform::Cp932ToUtf8(cp932), kBlack, kPanel, font);
}

// Callers keep v well inside the range of int.
int TruncToward0(double v) { return static_cast<int>(v); }

// ---------------------------------------------------------------------------------------------
// Numeric pages.

void PanelFrame(int x1, int y1, int x2, int y2) {
    common::GfxFillBox(x1, y1, x2, y2, kPanel);
    common::GfxDrawLine(x1 + 1, y1, x2, y1, kLight);
    common::GfxDrawLine(x1 + 2, y1 + 1, x2 - 1, y1 + 1, kLight);
    common::GfxDrawLine(x1, y1 + 1, x1, y2, kLight);
    common::GfxDrawLine(x1 + 1, y1 + 2, x1 + 1, y2 - 1, kLight);
    common::GfxDrawLine(x1 + 1, y2, x2, y2, kDark);
    common::GfxDrawLine(x1 + 2, y2 - 1, x2 - 1, y2 - 1, kDark);
    common::GfxDrawLine(x2, y1 + 1, x2, y2, kDark);
    common::GfxDrawLine(x2 - 1, y1 + 2, x2 - 1, y2 - 1, kDark);
    const int screws[4][2] = {{x1 + 8, y1 + 8}, {x1 + 8, y2 - 8}, {x2 - 8, y1 + 8}, {x2 - 8, y2 - 8}};
    for (const auto& s : screws) {
        common::GfxDrawCircle(s[0], s[1], 3, kBlack);
        common::GfxDrawLine(s[0] - 3, s[1], s[0] + 3, s[1], kBlack);
        common::GfxDrawLine(s[0], s[1] - 3, s[0], s[1] + 3, kBlack);
    }
}

void DirectionArrow(double value, int x, int y) {
    const int ax = x + 262, ay = y + 24;
    common::GfxFillCircle(ax, ay, 19, kArrowDisc, kArrowDisc);
    const int code = common::DegreesToDirectionCode(value);
    const double theta = code >= 1 && code <= 15 ? 22.5 * code : 0.0;
    int corners[6];
    const double angles[3] = {theta, theta + 157.5, theta + 202.5};
    for (int i = 0; i < 3; ++i) {
        const double a = angles[i] * std::numbers::pi / 180.0;
        corners[2 * i] = ax + static_cast<int>(std::lround(18 * std::sin(a)));
        corners[2 * i + 1] = ay - static_cast<int>(std::lround(18 * std::cos(a)));
    }
    common::GfxFillPolygon(corners, 3, kValueFill, kValueFill);
}

void PanelValue(const Inputs& in, int x, int y, int channel) {
    const settings::ChannelRecord& ch = in.channel(channel);
    const double v = in.value(channel);
    const bool alarm = Present(v) && ((ch.upperLimit != store::kMissing && v > ch.upperLimit) ||
                                      (ch.lowerLimit != store::kMissing && v < ch.lowerLimit));
    const int frame = alarm ? kAlarm : kPanel;
    common::GfxDrawLine(x + 2, y + 2, x + 294, y + 2, frame);
    common::GfxDrawLine(x + 294, y + 2, x + 294, y + 46, frame);
    common::GfxDrawLine(x + 294, y + 46, x + 2, y + 46, frame);
    common::GfxDrawLine(x + 2, y + 46, x + 2, y + 2, frame);
    const std::string text = PanelText(v, ch.format);
    if (ch.format == common::kFormatDirection) {
        common::DrawBigCompassLetters(x + 82, y + 14, kAlarm, kValueFill, text, channel);
    } else {
        // A point or colon draws only its dots: its cell is cleared first, so that a point
        // that moves (a number that lost its decimals) leaves no digit behind it.
        std::string points(text.size(), kLeaveCell);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '.' || text[i] == ':') points[i] = ' ';
        if (points.find(' ') != std::string::npos) common::DrawBigDigits(x + 82, y + 14, kAlarm, kValueFill, points, 24);
        common::DrawBigDigits(x + 82, y + 14, kAlarm, kValueFill, text, 24);
    }
    const settings::ElementRoles& r = in.roles();
    if (channel == r.vehicleHeading || channel == r.windDirection || channel == r.windDirectionMeter)
        DirectionArrow(v, x, y);
}

void ValuePanel(const Inputs& in, int x, int y, int channel) {
    PanelFrame(x, y, x + kPanelWidth, y + kPanelHeight);
    const settings::ChannelRecord& ch = in.channel(channel);
    Label(x + 16, y + 16, ch.name, kFontText);
    Label(x + 232, y + 16, ch.unit, kFontText);
    common::ResetBigLetterCache(channel);
    PanelValue(in, x, y, channel);
}

// A direction role's value truncated to whole degrees, or -1 when that is not in 0..360.
int RoleDegrees(const Inputs& in, std::int32_t role) {
    const double v = in.value(role);
    if (!Present(v) || v <= -1 || v >= 361) return -1;
    return TruncToward0(v);
}

void RoseUpdate(const Inputs& in, int cx, int cy) {
    const double w = in.value(in.roles().windDirection);
    const bool wind = Present(w) && w >= 0 && w <= 360;
    if (!in.oldTerminal()) {
        char text[8] = "   ";
        if (wind) std::snprintf(text, sizeof text, "%3.0f", w);
        common::GfxDrawText(cx + 96, cy - 94, text, kBlack, kPanel, kFontTerminal);
    }
    common::GfxFillCircle(cx, cy, 60, kPanel, kPanel);
    common::GfxFillCircle(cx, cy, 50, kRoseRing, kRoseRing);
    const live::ConversionTables& t = *in.tables;
    auto pointAt = [&](int degrees, int radius, int& px, int& py) {
        px = cx + TruncToward0(live::LookupSinDeg(t, degrees) * radius);
        py = cy + TruncToward0(-live::LookupCosDeg(t, degrees) * radius);
    };
    if (wind) {
        const int a = TruncToward0(w);
        int corners[6];
        const int angles[3] = {a, (a + 160) % 360, (a + 200) % 360};
        for (int i = 0; i < 3; ++i) pointAt(angles[i], 50, corners[2 * i], corners[2 * i + 1]);
        common::GfxFillPolygon(corners, 3, kValueFill, kValueFill);
    }
    int h = RoleDegrees(in, in.roles().vehicleHeading);
    int px = 0, py = 0;
    if (h >= 0) {
        pointAt(h, 57, px, py);
        common::GfxFillCircle(px, py, 2, kHeadingDot, kHeadingDot);
    } else {
        h = 0;
    }
    const int meter = RoleDegrees(in, in.roles().windDirectionMeter);
    if (meter >= 0) {
        pointAt((h + meter + 180) % 360, 53, px, py);
        common::GfxFillCircle(px, py, 1, kValueFill, kValueFill);
    }
}

struct RoseLabel {
    const char* text;
    int dx, dy;
    bool east;
};
const RoseLabel kRoseLabels[16] = {
    {"NNE", 32, -74, true},  {"NE", 56, -56, true},   {"ENE", 74, -32, true},  {"E", 80, 0, true},
    {"ESE", 74, 32, true},   {"SE", 56, 56, true},    {"SSE", 32, 74, true},   {"S", 0, 80, true},
    {"SSW", -32, 74, false}, {"SW", -56, 56, false},  {"WSW", -74, 32, false}, {"W", -80, 0, false},
    {"WNW", -74, -32, false}, {"NW", -56, -56, false}, {"NNW", -32, -74, false}, {"N", 0, -80, false},
};

void RosePanel(const Inputs& in, int x, int y) {
    PanelFrame(x, y, x + kPanelWidth, y + kRoseHeight);
    Label(x + 16, y + 16, in.channel(0).name, kFontText);
    if (!in.oldTerminal()) common::GfxDrawText(x + 272, y + 16, "゜", kBlack, kPanel, kFontText);
    const int cx = x + 148, cy = y + 110;
    for (const RoseLabel& l : kRoseLabels) {
        const int px = cx + l.dx, py = cy + l.dy;
        const int n = static_cast<int>(std::strlen(l.text));
        common::GfxDrawText(l.east ? px - 4 : px - 8 * n + 4, py - 4, l.text, kBlack, kPanel, kFontTerminal);
    }
    common::GfxDrawCircle(cx, cy, 73, kRoseRing);
    RoseUpdate(in, cx, cy);
}

enum class SlotKind { Panel, Rose };

// Calls fn(kind, x, y, channel) for the slots of a numeric page in drawing order: the left
// column then the right, top to bottom; channel 0 in the first or second row is a wind rose
// over four rows. Empty slots and channels outside the table are left out.
template <typename Fn>
void ForEachSlot(const Inputs& in, int page, Fn&& fn) {
    const auto& slots = in.record().settings.monitorLayout.panel[static_cast<std::size_t>(page)];
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const int channel = slots[static_cast<std::size_t>(column * kRows + row)];
            if (!IsChannel(channel)) continue;
            if (channel == 0 && row <= 1) {
                fn(SlotKind::Rose, ColumnX(column), RowY(row), channel);
                row += kRoseRows - 1;
            } else {
                fn(SlotKind::Panel, ColumnX(column), RowY(row), channel);
            }
        }
    }
}

void DrawNumericPage(const Inputs& in, int page) {
    common::DrawRaisedBox(0, 0, 623, 311, kDark, kPage, kLight);
    ForEachSlot(in, page, [&](SlotKind kind, int x, int y, int channel) {
        if (kind == SlotKind::Rose)
            RosePanel(in, x, y);
        else
            ValuePanel(in, x, y, channel);
    });
}

void UpdateNumericPage(const Inputs& in, int page) {
    ForEachSlot(in, page, [&](SlotKind kind, int x, int y, int channel) {
        if (kind == SlotKind::Rose)
            RoseUpdate(in, x + 148, y + 110);
        else
            PanelValue(in, x, y, channel);
    });
}

// ---------------------------------------------------------------------------------------------
// Trend pages.

const std::array<std::int8_t, 3>& TrendSlots(const Inputs& in, int page) {
    return in.record().settings.monitorLayout.trend[static_cast<std::size_t>(page)];
}

common::GraphScale ScaleOf(const Inputs& in, int channel) {
    const settings::ChannelRecord& ch = in.channel(channel);
    common::GraphScale s;
    s.format = ch.format;
    s.maximum = ch.scaleMax;
    s.minimum = ch.scaleMin;
    s.dirLabelStart = in.dirLabelStart;
    return s;
}

int TrendX(int column) { return column * kPlotWidth / store::kTrendColumns; }

void TrendCurves(const Inputs& in, int page) {
    g_cursor[static_cast<std::size_t>(page)] = kNoCursor;
    common::GfxFillBox(kPlotLeft + 1, kPlotTop + 1, kPlotRight - 1, kPlotBottom - 1, kPanel);
    for (int y : {77, 159, 241}) common::GfxDrawLine(kPlotLeft + 1, y, kPlotRight, y, kDark);
    for (int y : {118, 200}) common::GfxDrawLine(kPlotLeft + 1, y, kPlotRight, y, kBlack);
    const store::TrendRing& ring = TrendSnapshot();
    // The column after the newest holds the oldest second: the curve breaks there, in this
    // drawing only (the ring itself belongs to the record writers).
    const int current = ring.currentColumn;
    const int separator = current >= 0 && current < store::kTrendColumns ? (current + 1) % store::kTrendColumns : -1;
    const auto& slots = TrendSlots(in, page);
    for (int i = 0; i < 3; ++i) {
        const int channel = slots[static_cast<std::size_t>(i)];
        if (!IsChannel(channel)) continue;
        const int base = BandBase(i);
        const common::GraphScale scale = ScaleOf(in, channel);
        const auto& values = ring.values[static_cast<std::size_t>(channel)];
        bool joined = false;
        int px = 0, ph = 0;
        for (int j = 0; j < store::kTrendColumns; ++j) {
            const int h = j == separator ? common::kNoHeight
                                         : common::ValueToGraphY(scale, values[static_cast<std::size_t>(j)], kBandHeight);
            if (h == common::kNoHeight) {
                joined = false;
                continue;
            }
            const int x = TrendX(j);
            if (joined) common::GfxDrawLine(px + kPlotLeft + 1, base - ph, x + kPlotLeft + 1, base - h, kValueFill);
            joined = true;
            px = x;
            ph = h;
        }
    }
}

void DrawTrendPage(const Inputs& in, int page) {
    common::DrawRaisedBox(0, 0, 623, 311, kDark, kPage, kLight);
    PanelFrame(0, 16, 621, 300);
    const auto& slots = TrendSlots(in, page);
    char text[32];
    for (int i = 0; i < 3; ++i) {
        const int channel = slots[static_cast<std::size_t>(i)];
        if (!IsChannel(channel)) continue;
        const settings::ChannelRecord& ch = in.channel(channel);
        std::snprintf(text, sizeof text, "%6d", ch.scaleMax);
        Label(20, 39 + 82 * i, text, kFontTerminal);
        std::snprintf(text, sizeof text, "%6s", ch.name.c_str());
        Label(8, 53 + 82 * i, text, kFontText);
        Label(24, 85 + 82 * i, ch.unit, kFontText);
        std::snprintf(text, sizeof text, "%6d", ch.scaleMin);
        Label(20, 107 + 82 * i, text, kFontTerminal);
    }
    common::GfxDrawBox(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom, kBlack);
    for (int k = 1; k <= 9; ++k) {
        const int xk = kPlotLeft + k * kPlotWidth / 10;
        common::GfxDrawLine(xk, kPlotBottom, xk, kPlotBottom + 4, kBlack);
        std::snprintf(text, sizeof text, "%d", k);
        Label(xk - 4, kPlotBottom + 5, text, kFontTerminal);
    }
    TrendCurves(in, page);
}

void Cursor(int x) { common::GfxDrawLineXor(x, kCursorTop, x, kCursorBottom, kValueFill); }

void UpdateTrendPage(const Inputs& in, int page) {
    std::int16_t& cursor = g_cursor[static_cast<std::size_t>(page)];
    if (cursor != kNoCursor) Cursor(cursor);
    const store::TrendRing& ring = TrendSnapshot();
    const int current = ring.currentColumn, previous = ring.previousColumn;
    if (current <= 0 || current >= store::kTrendColumns) {
        cursor = kNoCursor;
        return;
    }
    const int x = kPlotLeft + TrendX(current);
    if (cursor == kNoCursor) {
        Cursor(x);
        cursor = static_cast<std::int16_t>(x);
        return;
    }
    const int from = previous == 0 ? kPlotLeft + 1 : cursor;
    const bool hasPrevious = previous >= 0 && previous < store::kTrendColumns;
    const auto& slots = TrendSlots(in, page);
    for (int i = 0; i < 3; ++i) {
        const int channel = slots[static_cast<std::size_t>(i)];
        if (!IsChannel(channel)) continue;
        const int base = BandBase(i);
        const auto& values = ring.values[static_cast<std::size_t>(channel)];
        const double pv = hasPrevious ? values[static_cast<std::size_t>(previous)] : store::kMissing;
        const double cv = values[static_cast<std::size_t>(current)];
        if (Present(pv) && Present(cv)) {
            const common::GraphScale scale = ScaleOf(in, channel);
            const int hp = common::ValueToGraphY(scale, pv, kBandHeight);
            const int hc = common::ValueToGraphY(scale, cv, kBandHeight);
            if (hp != common::kNoHeight && hc != common::kNoHeight)
                common::GfxDrawLine(from, base - hp, x, base - hc, kValueFill);
        }
        // The reading beside the band follows the live value, blanks when it is missing, so
        // a gap never leaves an old number standing as the current one.
        common::GfxDrawText(8, base - 45, PanelText(in.value(channel), in.channel(channel).format), kBlack, kPanel,
                            kFontTerminal);
    }
    Cursor(x);
    cursor = static_cast<std::int16_t>(x);
}

bool IsNumeric(const Inputs& in, int page) {
    return in.record().settings.monitorLayout.pageKind[static_cast<std::size_t>(page)] == 0;
}

}  // namespace

std::string PanelText(double value, int format) {
    const std::string text = common::FormatChannelValue(Present(value) ? value : store::kMissing, format);
    if (text[0] == ' ') return text.substr(1);
    std::size_t whole = text.find('.');
    if (whole == std::string::npos) whole = text.size();
    return whole <= common::kValueChars - 1 ? text.substr(0, common::kValueChars - 1)
                                            : std::string(common::kValueChars - 1, ' ');
}

void DrawMonitorPage(int page) {
    if (!IsPage(page) || !common::GfxActive()) return;
    const Inputs in;
    if (IsNumeric(in, page))
        DrawNumericPage(in, page);
    else
        DrawTrendPage(in, page);
}

void UpdateMonitorPage(int page) {
    if (!IsPage(page) || !common::GfxActive()) return;
    const Inputs in;
    if (IsNumeric(in, page))
        UpdateNumericPage(in, page);
    else
        UpdateTrendPage(in, page);
}

int TrendCursor(int page) { return IsPage(page) ? g_cursor[static_cast<std::size_t>(page)] : kNoCursor; }

void ResetMonitorDrawing() { g_cursor.fill(kNoCursor); }

}  // namespace monitor
