#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <memory>
#include <string>
#include <vector>

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "tests/support/fakes.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

QRgb Pal(int colour) { return common::DefaultPalette()[colour]; }

// A canvas with a painter and a device context, inside a pass of the layer.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        common::ResetDrawingLayer();
        Open(64, 48, kWhite);
    }
    void TearDown() override {
        Close();
        common::ResetDrawingLayer();
    }

    void Open(int w, int h, QRgb fill) {
        canvas = QImage(w, h, QImage::Format_RGB32);
        canvas.fill(fill);
        painter = std::make_unique<QPainter>(&canvas);
        dc = std::make_unique<common::DeviceContext>();
        dc->painter = painter.get();
        dc->surface = &canvas;
        common::SetCurrentDeviceContext(dc.get());
        common::GfxInit();
    }
    void Close() {
        common::GfxEnd();
        common::SetCurrentDeviceContext(nullptr);
        painter.reset();
        dc.reset();
    }
    // The canvas as it is now (the painter draws straight into it).
    QRgb At(int x, int y) const { return canvas.pixel(x, y) | 0xFF000000u; }
    // The smallest rectangle holding every pixel of a colour (or not of it, when `other`).
    QRect Bounds(QRgb colour, bool other = false) const {
        QRect r;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if ((At(x, y) == colour) != other) r |= QRect(x, y, 1, 1);
        return r;
    }
    int Count(QRgb colour) const {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) n += At(x, y) == colour;
        return n;
    }
    // The top-left w x h pixels as characters: '.' white, then the key's characters by colour.
    std::vector<std::string> Map(int w, int h, const std::vector<std::pair<char, QRgb>>& key) const {
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                char c = '?';
                if (At(x, y) == kWhite) c = '.';
                for (const auto& k : key)
                    if (At(x, y) == k.second) c = k.first;
                row += c;
            }
            rows.push_back(row);
        }
        return rows;
    }

    QImage canvas;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<common::DeviceContext> dc;
};

TEST_F(Drawing, BoxesCoverBothCornersAndLinesLeaveTheirEndPointOut) {
    common::GfxFillBox(0, 0, 0, 0, 2);
    EXPECT_EQ(Count(Pal(2)), 1);
    EXPECT_EQ(At(0, 0), Pal(2));

    common::GfxFillBox(10, 20, 6, 17, 4);  // corners in either order
    EXPECT_EQ(Bounds(Pal(4)), QRect(QPoint(6, 17), QPoint(10, 20)));
    EXPECT_EQ(Count(Pal(4)), 5 * 4);

    common::GfxDrawLine(20, 2, 30, 2, 1);   // to the right
    common::GfxDrawLine(40, 12, 40, 2, 3);  // upwards
    common::GfxDrawLine(30, 8, 20, 8, 6);   // to the left
    common::GfxDrawLine(45, 2, 45, 12, 8);  // downwards
    EXPECT_EQ(Bounds(Pal(1)), QRect(QPoint(20, 2), QPoint(29, 2)));
    EXPECT_EQ(Bounds(Pal(8)), QRect(QPoint(45, 2), QPoint(45, 11)));
    EXPECT_EQ(Count(Pal(8)), 10);
    EXPECT_EQ(Bounds(Pal(3)), QRect(QPoint(40, 3), QPoint(40, 12)));
    EXPECT_EQ(Bounds(Pal(6)), QRect(QPoint(21, 8), QPoint(30, 8)));
    EXPECT_EQ(dc->currentPosition, QPoint(45, 12));

    common::GfxDrawLine(57, 37, 50, 30, 5);  // diagonal: the start, not the end
    EXPECT_EQ(At(57, 37), Pal(5));
    EXPECT_EQ(At(51, 31), Pal(5));
    EXPECT_EQ(At(50, 30), kWhite);
    EXPECT_EQ(Count(Pal(5)), 7);
}

TEST_F(Drawing, BoxOutlineAndRaisedBoxPixelByPixel) {
    common::GfxDrawBox(0, 0, 4, 3, 0);
    EXPECT_EQ(Map(6, 5, {{'#', Pal(0)}}), (std::vector<std::string>{
                                               "#####.",
                                               "#...#.",
                                               "#...#.",
                                               "#####.",
                                               "......"}));
    Close();
    Open(64, 48, kWhite);
    common::DrawRaisedBox(0, 0, 9, 5, 8, 13, 7);
    EXPECT_EQ(Map(11, 7, {{'d', Pal(8)}, {'f', Pal(13)}, {'l', Pal(7)}}), (std::vector<std::string>{
                                                                               "fllllllllf.",
                                                                               "lffffffffd.",
                                                                               "lffffffffd.",
                                                                               "lffffffffd.",
                                                                               "lffffffffd.",
                                                                               "fddddddddf.",
                                                                               "..........."}));
}

TEST_F(Drawing, ExclusiveOrTwiceRestoresTheCanvas) {
    common::GfxFillBox(0, 0, 31, 47, 13);
    common::GfxFillBox(32, 0, 63, 47, 6);
    common::DrawBigDigits(2, 2, 10, 2, "8", 24);
    const QImage before = canvas.copy();

    common::GfxDrawLineXor(10, 1, 10, 40, 2);
    EXPECT_EQ(At(10, 20), (Pal(13) ^ Pal(2)) | 0xFF000000u);  // combined bit by bit
    EXPECT_EQ(At(10, 40), before.pixel(10, 40));                // without its end point
    common::GfxFillBoxXor(20, 5, 45, 30, 2);
    EXPECT_NE(canvas, before);
    common::GfxFillBoxXor(20, 5, 45, 30, 2);
    common::GfxDrawLineXor(10, 1, 10, 40, 2);
    EXPECT_EQ(canvas, before);

    // Drawing goes on normally afterwards.
    common::GfxDrawLine(0, 45, 8, 45, 2);
    EXPECT_EQ(At(3, 45), Pal(2));
}

TEST_F(Drawing, PenOfWidthOneIsOneDevicePixelUnderAScaledMapping) {
    dc->SetMapMode(common::MapMode::Anisotropic);
    dc->SetWindowExt(16, 12);
    dc->SetViewportExt(64, 48);  // 4 device pixels a unit
    common::GfxDrawLine(0, 2, 10, 2, 2);
    common::GfxDrawBox(1, 5, 12, 10, 1);
    // Full colour only, never a grey blend, and one pixel thick.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb c = At(x, y);
            ASSERT_TRUE(c == kWhite || c == Pal(2) || c == Pal(1)) << x << "," << y;
        }
    const QRect line = Bounds(Pal(2));
    EXPECT_EQ(line.height(), 1);
    EXPECT_EQ(line.left(), 0);
    EXPECT_EQ(line.right(), 39);  // 10 units less the end pixel
    EXPECT_EQ(Count(Pal(2)), 40);

    // A unit box is a block of 4 x 4 pixels.
    common::GfxFillBox(14, 0, 14, 0, 4);
    EXPECT_EQ(Bounds(Pal(4)), QRect(56, 0, 4, 4));
}

TEST_F(Drawing, TextScalesWithTheMappingFromItsTopLeftCorner) {
    Close();
    Open(160, 100, kWhite);
    dc->SetMapMode(common::MapMode::Anisotropic);
    dc->SetWindowExt(40, 25);
    dc->SetViewportExt(160, 100);  // 4 device pixels a unit
    common::GfxDrawText(3, 2, "8", 0, 6, common::kFontText);
    const QRect back = Bounds(Pal(6));
    EXPECT_EQ(back.topLeft(), QPoint(12, 8));
    EXPECT_EQ(back.height(), 64);
    EXPECT_NEAR(back.width(), 32, 2);
    EXPECT_EQ(Bounds(kWhite, true), back);
}

TEST_F(Drawing, DottedAndWideLinesLeaveASolidThinPen) {
    common::GfxDrawDottedLine(0, 2, 60, 2, 2);
    const int dotted = Count(Pal(2));
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 45);  // gaps
    common::GfxDrawLine(0, 6, 60, 6, 3);
    EXPECT_EQ(Count(Pal(3)), 60);

    common::GfxDrawWideLine(0, 20, 60, 20, 4, 5);
    EXPECT_GE(Bounds(Pal(4)).height(), 5);
    common::GfxDrawLine(0, 40, 60, 40, 5);
    EXPECT_EQ(Bounds(Pal(5)).height(), 1);
    EXPECT_EQ(Count(Pal(5)), 60);
}

TEST_F(Drawing, CirclesAndPolygonsCoverTheirInclusiveBox) {
    common::GfxDrawCircle(10, 10, 3, 0);
    EXPECT_EQ(Bounds(Pal(0)), QRect(QPoint(7, 7), QPoint(13, 13)));
    EXPECT_EQ(At(10, 10), kWhite);  // outline only

    common::GfxFillCircle(30, 10, 4, 10, 2);
    EXPECT_EQ(Bounds(Pal(10)), QRect(QPoint(26, 6), QPoint(34, 14)));
    EXPECT_EQ(At(30, 10), Pal(2));

    const int triangle[] = {40, 30, 60, 30, 50, 45};
    common::GfxFillPolygon(triangle, 3, 3, 4);
    EXPECT_EQ(Bounds(Pal(3)) | Bounds(Pal(4)), QRect(QPoint(40, 30), QPoint(60, 45)));
    EXPECT_EQ(At(50, 36), Pal(4));
}

TEST_F(Drawing, TextIsPlacedByItsTopLeftCornerOnAnOpaqueBackground) {
    common::GfxDrawText(10, 6, "AB", 0, 2, common::kFontText);
    // The background cell starts exactly at the point and is 16 units high.
    const QRect back = Bounds(Pal(2));
    EXPECT_EQ(back.topLeft(), QPoint(10, 6));
    EXPECT_EQ(back.height(), 16);
    EXPECT_NEAR(back.width(), 16, 1);  // two half-width characters of 8
    // The glyphs lie inside the cell.
    const QRect ink = Bounds(kWhite, true);
    EXPECT_EQ(ink, back);
    int glyph = 0;
    for (int y = back.top(); y <= back.bottom(); ++y)
        for (int x = back.left(); x <= back.right(); ++x) glyph += qRed(At(x, y)) < 96;
    EXPECT_GT(glyph, 10);

    // The terminal font sits one unit right of and three above the point, 8 units a character.
    common::GfxDrawText(30, 30, "123", 0, 4, common::kFontTerminal);
    const QRect term = Bounds(Pal(4));
    EXPECT_EQ(term.topLeft(), QPoint(31, 27));
    EXPECT_EQ(term.height(), 14);
    EXPECT_NEAR(term.width(), 24, 1);

    // At the cursor: the selected font and colours, and the cursor moves past the text.
    common::GfxMoveTo(2, 44 - 14);
    const int width = common::GfxTextWidth("7");
    common::GfxDrawTextAtCursor("7");
    EXPECT_EQ(dc->currentPosition, QPoint(2 + width, 30));
    EXPECT_EQ(At(2, 30), Pal(4));
}

TEST_F(Drawing, PaletteOverridesLastForThePass) {
    common::GfxSetPaletteColor(2, qRgb(0, 0, 0));
    common::GfxSetPaletteColor(15, qRgb(255, 255, 255));
    common::GfxFillBox(0, 0, 3, 3, 2);
    EXPECT_EQ(At(1, 1), qRgb(0, 0, 0));
    common::GfxFillBox(10, 0, 13, 3, 99);  // not a colour number: colour 0
    EXPECT_EQ(At(11, 1), Pal(0));
    Close();
    Open(64, 48, kWhite);
    EXPECT_EQ(common::GfxPaletteColor(2), Pal(2));
    EXPECT_EQ(common::GfxPaletteColor(15), Pal(15));
}

TEST(DrawingOutsideAPass, DrawsNothingAndDoesNotCrash) {
    common::ResetDrawingLayer();
    common::SetCurrentDeviceContext(nullptr);
    common::GfxInit();
    EXPECT_FALSE(common::GfxActive());
    common::GfxDrawLine(0, 0, 5, 5, 1);
    common::GfxDrawText(0, 0, "x", 0, 15, 0);
    common::DrawBigDigits(0, 0, 10, 2, "12", 24);
    common::DrawBigCompassLetters(0, 0, 10, 2, "   NNE", 3);
    common::GfxEnd();
}

// Interior pixels of the seven segments, relative to the cell.
const QPoint kSegmentInside[7] = {{6, 5}, {12, 1}, {18, 5}, {12, 11}, {6, 16}, {12, 21}, {18, 16}};

TEST_F(Drawing, DigitSegmentsFollowTheTable) {
    const char* lit[] = {"1110111", "0010001", "0111110", "0111011", "1011001", "1101011",
                         "1101111", "0110001", "1111111", "1111011", "0001000"};
    const char* chars = "0123456789-";
    for (int i = 0; i < 11; ++i) {
        common::GfxFillBox(0, 0, 63, 47, 9);
        common::DrawBigDigits(4, 4, 10, 2, std::string(1, chars[i]), 24);
        for (int s = 0; s < 7; ++s) {
            const bool on = lit[i][s] == '1';
            EXPECT_EQ(At(4 + kSegmentInside[s].x(), 4 + kSegmentInside[s].y()), on ? Pal(2) : Pal(15))
                << "'" << chars[i] << "' segment " << s + 1;
        }
        EXPECT_EQ(At(4 + 12, 4 + 0), Pal(lit[i][1] == '1' ? 10 : 15)) << "outline of the top segment";
    }
}

TEST_F(Drawing, DigitCellsBlankPointAndDigit) {
    Close();
    Open(5 * 24 + 8, 32, Pal(9));
    common::DrawBigDigits(0, 0, 10, 2, " 12.5", 24);
    // Blank: the whole cell (24 x 25) cleared.
    for (int y = 0; y <= 24; ++y)
        for (int x = 0; x <= 23; ++x) ASSERT_EQ(At(x, y), Pal(15)) << x << "," << y;
    // '1' and '2': lit segments in the brush colour, the others in 15.
    EXPECT_EQ(At(24 + 18, 5), Pal(2));
    EXPECT_EQ(At(24 + 6, 5), Pal(15));
    EXPECT_EQ(At(48 + 6, 16), Pal(2));
    EXPECT_EQ(At(48 + 18, 16), Pal(15));
    // The point cell gains only its dot; the rest of it stays as it was.
    EXPECT_EQ(At(72 + 12, 21), Pal(2));
    EXPECT_EQ(At(72 + 12, 11), Pal(9));
    EXPECT_EQ(At(72 + 4, 21), Pal(9));
    // '5': segments 3 and 5 unlit.
    EXPECT_EQ(At(96 + 18, 5), Pal(15));
    EXPECT_EQ(At(96 + 6, 16), Pal(15));
    EXPECT_EQ(At(96 + 6, 5), Pal(2));
}

class Letters : public Drawing {
protected:
    // Paints over the three letter cells of a row at (0, y), so a redraw shows.
    void Smear(int y) { common::GfxFillBox(72, y, 72 + 72, y + 24, 9); }
    // What each cell shows: 'x' untouched, ' ' cleared, else the letter found by its pixels.
    std::string Cells(int y) const {
        std::string s;
        for (int i = 0; i < 3; ++i) {
            const int cx = 72 + 24 * i;
            if (At(cx + 12, y + 12) == Pal(9)) {
                s += 'x';
            } else if (At(cx + 6, y + 10) == Pal(2)) {  // the left stem of E and N
                s += At(cx + 12, y + 1) == Pal(2) ? 'E' : 'N';  // E has a top bar, N does not
            } else {
                s += ' ';
            }
        }
        return s;
    }
};

TEST_F(Letters, OnlyChangedCellsAreDrawnUntilTheRowIsReset) {
    Close();
    Open(200, 80, kWhite);
    common::DrawBigCompassLetters(0, 0, 10, 2, "   NNE", 5);
    EXPECT_EQ(Cells(0), "NNE");

    Smear(0);
    common::DrawBigCompassLetters(0, 0, 10, 2, "    NE", 5);
    EXPECT_EQ(Cells(0), " xx");  // only the first cell changed

    Smear(0);
    common::DrawBigCompassLetters(0, 0, 10, 2, "    NE", 5);
    EXPECT_EQ(Cells(0), "xxx");

    common::ResetBigLetterCache(5);
    common::DrawBigCompassLetters(0, 0, 10, 2, "    NE", 5);
    EXPECT_EQ(Cells(0), " NE");

    // Another row has its own memory.
    Smear(0);
    common::DrawBigCompassLetters(0, 0, 10, 2, "    NE", 6);
    EXPECT_EQ(Cells(0), " NE");
}

TEST_F(Letters, ARowDrawnAtAnotherPlaceOrOnPaperIsDrawnWhole) {
    Close();
    Open(200, 80, kWhite);
    common::DrawBigCompassLetters(0, 0, 10, 2, "   NNE", 5);
    // The same channel on another page of the grid.
    common::DrawBigCompassLetters(0, 40, 10, 2, "   NNE", 5);
    EXPECT_EQ(Cells(40), "NNE");
    Smear(0);
    common::DrawBigCompassLetters(0, 0, 10, 2, "   NNE", 5);
    EXPECT_EQ(Cells(0), "NNE");

    // A pass without a canvas to remember (a printer) draws every cell.
    Smear(0);
    dc->surface = nullptr;
    dc->printing = true;
    common::DrawBigCompassLetters(0, 0, 10, 2, "   NNE", 5);
    EXPECT_EQ(Cells(0), "NNE");

    // Rows outside the channels have no memory and read nothing outside it.
    dc->surface = &canvas;
    dc->printing = false;
    Smear(0);
    common::DrawBigCompassLetters(0, 0, 10, 2, "   NNE", -32767);
    EXPECT_EQ(Cells(0), "NNE");
}

// Renders the first page of a PDF at a resolution; null when pdftoppm is missing.
QImage RenderPdf(const std::string& pdf, int dpi, const std::string& dir) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return {};
    const QString out = QString::fromStdString(dir + "/page");
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", QString::fromStdString(pdf), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QImage(out + ".png");
}

TEST(DrawingOnPaper, TheSameCallsDrawOnAPdfScaledToThePage) {
    common::ResetDrawingLayer();
    testsupport::TempDir dir;
    const std::string pdf = dir.File("page.pdf");
    std::vector<QString> warnings;
    static std::vector<QString>* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (sink) sink->push_back(m);
    });
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        common::DeviceContext dc;
        dc.painter = &painter;
        dc.printing = true;
        dc.SetMapMode(common::MapMode::Isotropic);
        dc.SetWindowExt(624, 312);
        dc.SetViewportExt(6240, 3120);  // 10 dots a unit
        common::SetCurrentDeviceContext(&dc);
        common::GfxInit();
        common::GfxFillBox(100, 50, 199, 99, 2);
        common::GfxFillBoxXor(300, 50, 399, 99, 2);  // paper cannot combine: nothing
        common::DrawBigDigits(300, 150, 10, 2, "8", 24);
        common::GfxEnd();
        common::SetCurrentDeviceContext(nullptr);
    }
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();

    // At 60 dpi one logical unit is one pixel.
    const QImage page = RenderPdf(pdf, 60, dir.path());
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    // Red: the box above y 120, the digit's lit segments below it.
    QRect box, digit;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110) (y < 120 ? box : digit) |= QRect(x, y, 1, 1);
        }
    EXPECT_NEAR(box.left(), 100, 1);
    EXPECT_NEAR(box.top(), 50, 1);
    EXPECT_NEAR(box.right(), 199, 1);
    EXPECT_NEAR(box.bottom(), 99, 1);
    EXPECT_NEAR(digit.left(), 305, 2);
    EXPECT_NEAR(digit.top(), 150, 2);
    EXPECT_NEAR(digit.right(), 319, 2);
    EXPECT_NEAR(digit.bottom(), 172, 2);
    // Nothing from the exclusive-or box.
    for (int y = 55; y < 95; ++y)
        for (int x = 305; x < 395; ++x) ASSERT_EQ(page.pixel(x, y) | 0xFF000000u, kWhite) << x << "," << y;
}

}  // namespace
