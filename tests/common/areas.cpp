// The resets of the fixtures' base for the areas this program links, highest layer first.
#include "common/state.h"
#include "platform/state.h"
#include "tests/support/isolation.h"

void testsupport::ResetAreas() {
    common::ResetCommonState();
    platform::ResetPlatformState();
}
