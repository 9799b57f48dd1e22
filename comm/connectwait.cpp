#include "comm/connectwait.h"

#include "platform/ui.h"

namespace comm {

void RunConnectWaitDialog(const std::shared_ptr<DialSession>& session) {
    auto run = [session] {
        if (const auto form = platform::Forms().connecting) form(session);
    };
    if (platform::Bridge().OnUiThread())
        run();
    else
        platform::Bridge().Call(run);
}

}  // namespace comm
