// The resets of the fixtures' base for the areas this program links, highest layer first.
#include "platform/state.h"
#include "tests/support/isolation.h"

void testsupport::ResetAreas() { platform::ResetPlatformState(); }
