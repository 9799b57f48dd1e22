#pragma once
// The process-wide state of the per-second recording back at its start values: the link's
// workers stopped first (the poll worker writes the lines), then the data file closed and the
// camera hooks removed. The test fixtures call it around every test.

namespace recording {

void ResetRecordingState();

}  // namespace recording
