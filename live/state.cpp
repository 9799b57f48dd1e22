/*
 * Stops polling first, so no worker applies records during the later resets.
 */
#include "live/state.h"

#include "live/derived.h"
#include "live/poll.h"
#include "live/recordapply.h"

namespace live {

void ResetLiveState() {
    ResetPolling();
    ResetRecordApply();
    ResetDerivedState();
}

}  // namespace live
