#include "review/state.h"

#include "review/dataload.h"

namespace review {

void ResetReviewState() { ResetDataLoad(); }

}  // namespace review
