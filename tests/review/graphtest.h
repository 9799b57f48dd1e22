#pragma once
// The fixture of the graph tests: a site with the elements the graphs know by name, a record
// table made from a function of the second, and a pass that records what the graphs draw
// (lines with their colour and style, texts at their top-left corners) in logical units, so a
// test reads the axes, labels and curves as numbers.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "platform/cp932.h"
#include "review/datalist.h"
#include "review/graphs.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/recordtable.h"
#include "tests/support/isolation.h"

namespace graphtest {

struct Line {
    QLineF line;
    QRgb colour = 0;
    bool dotted = false;
};
struct Text {
    QString text;
    QPointF at;  // top-left corner
};

// A paint engine that keeps lines and texts. It is no raster engine, so the drawing layer hands
// it whole lines; texts are known by the background box the layer fills before each.
class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & QPaintEngine::DirtyPen) pen_ = s.pen();
        if (s.state() & QPaintEngine::DirtyTransform) transform_ = s.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) Add(lines[i]);
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) Add(QLineF(lines[i]));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        for (int i = 0; i + 1 < count; ++i) Add(QLineF(points[i], points[i + 1]));
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override {
        for (int i = 0; i + 1 < count; ++i) Add(QLineF(points[i], points[i + 1]));
    }
    void drawRects(const QRectF* rects, int count) override {
        if (count > 0) box_ = transform_.mapRect(rects[0]);
    }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back({item.text(), box_.topLeft()}); }

    std::vector<Line> lines;
    std::vector<Text> texts;

private:
    void Add(const QLineF& l) { lines.push_back({transform_.map(l), pen_.color().rgb(), pen_.style() != Qt::SolidLine}); }

    QPen pen_;
    QTransform transform_;
    QRectF box_;
};

class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 5000;
            case PdmHeight: return 3000;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }
};

// Roles by name: 0 風向, 1 風速, 2 気温, 3 路温, 4 視程, 5 ＫＰ; channels 6.. unused.
inline settings::SiteRecord GraphSite() {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    struct Ch {
        const char* name;
        const char* unit;
        int max, min, format;
    };
    const Ch chans[] = {{"風向", "", 360, 0, 7},       {"風速", "m/s", 60, 0, 2}, {"気温", "℃", 35, -15, 2},
                        {"路温", "℃", 35, -15, 2},    {"視程", "m", 1000, 10, 1}, {"ＫＰ", "km", 300, 0, 4}};
    for (auto& ch : rec.channels) ch.convKind = 3;
    for (int i = 0; i < 6; ++i) {
        settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(i)];
        ch.name = platform::Cp932Pad(platform::Utf8ToCp932(chans[i].name), 8);
        ch.unit = platform::Cp932Pad(platform::Utf8ToCp932(chans[i].unit), 5);
        ch.scaleMax = static_cast<std::int16_t>(chans[i].max);
        ch.scaleMin = static_cast<std::int16_t>(chans[i].min);
        ch.format = static_cast<std::int16_t>(chans[i].format);
        ch.convKind = 1;
    }
    for (auto& screen : rec.settings.graphScreens.screen) screen = {-1, -1, -1};
    return rec;
}

inline void Publish(const settings::SiteRecord& rec) { settings::PublishSite(rec, settings::BuildElementRoles(rec)); }

inline void SetScreen(settings::SiteRecord& rec, int screen, std::int8_t a, std::int8_t b, std::int8_t c) {
    rec.settings.graphScreens.screen[static_cast<std::size_t>(screen)] = {a, b, c};
}

// Records from a start time, one every step seconds, values from fill(i, values).
inline void InstallRecords(common::DateTimeRecord start, int count, int stepSeconds,
                           const std::function<void(int, store::ChannelValues&)>& fill) {
    store::RecordTable t;
    t.path = "/tmp/graphs.DAT";
    t.records.resize(static_cast<std::size_t>(count));
    common::DateTimeRecord at = start;
    for (int i = 0; i < count; ++i) {
        store::DataRecord& r = t.records[static_cast<std::size_t>(i)];
        r.time = at;
        r.values.fill(-32767.0);
        fill(i, r.values);
        for (int s = 0; s < stepSeconds; ++s) {
            if (++at.second < 60) continue;
            at.second = 0;
            if (++at.minute < 60) continue;
            at.minute = 0;
            if (++at.hour < 24) continue;
            at.hour = 0;
            common::IncDay(at);
        }
    }
    store::InstallRecordTable(std::move(t));
}

class GraphFixture : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        site = GraphSite();
        Publish(site);
    }

    // One pass of draw in logical units (no mapping), what it drew recorded.
    RecordingEngine& Draw(const std::function<void()>& draw) {
        device_ = std::make_unique<RecordingDevice>();
        QPainter painter(device_.get());
        common::DeviceContext dc;
        dc.painter = &painter;
        dc.SetMapMode(common::MapMode::Anisotropic);
        dc.SetWindowExt(5000, 3000);
        dc.SetViewportExt(5000, 3000);
        common::SetCurrentDeviceContext(&dc);
        common::GfxInit();
        draw();
        common::GfxEnd();
        common::SetCurrentDeviceContext(nullptr);
        painter.end();
        return device_->engine;
    }

    // The texts drawn in slot g's band (from its title to below its axis labels).
    static std::vector<Text> SlotTexts(const RecordingEngine& e, int g) {
        std::vector<Text> out;
        const double top = review::PlotTop(g) - 100, bottom = review::PlotTop(g) + 720;
        for (const Text& t : e.texts)
            if (t.at.y() >= top && t.at.y() < bottom) out.push_back(t);
        return out;
    }
    // Lines in a colour inside slot g's plot.
    static std::vector<Line> SlotCurve(const RecordingEngine& e, int g, QRgb colour) {
        std::vector<Line> out;
        const double top = review::PlotTop(g), bottom = top + 600;
        for (const Line& l : e.lines)
            if (l.colour == colour && l.line.y1() >= top - 1 && l.line.y1() <= bottom + 1) out.push_back(l);
        return out;
    }

    settings::SiteRecord site;

private:
    std::unique_ptr<RecordingDevice> device_;
};

constexpr QRgb kCurveRed = 0xFFC04040;   // palette 2
constexpr QRgb kCurveBlue = 0xFF4040F0;  // palette 1

}  // namespace graphtest
