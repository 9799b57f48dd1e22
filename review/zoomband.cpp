/*
 * Keeps one shared state, built on the first Trend() call.
 */
#include "review/zoomband.h"

namespace review {

TrendGraphState& Trend() {
    static TrendGraphState state;
    return state;
}

}  // namespace review
