// The drawing layer on the view's canvas: a page of ten value panels (raised page, bevelled
// panels with screw heads, names, units and seven-segment values) drawn whole, and the values
// drawn again as the once-a-second repaint does. The canvas is the default view size under the
// screen's scaled mapping, so text and cosmetic pens take the paths they take in the program.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <string>

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "common/formatting.h"

namespace {

// A pass on a canvas of the frame's default view size, mapped from the page's 624 x 312 units.
class CanvasPass {
public:
    CanvasPass() : canvas_(1016, 508, QImage::Format_RGB32), painter_(&canvas_) {
        canvas_.fill(Qt::white);
        dc_.painter = &painter_;
        dc_.surface = &canvas_;
        dc_.SetMapMode(common::MapMode::Anisotropic);
        dc_.SetWindowExt(624, 312);
        dc_.SetViewportExt(canvas_.width(), canvas_.height());
        common::SetCurrentDeviceContext(&dc_);
    }
    ~CanvasPass() { common::SetCurrentDeviceContext(nullptr); }

private:
    QImage canvas_;
    QPainter painter_;
    common::DeviceContext dc_;
};

void Frame(int x1, int y1, int x2, int y2) {
    common::GfxFillBox(x1, y1, x2, y2, 15);
    common::GfxDrawLine(x1 + 1, y1, x2, y1, 7);
    common::GfxDrawLine(x1 + 2, y1 + 1, x2 - 1, y1 + 1, 7);
    common::GfxDrawLine(x1, y1 + 1, x1, y2, 7);
    common::GfxDrawLine(x1 + 1, y1 + 2, x1 + 1, y2 - 1, 7);
    common::GfxDrawLine(x1 + 1, y2, x2, y2, 8);
    common::GfxDrawLine(x1 + 2, y2 - 1, x2 - 1, y2 - 1, 8);
    common::GfxDrawLine(x2, y1 + 1, x2, y2, 8);
    common::GfxDrawLine(x2 - 1, y1 + 2, x2 - 1, y2 - 1, 8);
    const int screws[4][2] = {{x1 + 8, y1 + 8}, {x1 + 8, y2 - 8}, {x2 - 8, y1 + 8}, {x2 - 8, y2 - 8}};
    for (const auto& s : screws) {
        common::GfxDrawCircle(s[0], s[1], 3, 0);
        common::GfxDrawLine(s[0] - 3, s[1], s[0] + 3, s[1], 0);
        common::GfxDrawLine(s[0], s[1] - 3, s[0], s[1] + 3, 0);
    }
}

int PanelX(int slot) { return slot < 5 ? 8 : 320; }
int PanelY(int slot) { return 16 + 58 * (slot % 5); }

void PanelValue(int slot, double value) {
    const int x = PanelX(slot), y = PanelY(slot);
    const int alarm = slot == 3 ? 10 : 15;
    common::GfxDrawLine(x + 2, y + 2, x + 294, y + 2, alarm);
    common::GfxDrawLine(x + 294, y + 2, x + 294, y + 46, alarm);
    common::GfxDrawLine(x + 294, y + 46, x + 2, y + 46, alarm);
    common::GfxDrawLine(x + 2, y + 46, x + 2, y + 2, alarm);
    const std::string text = common::FormatChannelValue(value, 1 + slot % 4);
    common::DrawBigDigits(x + 82, y + 14, 10, 2, std::string_view(text).substr(1), 24);
}

double Value(int slot, int second) { return 12.5 * slot + 0.37 * second - 20; }

void FullPage(int second) {
    common::DrawRaisedBox(0, 0, 623, 311, 8, 13, 7);
    for (int slot = 0; slot < 10; ++slot) {
        const int x = PanelX(slot), y = PanelY(slot);
        Frame(x, y, x + 296, y + 48);
        common::GfxDrawText(x + 16, y + 16, "路温", 0, 15, common::kFontText);
        common::GfxDrawText(x + 232, y + 16, "℃", 0, 15, common::kFontText);
        PanelValue(slot, Value(slot, second));
    }
}

void BM_FullNumericPage(benchmark::State& state) {
    CanvasPass pass;
    int second = 0;
    for (auto _ : state) {
        common::GfxInit();
        common::GfxSetPaletteColor(7, qRgb(255, 255, 255));
        FullPage(++second);
        common::GfxEnd();
    }
}
BENCHMARK(BM_FullNumericPage)->Unit(benchmark::kMillisecond);

void BM_PanelValuesOnly(benchmark::State& state) {
    CanvasPass pass;
    common::GfxInit();
    FullPage(0);
    common::GfxEnd();
    int second = 0;
    for (auto _ : state) {
        common::GfxInit();
        ++second;
        for (int slot = 0; slot < 10; ++slot) PanelValue(slot, Value(slot, second));
        common::GfxEnd();
    }
}
BENCHMARK(BM_PanelValuesOnly)->Unit(benchmark::kMillisecond);

void BM_FormatChannelValue(benchmark::State& state) {
    double v = 0;
    for (auto _ : state) {
        for (int format = 0; format <= 8; ++format) benchmark::DoNotOptimize(common::FormatChannelValue(v, format));
        v += 1.25;
    }
}
BENCHMARK(BM_FormatChannelValue);

}  // namespace
