#pragma once
// The process-wide state of the link back at its start values: the receive worker joined, the
// link disconnected with its workers joined, every port closed, its flags, texts and hooks
// cleared, the GPS position and test sentence forgotten. The test fixtures call it around every
// test, so that no test sees what another one left.

namespace comm {

void ResetCommState();

}  // namespace comm
