// Includes below its own layer are fine.
#include "comm/link.h"
#include "live/poll.h"
#include "recording/recording.h"
