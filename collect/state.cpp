/*
 * Hands the reset of the collections' state to ResetAutoCollection.
 */
#include "collect/state.h"

#include "collect/autocollect.h"

namespace collect {

void ResetCollectState() { ResetAutoCollection(); }

}  // namespace collect
