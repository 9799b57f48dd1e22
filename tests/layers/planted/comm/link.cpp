// The layers test's planted faults: an include that runs up from comm to recording.
#include "comm/link.h"
#include "platform/clock.h"
#include "recording/recording.h"
