// The graphs reduced to the pixel columns of the pass put their ink where the full drawing puts
// it: a day of seconds (both pairs and visibility, with gaps of missing values) drawn on the
// view's graph canvas both ways, compared pixel by pixel, colour by colour.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "review/plotdecimate.h"
#include "tests/review/graphtest.h"

namespace {

using namespace graphtest;

// The view's screen pass of the graphs on the frame's default graph window (1016 x 618 pixels).
QImage DrawDay(bool decimate) {
    QImage canvas(1016, 618, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    common::DeviceContext dc;
    dc.painter = &painter;
    dc.surface = &canvas;
    dc.SetMapMode(common::MapMode::Isotropic);
    dc.SetWindowExt(3500, 2100);
    dc.SetViewportExt(canvas.width(), canvas.height());
    common::SetCurrentDeviceContext(&dc);
    review::SetPlotDecimation(decimate);
    common::GfxInit();
    common::GfxSetPaletteColor(7, qRgb(255, 255, 255));
    review::DrawTimeGraphs();
    common::GfxEnd();
    common::SetCurrentDeviceContext(nullptr);
    review::SetPlotDecimation(true);
    return canvas;
}

// Pixels of a (of colour, or any ink when colour is 0) that have no pixel of b of the same
// kind within one pixel.
int Unmatched(const QImage& a, const QImage& b, QRgb colour) {
    auto ink = [colour](QRgb p) {
        p |= 0xFF000000u;
        return colour == 0 ? p != 0xFFFFFFFFu : p == colour;
    };
    int missing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!ink(a.pixel(x, y))) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < b.width() && ny < b.height() && ink(b.pixel(nx, ny));
                }
            if (!near) ++missing;
        }
    return missing;
}

int Count(const QImage& a, QRgb colour) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) | 0xFF000000u) == colour;
    return n;
}

class DecimationTest : public GraphFixture {};

TEST_F(DecimationTest, TheDecimatedDayInksWithinOnePixelOfTheFullDrawingBothWays) {
    SetScreen(site, 0, 28, 29, 4);
    Publish(site);
    InstallRecords({2009, 1, 5, 0, 0, 0}, 86400, 1, [](int i, store::ChannelValues& v) {
        const double noise = ((i * 7919) % 13 - 6) * 0.4;
        v[0] = std::fmod(i * 0.37, 360.0);
        v[1] = 8 + 6 * std::sin(i / 900.0) + noise;
        v[2] = 10 + 12 * std::sin(i / 5000.0) + noise;
        v[3] = 5 + 15 * std::sin(i / 7000.0 + 1) - noise;
        v[4] = std::pow(10.0, 1 + 2 * (0.5 + 0.5 * std::sin(i / 300.0)));
        // Gaps: a long one, and single missing seconds, which break the lines.
        if (i >= 30000 && i < 31000) v[2] = v[3] = v[4] = -32767;
        if (i % 7777 == 0) v[2] = v[1] = -32767;
    });
    review::PrepareTimeGraph();
    ASSERT_EQ(review::Graph().timeSpan, 86400);
    const QImage full = DrawDay(false);
    const QImage decimated = DrawDay(true);
    for (QRgb colour : {kCurveRed, kCurveBlue, QRgb(0)}) {
        EXPECT_EQ(Unmatched(decimated, full, colour), 0) << std::hex << colour;
        EXPECT_EQ(Unmatched(full, decimated, colour), 0) << std::hex << colour;
    }
    // Both drew their curves, gaps and all.
    EXPECT_GT(Count(full, kCurveRed), 5000);
    EXPECT_GT(Count(full, kCurveBlue), 1000);
}

TEST_F(DecimationTest, AColumnKeepsItsFirstLowestHighestAndLastPointAndTheLongestBar) {
    const review::DeviceColumns columns(0.1, 0.0);  // ten units a column
    std::vector<std::array<int, 4>> segments;
    {
        review::CurveDecimator curve(columns, [&](int x1, int y1, int x2, int y2) {
            segments.push_back({x1, y1, x2, y2});
        });
        for (auto [x, y] : {std::pair{0, 50}, {1, 90}, {2, 10}, {3, 60}, {4, 40}, {12, 45}, {13, 47}})
            curve.Point(x, y);
        curve.Break();
        curve.Point(30, 5);
        curve.Point(42, 6);
    }
    // Column 0: 50 (first), 90 (highest y), 10 (lowest y), 40 (last); then column 1 joined; a
    // break; then the next run.
    const std::vector<std::array<int, 4>> expected = {
        {0, 50, 1, 90}, {1, 90, 2, 10}, {2, 10, 4, 40}, {4, 40, 12, 45}, {12, 45, 13, 47}, {30, 5, 42, 6}};
    EXPECT_EQ(segments, expected);

    std::vector<std::pair<int, int>> bars;
    {
        review::BarDecimator b(columns, [&](int x, int y) { bars.emplace_back(x, y); });
        for (auto [x, y] : {std::pair{0, 10}, {3, 30}, {9, 20}, {12, 5}}) b.Add(x, y);
    }
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{3, 30}, {9, 20}}));
}

}  // namespace
