// The resets of the fixtures' base for the areas this program links, highest layer first.
#include "camera/camerastate.h"
#include "comm/state.h"
#include "common/state.h"
#include "live/state.h"
#include "platform/state.h"
#include "settings/state.h"
#include "store/state.h"
#include "tests/support/isolation.h"

void testsupport::ResetAreas() {
    camera::ResetCameraState();
    live::ResetLiveState();
    comm::ResetCommState();
    store::ResetStoreState();
    settings::ResetSettingsState();
    common::ResetCommonState();
    platform::ResetPlatformState();
}
