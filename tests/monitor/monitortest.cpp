#include "tests/monitor/monitortest.h"

#include <cmath>

#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/errorlog.h"
#include "live/derived.h"
#include "monitor/monitorstate.h"
#include "platform/cp932.h"
#include "settings/sitefile.h"
#include "settings/syssettings.h"
#include "store/liverecord.h"

namespace monitortest {
namespace {

live::ConversionTables ExactTables() {
    live::ConversionTables t;
    for (int d = 0; d <= 90; ++d) {
        t.sine[static_cast<std::size_t>(d)] = std::sin(d * 3.14159265358979323846 / 180.0);
        t.tangent[static_cast<std::size_t>(d)] = d == 90 ? 1e300 : std::tan(d * 3.14159265358979323846 / 180.0);
    }
    return t;
}

// Sample points of the seven segments inside a cell (clear of the point and colon dots).
const QPoint kSegmentSamples[7] = {{6, 5}, {9, 1}, {18, 5}, {12, 11}, {6, 16}, {16, 21}, {18, 16}};
struct Glyph {
    char c;
    unsigned segments;  // bit s - 1 for segment s (1 upper left .. 7 lower right)
};
const Glyph kGlyphs[] = {{'0', 0b1110111}, {'1', 0b1000100}, {'2', 0b0111110}, {'3', 0b1101110},
                         {'4', 0b1001101}, {'5', 0b1101011}, {'6', 0b1111011}, {'7', 0b1000110},
                         {'8', 0b1111111}, {'9', 0b1101111}, {'-', 0b0001000}};

}  // namespace

QRgb Pal(int colour) {
    // The view makes colour 7 white for every full pass.
    return colour == 7 ? qRgb(255, 255, 255) : common::DefaultPalette()[static_cast<std::size_t>(colour)];
}

void MonitorFixture::SetUp() {
    common::SetProgramDir(dir.path());
    ui = std::make_unique<testsupport::FakeUi>();
    ResetAll();
    live::PublishConversionTables(ExactTables());
}

void MonitorFixture::TearDown() {
    ClosePass();
    EXPECT_TRUE(ui->Messages().empty()) << "unexpected message: " << ui->Messages().front();
    ResetAll();
    ui.reset();
}

void MonitorFixture::ResetAll() {
    monitor::ResetMonitor();
    store::ResetLiveRecords();
    common::ResetDrawingLayer();
    common::ResetDisplayState();
    live::ResetDerivedState();
    settings::SetSystemSettings(settings::SystemSettings{});
    const settings::SiteRecord rec = settings::DefaultSiteRecord();
    settings::PublishSite(rec, settings::BuildElementRoles(rec));
}

void MonitorFixture::OpenPass(int width, int height) {
    ClosePass();
    canvas = QImage(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    NextPass();
}

void MonitorFixture::NextPass() {
    if (painter) {
        common::GfxEnd();
        common::SetCurrentDeviceContext(nullptr);
        painter.reset();
    }
    painter = std::make_unique<QPainter>(&canvas);
    dc = std::make_unique<common::DeviceContext>();
    dc->painter = painter.get();
    dc->surface = &canvas;
    common::SetCurrentDeviceContext(dc.get());
    common::GfxInit();
    common::GfxSetPaletteColor(7, qRgb(255, 255, 255));
}

void MonitorFixture::ClosePass() {
    if (!painter) return;
    common::GfxEnd();
    common::SetCurrentDeviceContext(nullptr);
    painter.reset();
    dc.reset();
}

void MonitorFixture::EditSite(const std::function<void(settings::SiteRecord&)>& edit) {
    settings::SiteRecord rec = settings::SiteCopy();
    edit(rec);
    settings::PublishSite(rec, settings::BuildElementRoles(rec));
}

void MonitorFixture::NameChannels(std::initializer_list<std::pair<int, const char*>> names) {
    EditSite([&](settings::SiteRecord& rec) {
        for (auto [channel, name] : names) rec.channels[static_cast<std::size_t>(channel)].name = platform::Utf8ToCp932(name);
    });
}

void MonitorFixture::SetLive(std::initializer_list<std::pair<int, double>> values) {
    store::ChannelValues v = store::GetLiveValues();
    for (auto [channel, value] : values) v[static_cast<std::size_t>(channel)] = value;
    store::SetLiveValues(v);
}

void MonitorFixture::PutTrend(int column, std::initializer_list<std::pair<int, double>> values) {
    store::ChannelValues v = store::MissingValues();
    for (auto [channel, value] : values) v[static_cast<std::size_t>(channel)] = value;
    ASSERT_TRUE(store::PutTrendRecord(v, column));
}

int MonitorFixture::Count(const QRect& r, int colour) const {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += Is(x, y, colour);
    return n;
}

std::string MonitorFixture::ReadDigits(int x, int y, const std::function<bool(double, double)>& lit) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        const int cx = CellX(x, i), cy = y + 14;
        auto on = [&](int dx, int dy) { return lit(cx + dx, cy + dy); };
        unsigned mask = 0;
        for (int s = 0; s < 7; ++s)
            if (on(kSegmentSamples[s].x(), kSegmentSamples[s].y())) mask |= 1u << s;
        char c = '?';
        if (mask == 0) {
            c = on(12, 21) ? '.' : on(14, 3) && on(14, 19) ? ':' : ' ';
        } else {
            for (const Glyph& g : kGlyphs)
                if (g.segments == mask) c = g.c;
        }
        text += c;
    }
    return text;
}

std::string MonitorFixture::ReadDigits(int x, int y) const {
    return ReadDigits(x, y, [this](double lx, double ly) { return !Is(static_cast<int>(lx), static_cast<int>(ly), 15); });
}

}  // namespace monitortest
