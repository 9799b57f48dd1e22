#pragma once
// The process-wide state of the collections back at its start values: the collection schedule
// and state, and the hooks of automatic collection. The test fixtures call it around every test.

namespace collect {

void ResetCollectState();

}  // namespace collect
