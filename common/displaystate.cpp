#include "common/displaystate.h"

namespace common {
namespace {
DisplayState g_display;
FrameGeometry g_geometry;
}  // namespace

DisplayState& Display() { return g_display; }
FrameGeometry& Geometry() { return g_geometry; }

void SetDisplay(std::int32_t mode) {
    g_display.drawJob.store(mode);
    g_display.displayMode.store(mode);
}

bool StepToMonitorValues() {
    std::int32_t expected = kModeMonitor;
    return g_display.displayMode.compare_exchange_strong(expected, kModeMonitorValues);
}

void ResetDisplayState() {
    DisplayState& d = g_display;
    d.displayMode.store(kModeCamera);
    d.drawJob.store(kModeCamera);
    d.drawRequest.store(kDrawRest);
    d.printing.store(0);
    d.scaleResetPending = 0;
    d.pictureRequest = 0;
    d.mousePoint = {};
    for (RefreshRequest* r : {&d.readoutRequest, &d.toolbarRequest, &d.dataListRequest, &d.relayoutRequest,
                              &d.infoBarRequest, &d.redrawRequest})
        r->store(0);
    g_geometry = FrameGeometry{};
}

}  // namespace common
