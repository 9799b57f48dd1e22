// The weather-mark editor's part of the wiring: command 32805 runs the dialog over the loaded
// month, then the view draws again in full (the dialog covered it).
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "review/weathermarks_ui.h"

namespace app {

void WireWeatherMarks() {
    Commands().SetHandler(kCmdWeatherMarks, [] {
        review::RunWeatherMarkDialog();
        common::Display().drawRequest.store(common::kDrawFull);
    });
}

}  // namespace app
