#pragma once
// The review area's process-wide state back at its start values: the data-load hooks removed,
// the data list and its print pages, the graph window, the KP rows and header lines, the zoom
// band. The test fixtures call it around every test.

namespace review {

void ResetReviewState();

}  // namespace review
