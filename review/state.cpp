#include "review/state.h"

#include "review/datalist.h"
#include "review/dataload.h"
#include "review/graphcursor.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "review/plotdecimate.h"
#include "review/trendgraph.h"

namespace review {

void ResetReviewState() {
    ResetDataLoad();
    ResetDataListState();
    ResetGraphs();
    SetPlotDecimation(true);
    Trend() = TrendGraphState{};
    Period() = GraphPeriod{};
    Calendar() = GraphCalendar{};
    DayConversionMethods().fill(0);
    ResetGraphCursor();
    ResetKpFiles();
}

}  // namespace review
