#include "review/state.h"

#include "review/datalist.h"
#include "review/dataload.h"
#include "review/graphs.h"
#include "review/plotdecimate.h"
#include "review/zoomband.h"

namespace review {

void ResetReviewState() {
    ResetDataLoad();
    ResetDataListState();
    ResetGraphs();
    SetPlotDecimation(true);
    Trend() = TrendGraphState{};
}

}  // namespace review
