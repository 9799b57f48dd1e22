// The 16 weather-mark symbols at the points that tell them apart, nothing outside their cell,
// nothing for a value that is no mark; and, under SORVIK_SCREENSHOT_DIR, a sheet of them
// (weather-marks.png) to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "store/weathermarks.h"

namespace {

// One pass of the drawing layer on the painter: the mark at (x, y), the logical units scale
// device pixels large from origin.
void DrawPass(QPainter& painter, int x, int y, int mark, int scale = 1, QPoint origin = {}) {
    common::DeviceContext dc;
    dc.painter = &painter;
    if (scale != 1) {
        dc.SetMapMode(common::MapMode::Anisotropic);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(scale, scale);
    }
    dc.SetViewportOrg(origin.x(), origin.y());
    common::SetCurrentDeviceContext(&dc);
    common::GfxInit();
    store::DrawWeatherMark(x, y, mark);
    common::GfxEnd();
    common::SetCurrentDeviceContext(nullptr);
}

class WeatherMarkSymbols : public ::testing::Test {
protected:
    static constexpr int kX = 5, kY = 3;  // the cell's corner on the canvas
    void Draw(int mark) {
        common::ResetDrawingLayer();
        canvas = QImage(24, 24, QImage::Format_RGB32);
        canvas.fill(qRgb(255, 255, 255));
        QPainter painter(&canvas);
        DrawPass(painter, kX, kY, mark);
    }
    // Whether the cell's point (x, y) carries ink (palette colour 0).
    bool Ink(int x, int y) const { return (canvas.pixel(kX + x, kY + y) | 0xFF000000u) == common::DefaultPalette()[0]; }
    int InkCount() const {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) n += (canvas.pixel(x, y) | 0xFF000000u) == common::DefaultPalette()[0];
        return n;
    }
    QImage canvas;
};

TEST_F(WeatherMarkSymbols, EachMarkAtItsPoints) {
    struct Point {
        int x, y;
        bool ink;
    };
    // The circle's four ends, unless a mark says otherwise, and the points that tell the marks apart.
    const std::vector<Point> circle = {{0, 8, true}, {12, 8, true}, {6, 2, true}, {6, 14, true}};
    const std::vector<std::vector<Point>> points = {
        /* 0 快晴 */ {{6, 8, false}, {6, 5, false}, {14, 12, false}},
        /* 1 晴 */ {{6, 5, true}, {6, 11, true}, {3, 8, false}},
        /* 2 曇 */ {{2, 8, true}, {10, 8, true}, {6, 4, true}, {6, 8, false}, {4, 8, false}, {14, 12, false}},
        /* 3 薄曇 */ {{2, 8, true}, {6, 8, false}, {14, 11, true}, {13, 13, true}, {15, 13, true}, {14, 15, false}},
        /* 4 雨 */ {{6, 8, true}, {3, 5, true}, {9, 11, true}, {14, 12, false}},
        /* 5 霧雨 */ {{6, 8, true}, {13, 12, true}, {13, 14, true}, {14, 13, true}, {15, 13, false}},
        /* 6 小雨 */ {{6, 8, true}, {13, 12, true}, {13, 15, true}, {15, 13, true}, {14, 14, false}},
        /* 7 にわか雨 */ {{6, 8, true}, {13, 12, true}, {12, 15, true}, {14, 15, true}, {15, 13, false}},
        /* 8 みぞれ */ {{4, 6, true}, {8, 6, true}, {6, 5, false}, {3, 8, true}, {6, 11, true}, {3, 11, true}},
        /* 9 あられ */ {{1, 11, true}, {3, 11, true}, {9, 11, true}, {6, 8, false}, {6, 12, false}},
        /* 10 ひょう */ {{6, 3, true}, {6, 8, true}, {4, 10, true}, {6, 12, false}, {3, 5, false}},
        /* 11 雷雲 */ {{6, 11, true}, {3, 11, true}, {9, 10, true}, {6, 5, false}, {3, 5, false}},
        /* 12 雪 */ {{3, 8, true}, {4, 6, true}, {8, 6, true}, {4, 10, true}, {6, 5, false}, {14, 12, false}},
        /* 13 小雪 */ {{4, 6, true}, {13, 12, true}, {13, 15, true}, {15, 13, true}, {14, 14, false}},
        /* 14 吹雪 */ {{4, 6, true}, {13, 12, true}, {15, 13, true}, {15, 14, true}, {13, 15, false}},
        /* 15 にわか雪 */ {{4, 6, true}, {13, 12, true}, {12, 15, true}, {15, 12, false}},
    };
    for (int mark = 0; mark < 16; ++mark) {
        Draw(mark);
        std::vector<Point> all = circle;
        all.insert(all.end(), points[static_cast<std::size_t>(mark)].begin(), points[static_cast<std::size_t>(mark)].end());
        for (const Point& p : all)
            EXPECT_EQ(Ink(p.x, p.y), p.ink) << "mark " << mark << " at (" << p.x << ", " << p.y << ")";
        // Nothing leaves the 16 x 16 cell.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (x < kX || y < kY || x >= kX + 16 || y >= kY + 16) {
                    ASSERT_FALSE(Ink(x - kX, y - kY)) << "mark " << mark << " at canvas (" << x << ", " << y << ")";
                }
    }
    for (int none : {-1, 16, 17, -32767}) {
        Draw(none);
        EXPECT_EQ(InkCount(), 0) << "mark " << none;
    }
}

// The sheet: each symbol as the screen shows it (its pixels enlarged 8 times) and as a printer
// draws it (the drawing layer mapped 8 times larger), with its name.
TEST(WeatherMarkSheet, WrittenWhenAsked) {
    const char* out = std::getenv("SORVIK_SCREENSHOT_DIR");
    if (!out) GTEST_SKIP() << "SORVIK_SCREENSHOT_DIR not set";
    constexpr int kScale = 8, kPitch = 16 * kScale + 24;
    constexpr int kRow = 2 * 16 * kScale + 60;
    QImage sheet(8 * kPitch, 2 * kRow, QImage::Format_RGB32);
    sheet.fill(qRgb(255, 255, 255));
    for (int mark = 0; mark < 16; ++mark) {
        const int left = (mark % 8) * kPitch + 12, top = (mark / 8) * kRow + 24;
        QImage cell(16, 16, QImage::Format_RGB32);
        cell.fill(qRgb(255, 255, 255));
        {
            QPainter p(&cell);
            DrawPass(p, 0, 0, mark);
        }
        QPainter p(&sheet);
        p.drawImage(left, top, cell.scaled(16 * kScale, 16 * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.setPen(QColor(200, 200, 200));
        p.drawRect(left - 1, top - 1, 16 * kScale + 1, 16 * kScale + 1);
        p.drawRect(left - 1, top + 16 * kScale + 19, 16 * kScale + 1, 16 * kScale + 1);
        p.setPen(Qt::black);
        p.drawText(left, top - 6, QString::number(mark) + " " + QString::fromUtf8(store::WeatherMarkName(mark)));
        DrawPass(p, 0, 0, mark, kScale, QPoint(left, top + 16 * kScale + 20));
    }
    const std::string path = std::string(out) + "/weather-marks.png";
    EXPECT_TRUE(sheet.save(QString::fromStdString(path)));
}

}  // namespace
