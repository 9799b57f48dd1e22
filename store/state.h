#pragma once
// The process-wide state of the data store back at its start values: the live values missing,
// the trend ring empty, no record time, every data store empty (no path, no records, no month
// lines, no received lines, no KP marks) and no data-file hooks. The test fixtures call it around
// every test, so that no test sees what another one left.

namespace store {

void ResetStoreState();

}  // namespace store
