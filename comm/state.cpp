#include "comm/state.h"

#include "comm/derived.h"
#include "comm/link.h"
#include "comm/recordapply.h"
#include "comm/terminal.h"

namespace comm {

void ResetCommState() {
    // The workers first: they may still be applying a record or deriving values.
    ResetTerminalState();
    ResetLink();
    ResetRecordApply();
    ResetDerivedState();
}

}  // namespace comm
