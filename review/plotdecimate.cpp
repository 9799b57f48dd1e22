/*
 * Thins curves and bars to the device columns of the current pass before drawing. Points gather
 * while they fall in one column; a point in another column, a break or the end flushes them to the
 * draw callback.
 */
#include "review/plotdecimate.h"

#include <cmath>

#include "common/devicecontext.h"

namespace review {
namespace {
// The decimators do not read this flag; they follow the argument given at construction.
bool g_decimate = true;
}

void SetPlotDecimation(bool on) { g_decimate = on; }
bool PlotDecimation() { return g_decimate; }

// Rounded half up, as the drawing layer rounds a point to its pixel.
std::int64_t DeviceColumns::Column(int x) const { return static_cast<std::int64_t>(std::floor(m11_ * x + dx_ + 0.5)); }

DeviceColumns PassColumns() {
    const common::DeviceContext* dc = common::CurrentDeviceContext();
    if (!dc) return DeviceColumns(1.0, 0.0);
    const common::ViewMapping& m = dc->mapping;
    const double scale = static_cast<double>(m.viewportExt().x()) / m.windowExt().x();
    // With scale 0.25, window origin 200 and viewport origin 50 the offset is 0, and logical 200
    // maps to 50.
    return DeviceColumns(scale, m.viewportOrg().x() - m.windowOrg().x() * scale);
}

// The columns are held by reference and must outlive the decimator, as must whatever draw uses,
// since the destructor may still draw.
CurveDecimator::CurveDecimator(const DeviceColumns& columns, Segment draw, bool decimate)
    : columns_(columns), draw_(std::move(draw)), decimate_(decimate) {}

CurveDecimator::~CurveDecimator() { Finish(); }

void CurveDecimator::Emit(const P& p) {
    if (havePrevious_ && (p.x != px_ || p.y != py_)) draw_(px_, py_, p.x, p.y);
    havePrevious_ = true;
    px_ = p.x;
    py_ = p.y;
}

void CurveDecimator::Flush() {
    if (!open_) return;
    open_ = false;
    // The kept points in the order they came; each at most once.
    const P* kept[4] = {&first_, &low_, &high_, &last_};
    // Sorting by arrival puts a point that fills several roles side by side, so comparing with the
    // last order drops repeats.
    for (int i = 1; i < 4; ++i)
        for (int j = i; j > 0 && kept[j]->order < kept[j - 1]->order; --j) std::swap(kept[j], kept[j - 1]);
    int done = -1;
    for (const P* p : kept) {
        if (p->order == done) continue;
        done = p->order;
        Emit(*p);
    }
}

void CurveDecimator::Point(int x, int y) {
    if (!decimate_) {
        Emit(P{x, y, 0});
        return;
    }
    const std::int64_t c = columns_.Column(x);
    const P p{x, y, ++order_};
    if (open_ && c == column_) {
        if (y < low_.y) low_ = p;
        if (y > high_.y) high_ = p;
        last_ = p;
        return;
    }
    Flush();
    open_ = true;
    column_ = c;
    first_ = low_ = high_ = last_ = p;
}

void CurveDecimator::Break() {
    // Flushing first joins the gathered points to the curve before the link is cut.
    Flush();
    havePrevious_ = false;
}

void CurveDecimator::Finish() { Break(); }

BarDecimator::BarDecimator(const DeviceColumns& columns, Bar draw, bool decimate)
    : columns_(columns), draw_(std::move(draw)), decimate_(decimate) {}

BarDecimator::~BarDecimator() { Finish(); }

void BarDecimator::Add(int x, int y) {
    if (!decimate_) {
        draw_(x, y);
        return;
    }
    const std::int64_t c = columns_.Column(x);
    if (open_ && c == column_) {
        if (y > y_) {
            x_ = x;
            y_ = y;
        }
        return;
    }
    Finish();
    open_ = true;
    column_ = c;
    x_ = x;
    y_ = y;
}

void BarDecimator::Finish() {
    if (!open_) return;
    open_ = false;
    draw_(x_, y_);
}

}  // namespace review
