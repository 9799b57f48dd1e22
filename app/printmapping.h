#pragma once
// The printer's viewport for each kind of content, from the printer resolution and the print
// scale of the system settings, as the print pass sets it up under an 800 x 600 window.

namespace app {

// Resolution 0 (possible after the system settings until the next start) or below prints as
// 600 dpi; any other value as it is.
int EffectivePrinterDpi(int settingDpi);

struct PrintViewport {
    int width = 0;
    int height = 0;
    int originX = 0;  // window origin
    int originY = 0;
};

// The viewport and window origin of the print pass for a drawJob.
PrintViewport PrintViewportFor(int drawJob, int dpi, int printScaleAlt);

}  // namespace app
