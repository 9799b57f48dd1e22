// The resets of the fixtures' base for the areas this program links, highest layer first.
#include "app/state.h"
#include "camera/camerastate.h"
#include "collect/state.h"
#include "comm/state.h"
#include "common/state.h"
#include "live/state.h"
#include "platform/state.h"
#include "recording/state.h"
#include "reports/state.h"
#include "review/state.h"
#include "settings/state.h"
#include "store/state.h"
#include "tests/support/isolation.h"

// Runs from the shell down to the platform, so the layers below an area still hold their state
// while it is reset. A new area's call belongs above those of the areas it uses.
void testsupport::ResetAreas() {
    app::ResetAppState();
    camera::ResetCameraState();
    reports::ResetReportsState();
    review::ResetReviewState();
    collect::ResetCollectState();
    recording::ResetRecordingState();
    live::ResetLiveState();
    comm::ResetCommState();
    store::ResetStoreState();
    settings::ResetSettingsState();
    common::ResetCommonState();
    platform::ResetPlatformState();
}
