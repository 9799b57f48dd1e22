#pragma once
// The process-wide state of the common services back at its start values: no program
// directory saved (the current one is used), the time of the last tick all zero, the display
// state and readout texts at their start values, no month table, no drawing device and the
// message window closed. The test fixtures call it around every test, so that no test sees
// what another one left.

namespace common {

void ResetCommonState();

}  // namespace common
