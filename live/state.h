#pragma once
// The process-wide state of the live values back at their start values: the link's workers
// stopped first (they apply records and derive values), then the poll's loss notes, the record
// hooks, the KP state and the conversion tables. The test fixtures call it around every test.

namespace live {

void ResetLiveState();

}  // namespace live
