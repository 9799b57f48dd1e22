/*
 * Resets in two steps: the live records, then the data stores.
 */
#include "store/state.h"

#include "store/datafile.h"
#include "store/liverecord.h"

namespace store {

void ResetStoreState() {
    ResetLiveRecords();
    ResetDataStores();
}

}  // namespace store
