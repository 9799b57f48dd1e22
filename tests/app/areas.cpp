// The resets of the fixtures' base for the areas this program links, highest layer first.
#include "app/state.h"
#include "camera/camerastate.h"
#include "comm/state.h"
#include "common/state.h"
#include "platform/state.h"
#include "review/state.h"
#include "settings/state.h"
#include "store/state.h"
#include "tests/support/isolation.h"

void testsupport::ResetAreas() {
    review::ResetReviewState();
    app::ResetAppState();
    camera::ResetCameraState();
    comm::ResetCommState();
    store::ResetStoreState();
    settings::ResetSettingsState();
    common::ResetCommonState();
    platform::ResetPlatformState();
}
