#pragma once
// Runs the connecting dialog CDlgCnct modally for a dial session, on the user-interface thread
// (a call from another thread is handed over and waits). Returns when the dialog has ended.

#include <memory>

#include "comm/link.h"

namespace comm {

void RunConnectWaitDialog(const std::shared_ptr<DialSession>& session);

}  // namespace comm
