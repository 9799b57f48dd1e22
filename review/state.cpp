#include "review/state.h"

#include "review/datalist.h"
#include "review/graphs.h"
#include "review/plotdecimate.h"
#include "review/zoomband.h"

namespace review {

void ResetReviewState() {
    ResetDataListState();
    ResetGraphs();
    SetPlotDecimation(true);
    Trend() = TrendGraphState{};
}

}  // namespace review
