#include "comm/state.h"

#include "comm/link.h"
#include "comm/terminal.h"

namespace comm {

void ResetCommState() {
    // The receive worker first, then the link with its workers.
    ResetTerminalState();
    ResetLink();
}

}  // namespace comm
