#pragma once
// The fixture of the monitor tests: a program directory, the scripted user-interface seams,
// the default site with exact direction tables, every process-wide record the pages read back
// at its start, and a canvas of one pixel a unit inside a pass of the drawing layer, with
// readers for what the pages draw (seven-segment cells, colours, regions).

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "common/devicecontext.h"
#include "settings/siterecord.h"
#include "store/dataline.h"
#include "tests/support/fakes.h"

namespace monitortest {

QRgb Pal(int colour);

// Seven-segment cells of a panel: x of cell i of a value panel at panel x.
constexpr int CellX(int panelX, int i) { return panelX + 82 + 24 * i; }
constexpr int PanelX(int column) { return column == 0 ? 8 : 320; }
constexpr int PanelY(int row) { return 16 + 58 * row; }

class MonitorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void ResetAll();

    // A pass of the layer on a fresh canvas (one pixel a logical unit unless a mapping is set).
    void OpenPass(int width = 624, int height = 312);
    void ClosePass();
    // Closes the pass and opens a new one on the same canvas (the next paint).
    void NextPass();

    // The site in memory with edit applied, roles found again from the names.
    static void EditSite(const std::function<void(settings::SiteRecord&)>& edit);
    // The named channels (UTF-8) renamed.
    static void NameChannels(std::initializer_list<std::pair<int, const char*>> names);
    static void SetLive(std::initializer_list<std::pair<int, double>> values);
    // One record of the trend ring at column for every channel (missing for the others).
    static void PutTrend(int column, std::initializer_list<std::pair<int, double>> values);

    QRgb At(int x, int y) const { return canvas.pixel(x, y) | 0xFF000000u; }
    bool Is(int x, int y, int colour) const { return At(x, y) == Pal(colour); }
    // Pixels of a colour inside r.
    int Count(const QRect& r, int colour) const;
    // Pixels inside r that are not the background colour (text is drawn smoothed).
    int Inked(const QRect& r, int background) const { return r.width() * r.height() - Count(r, background); }
    // The characters of the six seven-segment cells of a value panel at (x, y): digits, '-',
    // '.', ':', ' ' (a blank cell) or '?' (anything else). lit tells whether the drawing
    // covers a logical point (a segment's middle) with something other than the panel.
    static std::string ReadDigits(int x, int y, const std::function<bool(double lx, double ly)>& lit);
    // The same on the canvas at one pixel a unit.
    std::string ReadDigits(int x, int y) const;
    // One 24 x 25 cell as it is drawn.
    QImage Cell(int x, int y) const { return canvas.copy(QRect(x, y, 24, 25)); }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::FakeUi> ui;
    QImage canvas;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<common::DeviceContext> dc;
};

}  // namespace monitortest
