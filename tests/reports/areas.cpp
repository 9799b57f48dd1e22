// The resets of the fixtures' base for the areas this program links, highest layer first.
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

void testsupport::ResetAreas() {
    reports::ResetReportsState();
    review::ResetReviewState();
    recording::ResetRecordingState();
    live::ResetLiveState();
    comm::ResetCommState();
    store::ResetStoreState();
    settings::ResetSettingsState();
    common::ResetCommonState();
    platform::ResetPlatformState();
}
