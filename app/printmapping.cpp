/*
 * Turns a job, a resolution and the scale setting into a viewport by arithmetic alone.
 */
#include "app/printmapping.h"

#include "common/displaystate.h"

namespace app {

int EffectivePrinterDpi(int settingDpi) { return settingDpi > 0 ? settingDpi : 600; }

PrintViewport PrintViewportFor(int drawJob, int dpi, int printScaleAlt) {
    const double f = printScaleAlt == 0 ? 0.092 : 0.1125;
    auto make = [dpi](double k, double scale, int ox, int oy) {
        PrintViewport v;
        // Truncation comes before the factor 100, so the width moves in steps of 100 and the
        // height is exact: 600 dpi with 0.8 and 0.092 gives 44.16, so 4400 by 3300.
        v.width = static_cast<int>(dpi * k * scale) * 100;
        v.height = v.width * 6 / 8;
        v.originX = ox;
        v.originY = oy;
        return v;
    };
    switch (drawJob) {
        case common::kJobDailyReport:
        case common::kJobMonthlyReport:
        case common::kJobAnnualReport:
        case common::kJobSitePrint: return make(0.8, f, -100, -60);
        case common::kModeDataList: return make(0.8, f, -100, -40);
        case common::kModeTimeGraph:
        case common::kModeKpGraph: return make(0.25, f, -200, -500);
        case common::kModeStillPrint: return make(1.5, f, -50, -50);
        // The remaining jobs take a larger scale pair than f.
        default: return make(0.8, printScaleAlt == 0 ? 0.1375 : 0.175, -100, -140);
    }
}

}  // namespace app
