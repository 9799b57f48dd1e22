#pragma once
// The process-wide state of the data store back at its start values: the live values missing,
// the trend ring empty, no record time. The test fixtures call it around every test, so that no
// test sees what another one left.

namespace store {

void ResetStoreState();

}  // namespace store
