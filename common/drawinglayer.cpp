#include "common/drawinglayer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/devicecontext.h"

namespace common {
namespace {

constexpr int kDefaultFontHeight = 16;
constexpr int kDefaultFontWeight = 400;
const char* const kDefaultFace = "ＭＳ ゴシック";
const char* const kTerminalFace = "Terminal";
constexpr int kTerminalHeight = 14;
constexpr int kTerminalWidth = 8;
constexpr int kCleared = 15;

struct FontParams {
    int height = kDefaultFontHeight;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = kDefaultFontWeight;
    QString face = QString::fromUtf8(kDefaultFace);
    bool operator==(const FontParams&) const = default;
};

// A text font as it is drawn: the font, its cell height and the offset GfxDrawText adds.
struct TextFont {
    QFont font;
    double cellHeight = kDefaultFontHeight;
    double ascent = 0;
    int escapement = 0;
    QPoint offset{0, 0};
};

struct Layer {
    DeviceContext* dc = nullptr;
    QPainter* p = nullptr;
    // The canvas's raster engine: lines are set pixel by pixel, exclusive-or combines.
    bool raster = false;
    std::array<QRgb, kPaletteSize> palette{};
    PenStyle penStyle = PenStyle::Solid;
    int penWidth = 1;
    QRgb penRgb = 0;
    QRgb brushRgb = 0;
    FontParams font0;
    TextFont text;
    QRgb textRgb = qRgb(0, 0, 0);
    QRgb backRgb = qRgb(255, 255, 255);

    // The painter's own state, put back by GfxEnd.
    QPen savedPen;
    QBrush savedBrush;
    QFont savedFont;
    bool savedAntialiasing = false;
    Qt::BGMode savedBackgroundMode = Qt::TransparentMode;
    QPainter::CompositionMode savedMode = QPainter::CompositionMode_SourceOver;
};

Layer g_layer;

// The compass letters last drawn per row, and where on the canvas.
struct LetterRow {
    std::array<char, 3> cells{};
    QPoint device{};
};
std::array<LetterRow, kLetterRows> g_letters;

QRgb Colour(int colour) { return g_layer.palette[colour >= 0 && colour < kPaletteSize ? colour : 0]; }

QPen MakePen(PenStyle style, int width, QRgb rgb) {
    QPen pen{QColor(rgb)};
    if (width <= 1) {
        // One device pixel whatever the mapping; a flat cap leaves the end point out.
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (style == PenStyle::Dotted) pen.setDashPattern({3, 3});
    } else {
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

void SelectPen(QRgb rgb) {
    g_layer.penRgb = rgb;
    g_layer.p->setPen(MakePen(g_layer.penStyle, g_layer.penWidth, rgb));
}

void SelectBrush(QRgb rgb) {
    g_layer.brushRgb = rgb;
    g_layer.p->setBrush(QColor(rgb));
}

QRectF InclusiveBox(int x1, int y1, int x2, int y2) {
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    return QRectF(l, t, r - l + 1, b - t + 1);
}

// An exclusive-or goes through the raster engine only.
class XorMode {
public:
    XorMode() {
        if (g_layer.raster) g_layer.p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    ~XorMode() {
        if (g_layer.raster) g_layer.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
};

// The device pixel of a logical point, rounded as the mapping of the pass puts it.
QPoint DevicePixel(const QTransform& t, int x, int y) { return t.map(QPointF(x, y)).toPoint(); }

// A line with the pen of the layer. On the canvas a one-pixel pen sets the pixels from the
// start to the end point itself: Qt leaves out the end with the larger coordinate, not the
// end point, so a line drawn leftwards or upwards would lose its start pixel, and a line
// drawn back over itself with exclusive or would not restore the canvas.
void DrawLayerLine(int x1, int y1, int x2, int y2) {
    QPainter& p = *g_layer.p;
    if (!g_layer.raster || g_layer.penWidth > 1) {
        p.drawLine(x1, y1, x2, y2);
        return;
    }
    const QTransform t = p.worldTransform();
    const QPoint s = DevicePixel(t, x1, y1);
    const QPoint e = DevicePixel(t, x2, y2);
    const int dx = std::abs(e.x() - s.x()), dy = std::abs(e.y() - s.y());
    const int sx = e.x() > s.x() ? 1 : -1, sy = e.y() > s.y() ? 1 : -1;
    const int n = std::max(dx, dy);
    const bool dotted = g_layer.penStyle == PenStyle::Dotted;
    if (n == 0) return;
    // A solid line along an axis is the run of its pixels as one box: the graphs' bars, ticks
    // and frames are thousands of them a pass.
    if (!dotted && (dx == 0 || dy == 0)) {
        const QRect run = dx == 0 ? QRect(s.x(), sy > 0 ? s.y() : e.y() + 1, 1, dy)
                                  : QRect(sx > 0 ? s.x() : e.x() + 1, s.y(), dx, 1);
        p.setWorldTransform(QTransform());
        p.fillRect(run, QColor(g_layer.penRgb));
        p.setWorldTransform(t);
        return;
    }
    thread_local std::vector<QPoint> pixels;
    pixels.clear();
    int x = s.x(), y = s.y(), err = dx - dy;
    for (int i = 0; i < n; ++i) {
        if (!dotted || i % 6 < 3) pixels.push_back(QPoint(x, y));  // 3 on, 3 off
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    if (pixels.empty()) return;
    p.setWorldTransform(QTransform());
    p.setPen(MakePen(PenStyle::Solid, 1, g_layer.penRgb));
    p.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
    p.setPen(MakePen(g_layer.penStyle, g_layer.penWidth, g_layer.penRgb));
    p.setWorldTransform(t);
}

// Widens or narrows a scalable face so that its characters are `width` units wide.
void SetCharWidth(QFont& font, double width) {
    const double natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    if (natural > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(width * 100 / natural)), 1, 4000));
}

TextFont BuildTextFont(int id, const FontParams& fp) {
    TextFont t;
    const bool terminal = id == kFontTerminal;
    t.font = QFont(terminal ? QString::fromUtf8(kTerminalFace) : fp.face);
    t.font.setStyleHint(QFont::TypeWriter);
    t.font.setFixedPitch(true);
    // Metrics measured unscaled must match glyphs drawn under the pass's mapping.
    t.font.setHintingPreference(QFont::PreferNoHinting);
    t.font.setStyleStrategy(QFont::ForceOutline);
    // The faces of the drawings have cells as high as their em square.
    const int height = terminal ? kTerminalHeight : std::abs(fp.height);
    t.font.setPixelSize(std::max(height, 1));
    t.font.setWeight(static_cast<QFont::Weight>(std::clamp(fp.weight, 1, 1000)));
    if (terminal)
        SetCharWidth(t.font, kTerminalWidth);
    else if (fp.width > 0)
        SetCharWidth(t.font, fp.width);
    t.cellHeight = height;
    t.ascent = std::min(QFontMetricsF(t.font).ascent(), static_cast<double>(height));
    t.escapement = fp.escapement;
    t.offset = terminal ? QPoint(1, -3) : QPoint(0, 0);
    return t;
}

// Building a font and measuring it costs more than drawing its text: the last font of each
// kind is kept for as long as its parameters stay the same.
const TextFont& MakeTextFont(int id) {
    struct Kept {
        bool valid = false;
        FontParams params;
        TextFont font;
    };
    static Kept kept[2];
    Kept& k = kept[id == kFontTerminal ? 1 : 0];
    if (!k.valid || !(k.params == g_layer.font0)) {
        k.font = BuildTextFont(id, g_layer.font0);
        k.params = g_layer.font0;
        k.valid = true;
    }
    return k.font;
}

// The selected font's text with its cell's top-left corner at (x, y); returns its width.
double DrawSelected(double x, double y, const QString& s) {
    QPainter& p = *g_layer.p;
    const TextFont& t = g_layer.text;
    const double width = QFontMetricsF(t.font).horizontalAdvance(s);
    const QTransform saved = p.worldTransform();
    if (t.escapement != 0) {
        p.translate(x, y);
        p.rotate(-t.escapement / 10.0);
        p.translate(-x, -y);
    }
    p.fillRect(QRectF(x, y, width, t.cellHeight), QColor(g_layer.backRgb));
    p.setFont(t.font);
    p.setPen(QColor(g_layer.textRgb));
    p.drawText(QPointF(x, y + t.ascent), s);
    if (t.escapement != 0) p.setWorldTransform(saved);
    p.setPen(MakePen(g_layer.penStyle, g_layer.penWidth, g_layer.penRgb));
    return width;
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

const std::array<QRgb, kPaletteSize>& DefaultPalette() {
    static const std::array<QRgb, kPaletteSize> kPalette = {
        qRgb(0, 0, 0),       qRgb(64, 64, 240),   qRgb(192, 64, 64),  qRgb(192, 64, 192),
        qRgb(64, 192, 64),   qRgb(64, 192, 192),  qRgb(192, 192, 64), qRgb(240, 240, 240),
        qRgb(176, 176, 176), qRgb(16, 80, 96),    qRgb(128, 32, 32),  qRgb(176, 112, 176),
        qRgb(16, 80, 32),    qRgb(32, 128, 128),  qRgb(128, 128, 0),  qRgb(208, 208, 208)};
    return kPalette;
}

void GfxInit() {
    // A pass left open is dropped without touching its painter, which may be gone.
    g_layer = Layer{};
    DeviceContext* dc = CurrentDeviceContext();
    if (!dc || !dc->painter) return;
    Layer& l = g_layer;
    l.dc = dc;
    l.p = dc->painter;
    // Printers and the PDF engine claim raster operations but cannot combine with the page.
    l.raster = !dc->printing && l.p->paintEngine() && l.p->paintEngine()->type() == QPaintEngine::Raster;
    l.savedPen = l.p->pen();
    l.savedBrush = l.p->brush();
    l.savedFont = l.p->font();
    l.savedAntialiasing = l.p->testRenderHint(QPainter::Antialiasing);
    l.savedBackgroundMode = l.p->backgroundMode();
    l.savedMode = l.p->compositionMode();
    // Screens and printers here show 24-bit colour: every default is its own nearest colour.
    l.palette = DefaultPalette();
    l.p->setRenderHint(QPainter::Antialiasing, false);
    l.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    l.p->setBackgroundMode(Qt::TransparentMode);
    SelectPen(Colour(0));
    SelectBrush(Colour(0));
    l.text = MakeTextFont(kFontText);
}

void GfxEnd() {
    Layer& l = g_layer;
    if (l.p) {
        l.p->setPen(l.savedPen);
        l.p->setBrush(l.savedBrush);
        l.p->setFont(l.savedFont);
        l.p->setRenderHint(QPainter::Antialiasing, l.savedAntialiasing);
        l.p->setBackgroundMode(l.savedBackgroundMode);
        l.p->setCompositionMode(l.savedMode);
    }
    l = Layer{};
}

bool GfxActive() { return g_layer.p != nullptr; }

void GfxSetPaletteColor(int colour, QRgb rgb) {
    if (colour >= 0 && colour < kPaletteSize) g_layer.palette[colour] = rgb | 0xFF000000u;
}

QRgb GfxPaletteColor(int colour) { return Colour(colour); }

void GfxSetFont(int height, int width, int escapement, int orientation, int weight, std::string_view face) {
    FontParams& f = g_layer.font0;
    f.height = height == 0 ? kDefaultFontHeight : height;
    f.width = width;
    f.escapement = escapement;
    f.orientation = orientation;
    f.weight = weight == 0 ? kDefaultFontWeight : weight;
    f.face = face.empty() ? QString::fromUtf8(kDefaultFace) : FromUtf8(face.substr(0, 31));
}

void GfxSetPenColor(int colour) {
    if (g_layer.p) SelectPen(Colour(colour));
}

void GfxSetPenStyle(PenStyle style, int width, int colour) {
    g_layer.penStyle = style;
    g_layer.penWidth = width;
    GfxSetPenColor(colour);
}

void GfxSetBrushColor(int colour) {
    if (g_layer.p) SelectBrush(Colour(colour));
}

void GfxMoveTo(int x, int y) {
    if (g_layer.dc) g_layer.dc->currentPosition = QPoint(x, y);
}

void GfxSetPixel(int x, int y, int colour) {
    if (!g_layer.p) return;
    QPainter& p = *g_layer.p;
    const QTransform t = p.worldTransform();
    p.setWorldTransform(QTransform());
    p.setPen(MakePen(PenStyle::Solid, 1, Colour(colour)));
    p.drawPoint(DevicePixel(t, x, y));
    p.setPen(MakePen(g_layer.penStyle, g_layer.penWidth, g_layer.penRgb));
    p.setWorldTransform(t);
}

void GfxDrawLine(int x1, int y1, int x2, int y2, int colour) {
    if (!g_layer.p) return;
    SelectPen(Colour(colour));
    DrawLayerLine(x1, y1, x2, y2);
    g_layer.dc->currentPosition = QPoint(x2, y2);
}

void GfxDrawLineXor(int x1, int y1, int x2, int y2, int colour) {
    if (!g_layer.p) return;
    SelectPen(Colour(colour));
    if (g_layer.raster) {
        XorMode xorMode;
        DrawLayerLine(x1, y1, x2, y2);
    }
    g_layer.dc->currentPosition = QPoint(x2, y2);
}

void GfxDrawDottedLine(int x1, int y1, int x2, int y2, int colour) {
    GfxSetPenStyle(PenStyle::Dotted, 1, colour);
    if (g_layer.p) DrawLayerLine(x1, y1, x2, y2);
    GfxSetPenStyle(PenStyle::Solid, 1, colour);
    if (g_layer.dc) g_layer.dc->currentPosition = QPoint(x2, y2);
}

void GfxDrawWideLine(int x1, int y1, int x2, int y2, int colour, int width) {
    GfxSetPenStyle(PenStyle::Solid, width, colour);
    if (g_layer.p) DrawLayerLine(x1, y1, x2, y2);
    GfxSetPenStyle(PenStyle::Solid, 1, colour);
    if (g_layer.dc) g_layer.dc->currentPosition = QPoint(x2, y2);
}

void GfxDrawBox(int x1, int y1, int x2, int y2, int colour) {
    if (!g_layer.p) return;
    SelectPen(Colour(colour));
    const QPoint path[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    if (g_layer.raster && g_layer.penWidth <= 1) {
        for (int i = 0; i < 4; ++i) DrawLayerLine(path[i].x(), path[i].y(), path[i + 1].x(), path[i + 1].y());
    } else {
        g_layer.p->drawPolyline(path, 5);
    }
    g_layer.dc->currentPosition = QPoint(x1, y1);
}

void GfxFillBox(int x1, int y1, int x2, int y2, int colour) {
    if (!g_layer.p) return;
    SelectPen(Colour(colour));
    SelectBrush(Colour(colour));
    g_layer.p->fillRect(InclusiveBox(x1, y1, x2, y2), QColor(Colour(colour)));
}

void GfxFillBoxXor(int x1, int y1, int x2, int y2, int colour) {
    if (!g_layer.p) return;
    SelectPen(Colour(colour));
    SelectBrush(Colour(colour));
    if (!g_layer.raster) return;
    XorMode xorMode;
    g_layer.p->fillRect(InclusiveBox(x1, y1, x2, y2), QColor(Colour(colour)));
}

void GfxDrawCircle(int x, int y, int radius, int colour) {
    if (!g_layer.p) return;
    SelectPen(Colour(colour));
    const QBrush brush = g_layer.p->brush();
    g_layer.p->setBrush(Qt::NoBrush);
    // An outline through x - r .. x + r: Qt's outline covers the rectangle's far edges too.
    g_layer.p->drawEllipse(QRectF(x - radius, y - radius, 2 * radius, 2 * radius));
    g_layer.p->setBrush(brush);
}

void GfxFillCircle(int x, int y, int radius, int penColour, int brushColour) {
    if (!g_layer.p) return;
    SelectPen(Colour(penColour));
    SelectBrush(Colour(brushColour));
    g_layer.p->drawEllipse(QRectF(x - radius, y - radius, 2 * radius, 2 * radius));
}

void GfxFillPie(int x1, int y1, int x2, int y2, int xStart, int yStart, int xEnd, int yEnd, int penColour,
                int brushColour) {
    if (!g_layer.p) return;
    SelectPen(Colour(penColour));
    SelectBrush(Colour(brushColour));
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    // Qt's angles run counter-clockwise on the screen from three o'clock, y pointing up.
    const auto angle = [&](int x, int y) { return std::atan2(cy - y, x - cx) * 180.0 / M_PI; };
    const double from = angle(xStart, yStart);
    double span = angle(xEnd, yEnd) - from;
    while (span <= 0) span += 360.0;
    const QRectF box(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    g_layer.p->drawPie(box, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
}

void GfxFillPolygon(const int* points, int count, int penColour, int brushColour) {
    if (!g_layer.p || !points || count <= 0) return;
    SelectPen(Colour(penColour));
    SelectBrush(Colour(brushColour));
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) polygon.setPoint(i, points[2 * i], points[2 * i + 1]);
    g_layer.p->drawPolygon(polygon, Qt::WindingFill);
}

void GfxDrawText(int x, int y, std::string_view text, int textColour, int backColour, int font) {
    if (!g_layer.p) return;
    g_layer.text = MakeTextFont(font == kFontTerminal ? kFontTerminal : kFontText);
    g_layer.textRgb = Colour(textColour);
    g_layer.backRgb = Colour(backColour);
    DrawSelected(x + g_layer.text.offset.x(), y + g_layer.text.offset.y(), FromUtf8(text));
}

void GfxDrawTextAtCursor(std::string_view text) {
    if (!g_layer.p) return;
    QPoint& at = g_layer.dc->currentPosition;
    const double width = DrawSelected(at.x(), at.y(), FromUtf8(text));
    at.setX(at.x() + static_cast<int>(std::lround(width)));
}

int GfxTextWidth(std::string_view text) {
    if (!g_layer.p) return 0;
    return static_cast<int>(std::lround(QFontMetricsF(g_layer.text.font).horizontalAdvance(FromUtf8(text))));
}

void DrawRaisedBox(int x1, int y1, int x2, int y2, int dark, int fill, int light) {
    GfxFillBox(x1, y1, x2, y2, fill);
    GfxDrawLine(x1 + 1, y1, x2, y1, light);
    GfxDrawLine(x1, y1 + 1, x1, y2, light);
    GfxDrawLine(x1 + 1, y2, x2, y2, dark);
    GfxDrawLine(x2, y1 + 1, x2, y2, dark);
}

// ---------------------------------------------------------------------------------------------
// Big digits and compass letters.

namespace {

// Segments 1 upper left, 2 top, 3 upper right, 4 middle, 5 lower left, 6 bottom, 7 lower
// right, as points relative to the cell's top-left corner.
struct Segment {
    int count;
    int points[12];
};
const Segment kSegments[7] = {
    {4, {5, 1, 7, 3, 7, 8, 5, 10}},
    {4, {6, 0, 18, 0, 16, 2, 8, 2}},
    {4, {19, 1, 19, 10, 17, 8, 17, 3}},
    {6, {6, 11, 7, 10, 17, 10, 18, 11, 17, 12, 7, 12}},
    {4, {5, 12, 7, 14, 7, 19, 5, 21}},
    {4, {6, 22, 8, 20, 16, 20, 18, 22}},
    {4, {19, 12, 19, 21, 17, 19, 17, 14}},
};

// Lit segments of '0'..'9' and '-': bit s - 1 for segment s.
constexpr unsigned Segs(std::initializer_list<int> on) {
    unsigned m = 0;
    for (int s : on) m |= 1u << (s - 1);
    return m;
}
const unsigned kDigitSegments[10] = {
    Segs({1, 2, 3, 5, 6, 7}), Segs({3, 7}),          Segs({2, 3, 4, 5, 6}), Segs({2, 3, 4, 6, 7}),
    Segs({1, 3, 4, 7}),       Segs({1, 2, 4, 6, 7}), Segs({1, 2, 4, 5, 6, 7}), Segs({2, 3, 7}),
    Segs({1, 2, 3, 4, 5, 6, 7}), Segs({1, 2, 3, 4, 6, 7})};
const unsigned kMinusSegments = Segs({4});

void DrawShape(int cx, int cy, const int* points, int count, int pen, int brush) {
    int moved[2 * 40];
    for (int i = 0; i < count; ++i) {
        moved[2 * i] = cx + points[2 * i];
        moved[2 * i + 1] = cy + points[2 * i + 1];
    }
    GfxFillPolygon(moved, count, pen, brush);
}

void DrawSevenSegments(int cx, int cy, unsigned lit, int pen, int brush) {
    for (int s = 0; s < 7; ++s) {
        const bool on = (lit >> s) & 1u;
        DrawShape(cx, cy, kSegments[s].points, kSegments[s].count, on ? pen : kCleared, on ? brush : kCleared);
    }
}

const int kLetterE[] = {4,  0,  19, 0,  19, 3,  17, 3,  17, 2,  7,  2,  7,  9,  14, 9,  14, 8,  16, 8,  16, 12,
                        14, 12, 14, 11, 7,  11, 7,  18, 17, 18, 17, 17, 19, 17, 19, 20, 4,  20, 4,  18, 5,  18,
                        5,  2,  4,  2,  4,  0};
const int kLetterN[] = {4,  0,  8,  0, 16, 15, 16, 2,  15, 2, 15, 0, 19, 0,  19, 2,  18, 2, 18, 20, 16, 20,
                        7,  4,  7,  18, 8, 18, 8,  20, 4,  20, 4, 18, 5, 18, 5,  2,  4,  2, 4,  0};
const int kLetterS[] = {7,  0,  16, 0,  17, 1,  17, 0,  19, 0,  19, 5,  17, 5,  17, 4,  15, 2,  8,  2,  6,  4,
                        6,  7,  8,  9,  16, 9,  19, 12, 19, 17, 16, 20, 7,  20, 6,  19, 6,  20, 4,  20, 4,  15,
                        6,  15, 6,  16, 8,  18, 15, 18, 17, 16, 17, 13, 15, 11, 7,  11, 4,  8,  4,  3,  7,  0};
const int kLetterW[] = {2,  0, 7, 0,  7,  2,  6,  2,  9,  13, 12, 5,  15, 13, 18, 2,  17, 2,  17, 0,
                        22, 0, 22, 2, 21, 2, 15, 20, 12, 12, 9,  20, 3,  2,  2,  2,  2,  0};

struct Letter {
    char c;
    const int* points;
    int count;
};
const Letter kLetters[] = {{'E', kLetterE, 25}, {'N', kLetterN, 21}, {'S', kLetterS, 33}, {'W', kLetterW, 19}};

void DrawLetterCell(int cx, int cy, char c, int pen, int brush) {
    GfxFillBox(cx, cy, cx + 24, cy + 24, kCleared);
    for (const Letter& l : kLetters)
        if (l.c == c) DrawShape(cx, cy, l.points, l.count, pen, brush);
}

}  // namespace

void DrawBigDigits(int x, int y, int penColour, int brushColour, std::string_view text, int pitch) {
    if (!g_layer.p) return;
    int cx = x;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            DrawSevenSegments(cx, y, kDigitSegments[c - '0'], penColour, brushColour);
        } else if (c == '-') {
            DrawSevenSegments(cx, y, kMinusSegments, penColour, brushColour);
        } else if (c == '.') {
            GfxFillCircle(cx + 12, y + 21, 2, penColour, brushColour);
        } else if (c == ':') {
            GfxFillCircle(cx + 14, y + 3, 2, penColour, brushColour);
            GfxFillCircle(cx + 14, y + 19, 2, penColour, brushColour);
        } else if (c == ' ') {
            GfxFillBox(cx, y, cx + 23, y + 24, kCleared);
        }
        cx += pitch;
    }
}

void DrawBigCompassLetters(int x, int y, int penColour, int brushColour, std::string_view text, int row) {
    if (!g_layer.p) return;
    const int first = x + 72;
    // Only the canvas keeps what was drawn; a printer page starts blank.
    const bool cached = row >= 0 && row < kLetterRows && g_layer.dc->surface && !g_layer.dc->printing;
    LetterRow scratch;
    LetterRow& memory = cached ? g_letters[row] : scratch;
    const QPoint device = g_layer.p->worldTransform().map(QPoint(first, y));
    if (memory.device != device) {
        memory.cells.fill('\0');
        memory.device = device;
    }
    for (int i = 0; i < 3; ++i) {
        const std::size_t pos = 3 + static_cast<std::size_t>(i);
        const char c = pos < text.size() ? text[pos] : ' ';
        if (memory.cells[i] == c) continue;
        memory.cells[i] = c;
        DrawLetterCell(first + 24 * i, y, c, penColour, brushColour);
    }
}

void ResetBigLetterCache(int row) {
    if (row >= 0 && row < kLetterRows) g_letters[row].cells.fill('\0');
}

void ResetDrawingLayer() {
    g_layer = Layer{};
    g_letters = {};
}

}  // namespace common
