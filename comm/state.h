#pragma once
// The process-wide state of the link and its neighbours back at their start values: the link
// disconnected with its workers joined, every port closed, its flags, texts and hooks cleared,
// the GPS position and test sentence forgotten, the derived values and the record hooks at
// their start. The test fixtures call it around every test, so that no test sees what another
// one left.

namespace comm {

void ResetCommState();

}  // namespace comm
