#pragma once
// The drawing layer: plain functions that draw with one of 16 numbered palette colours on the
// device context of the current paint or print pass (the view's canvas, a printer, a PDF), in
// the logical units of the pass's mapping. A pass runs: the view sets the device context,
// GfxInit, any drawing, GfxEnd. The layer draws as GDI did, because every picture of the
// system is laid out for it:
// - a box or circle covers both corner points (a box from (x1, y1) to (x2, y2) covers
//   x2 - x1 + 1 by y2 - y1 + 1 units);
// - a line covers its start point and not its end point;
// - a pen of width 0 or 1 is one device pixel under any mapping (cosmetic); wider pens are in
//   logical units, with round ends;
// - text is placed by the top-left corner of its first character cell, on an opaque
//   background in the given colour;
// - the exclusive-or calls combine the colour bit by bit with the canvas, so drawing the same
//   thing twice restores it (on a printer or PDF, which cannot combine, they draw nothing).
// Calls outside a pass, and colour numbers outside 0..15 (read as 0), draw nothing wrong.
// User-interface thread only.

#include <QRgb>
#include <array>
#include <string>
#include <string_view>

class QPainter;

namespace common {

struct DeviceContext;

constexpr int kPaletteSize = 16;
enum class PenStyle { Solid, Dotted };

// The colours every pass starts from (number: red, green, blue).
const std::array<QRgb, kPaletteSize>& DefaultPalette();

// Starts a pass on CurrentDeviceContext(): palette back to its defaults, pen solid of width
// 1 in colour 0, a solid brush in colour 0, text font 0 from the default parameters, black
// text on white. Without a device context the pass draws nothing.
void GfxInit();
// Ends the pass: the painter's own pen, brush, font and modes are back.
void GfxEnd();
// True between GfxInit and GfxEnd of a pass that has a painter.
bool GfxActive();
// A palette entry for the rest of the pass (the view's white and printing overrides).
void GfxSetPaletteColor(int colour, QRgb rgb);
QRgb GfxPaletteColor(int colour);

// Parameters of text font 0, in force from the next GfxDrawText with font 0: height 0 means 16,
// weight 0 means 400, an empty face "ＭＳ ゴシック"; escapement in tenths of a degree
// (counter-clockwise); width 0 is the face's own width. Reset by every GfxInit.
void GfxSetFont(int height, int width, int escapement, int orientation, int weight, std::string_view face);
void GfxSetPenColor(int colour);
void GfxSetPenStyle(PenStyle style, int width, int colour);
void GfxSetBrushColor(int colour);

void GfxMoveTo(int x, int y);
// One device pixel at the logical point.
void GfxSetPixel(int x, int y, int colour);
void GfxDrawLine(int x1, int y1, int x2, int y2, int colour);
void GfxDrawLineXor(int x1, int y1, int x2, int y2, int colour);
// Afterwards the pen is solid, width 1, in the colour.
void GfxDrawDottedLine(int x1, int y1, int x2, int y2, int colour);
// Afterwards the pen is solid, width 1.
void GfxDrawWideLine(int x1, int y1, int x2, int y2, int colour, int width);
// The outline (x1, y1), (x2, y1), (x2, y2), (x1, y2) with the current pen.
void GfxDrawBox(int x1, int y1, int x2, int y2, int colour);
void GfxFillBox(int x1, int y1, int x2, int y2, int colour);
void GfxFillBoxXor(int x1, int y1, int x2, int y2, int colour);
void GfxDrawCircle(int x, int y, int radius, int colour);
void GfxFillCircle(int x, int y, int radius, int penColour, int brushColour);
// The pie of the ellipse in the box (x1, y1)-(x2, y2), both corners covered, from the ray
// towards (xStart, yStart) counter-clockwise to the ray towards (xEnd, yEnd); equal rays give
// the whole ellipse. Filled in the brush colour, outlined in the pen colour.
void GfxFillPie(int x1, int y1, int x2, int y2, int xStart, int yStart, int xEnd, int yEnd, int penColour,
                int brushColour);
// points: count (x, y) pairs; filled by the non-zero winding rule.
void GfxFillPolygon(const int* points, int count, int penColour, int brushColour);

// Text fonts of GfxDrawText.
constexpr int kFontText = 0;      // the GfxSetFont parameters ("ＭＳ ゴシック" 16 by default)
constexpr int kFontTerminal = 1;  // fixed pitch, 14 high and 8 wide, drawn at (x + 1, y - 3)

// UTF-8 text with its top-left corner at (x, y) in the text colour on the background colour.
// The font stays selected for GfxDrawTextAtCursor.
void GfxDrawText(int x, int y, std::string_view text, int textColour, int backColour, int font);
// The text at the current position with the selected font and colours; the current position
// moves past it.
void GfxDrawTextAtCursor(std::string_view text);
// The width of a text in the selected font, in logical units.
int GfxTextWidth(std::string_view text);

// A filled box in fill colour with its top and left edges in the light colour and its bottom
// and right edges in the dark colour.
void DrawRaisedBox(int x1, int y1, int x2, int y2, int dark, int fill, int light);

// Large seven-segment characters of the value panels, one cell of pitch units (24) each from
// x: '0'-'9' and '-' draw all seven segments, lit ones filled in the brush colour and outlined
// in the pen colour, unlit ones in colour 15; '.' and ':' draw only their dots (the rest of
// the cell stays as it is); a blank clears the cell to colour 15; any other character leaves
// its cell alone.
void DrawBigDigits(int x, int y, int penColour, int brushColour, std::string_view text, int pitch = 24);

// Large compass letters: the characters at positions 3, 4 and 5 of text in cells of 24 units at
// x + 72, x + 96 and x + 120. A cell whose character differs from the one last drawn in that
// row is cleared to colour 15 and, for 'E', 'N', 'S' or 'W', shows the letter in the pen and
// brush colours; an unchanged cell is not touched. Rows are the channels 0..27. The memory
// holds for the view's canvas and for the place the row was last drawn at: a row drawn at
// another device position (another page of the 2 x 2 grid), on a printer, or with a row
// outside 0..27 is drawn whole.
void DrawBigCompassLetters(int x, int y, int penColour, int brushColour, std::string_view text, int row);
// Forgets the letters last drawn in the row, so that the next call draws all three cells.
void ResetBigLetterCache(int row);
constexpr int kLetterRows = 28;

// Back to the state at program start: no pass, an empty compass-letter cache (test fixtures).
void ResetDrawingLayer();

}  // namespace common
