#include "common/graphscale.h"

#include <cmath>

#include "common/formatting.h"

namespace common {

int ValueToGraphY(const GraphScale& scale, double value, int height) {
    if (value == kMissingValue || std::isnan(value)) return kNoHeight;
    if (scale.format == kFormatDirection) {
        const int k = DegreesToDirectionCode(value);
        if (k == kMissingCode) return kNoHeight;
        const int slot = ((k + 15 - scale.dirLabelStart) % 16 + 16) % 16;
        return slot * height / 15;
    }
    if (!(scale.maximum > scale.minimum)) return kNoHeight;
    const double v = value > scale.maximum ? scale.maximum : value < scale.minimum ? scale.minimum : value;
    return static_cast<int>((v - scale.minimum) * height / (scale.maximum - scale.minimum));
}

}  // namespace common
