#include "recording/state.h"

#include "comm/link.h"
#include "recording/recording.h"

namespace recording {

void ResetRecordingState() {
    comm::StopLinkWorkers();
    ResetRecording();
}

}  // namespace recording
