#include "store/state.h"

#include "store/liverecord.h"

namespace store {

void ResetStoreState() { ResetLiveRecords(); }

}  // namespace store
