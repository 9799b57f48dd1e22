#pragma once
// The rubber band of the zoom graphs: the corner where the drag started and the moving corner,
// in the view's logical units. The view draws it; the zoom graph narrows to it.

#include <cstdint>

namespace review {

struct TrendGraphState {
    struct Band {
        std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    } band;
};
TrendGraphState& Trend();

}  // namespace review
