#pragma once
// The process-wide state of the review functions back at its start values: the data-load
// hooks removed. The test fixtures call it around every test.

namespace review {

void ResetReviewState();

}  // namespace review
