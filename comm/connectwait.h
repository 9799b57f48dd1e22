#pragma once
// Runs the connecting dialog modally for a dial session, on the user-interface thread (a call
// from another thread is handed over and waits). Returns when the dialog has ended. The dialog
// is the seam's connecting form (platform::UiForms, comm_ui's CDlgCnct in the program); without
// one it ends at once.

#include <memory>

#include "comm/link.h"

namespace comm {

void RunConnectWaitDialog(const std::shared_ptr<DialSession>& session);

}  // namespace comm
