// The resets of the fixtures' base for the areas this program links.
#include "common/state.h"
#include "platform/state.h"
#include "settings/state.h"
#include "tests/support/isolation.h"

void testsupport::ResetAreas() {
    platform::ResetPlatformState();
    common::ResetCommonState();
    settings::ResetSettingsState();
}
