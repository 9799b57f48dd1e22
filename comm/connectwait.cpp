#include "comm/connectwait.h"

#include "platform/hooks.h"
#include "platform/ui.h"

namespace comm {

void RunConnectWaitDialog(const std::shared_ptr<DialSession>& session) {
    auto run = [session] {
        platform::CallHook(platform::Forms().connecting, session);
    };
    if (platform::Bridge().OnUiThread())
        run();
    else
        platform::Bridge().Call(run);
}

}  // namespace comm
