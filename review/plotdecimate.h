#pragma once
// The curves and bars of the graphs reduced to the pixel columns of the pass (the view's
// canvas or the printer): a day of seconds is 86,400 points on some thousand columns, and a
// line to every one of them costs a hundred times the ink it adds. Of each unbroken run of a
// curve, the first, lowest, highest and last point that fall in one device column are kept, in
// the order they came, so the drawing covers the same pixels; of the bars of a column the
// longest is kept. A missing value still breaks the curve where it did.

#include <cstdint>
#include <functional>
#include <vector>

namespace review {

// Logical x to its device column under the pass's mapping: device = scale x logical + offset,
// rounded as the drawing layer rounds a point to its pixel.
class DeviceColumns {
public:
    DeviceColumns(double scale, double offset) : m11_(scale), dx_(offset) {}
    std::int64_t Column(int x) const;

private:
    double m11_ = 1.0;
    double dx_ = 0.0;
};

// The device columns of the pass in progress (the identity without one).
DeviceColumns PassColumns();

// Feeds the points of a curve; draw(x1, y1, x2, y2) receives its segments.
class CurveDecimator {
public:
    using Segment = std::function<void(int x1, int y1, int x2, int y2)>;
    CurveDecimator(const DeviceColumns& columns, Segment draw, bool decimate = true);
    ~CurveDecimator();
    void Point(int x, int y);
    // A missing value: the curve starts again at the next point.
    void Break();
    // The end of the curve (also done by the destructor).
    void Finish();

private:
    struct P {
        int x = 0, y = 0;
        int order = 0;
    };
    void Flush();
    void Emit(const P& p);

    const DeviceColumns& columns_;
    Segment draw_;
    bool decimate_;
    bool open_ = false;     // a column is being gathered
    std::int64_t column_ = 0;
    P first_, low_, high_, last_;
    int order_ = 0;
    bool havePrevious_ = false;  // a drawn point the next one joins
    int px_ = 0, py_ = 0;
};

// Feeds the bars (x, from y0 down to y); draw(x, y) receives the bars kept.
class BarDecimator {
public:
    using Bar = std::function<void(int x, int y)>;
    BarDecimator(const DeviceColumns& columns, Bar draw, bool decimate = true);
    ~BarDecimator();
    void Add(int x, int y);
    void Finish();

private:
    const DeviceColumns& columns_;
    Bar draw_;
    bool decimate_;
    bool open_ = false;
    std::int64_t column_ = 0;
    int x_ = 0, y_ = 0;
};

// Whether the graphs decimate (the program always does; a comparison of the full drawing
// switches it off).
void SetPlotDecimation(bool on);
bool PlotDecimation();

}  // namespace review
