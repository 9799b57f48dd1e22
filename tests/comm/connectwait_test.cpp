// The connecting window as the seam's form (platform::UiForms): the link runs whichever form is
// installed and needs no widget for it, so these run the dial worker in the ThreadSanitizer
// build too; without a form the connect ends at once and the worker stops.

#include <atomic>
#include <chrono>
#include <thread>

#include "comm/commport.h"
#include "comm/link.h"
#include "platform/ui.h"
#include "tests/comm/commtest.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

class ConnectForm : public commtest::SimLinkFixture<> {
protected:
    void SetUp() override {
        SimLinkFixture::SetUp();
        if (HasFailure()) return;
        StartTerminal();
    }

    // A window that shows at once and serves the worker's requests until the worker ends it.
    void InstallScriptedWindow() {
        platform::UiForms forms;
        forms.connecting = [this](const std::shared_ptr<platform::WorkerWindow>& w) {
            ++windows_;
            std::atomic<int> result{-100};
            w->dialogEnd = [&result](int r) { result = r; };
            w->windowExists = true;
            w->ready = 1;
            platform::WakeWaiters();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (result.load() == -100 && std::chrono::steady_clock::now() < limit) {
                bridge_.RunPosted();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            w->dialogEnd = nullptr;
            ended_ = result.load();
        };
        platform::SetForms(forms);
    }

    int windows_ = 0;
    int ended_ = -100;
};

TEST_F(ConnectForm, TheInstalledWindowRunsTheExchange) {
    InstallScriptedWindow();
    EXPECT_EQ(comm::ConnectTerminal(config_), comm::kConnectOk);
    EXPECT_EQ(windows_, 1);
    EXPECT_EQ(ended_, comm::kConnectOk);
    EXPECT_EQ(term_->ReceivedBytes(), "CONNECT\r");
    EXPECT_EQ(comm::Link().replyLine.Get(), "READY");
}

TEST_F(ConnectForm, WithoutAWindowTheConnectEndsAtOnce) {
    EXPECT_EQ(comm::ConnectTerminal(config_), comm::kConnectCancelled);
    EXPECT_FALSE(Logged("スレッド終了待ちタイムアウト"));  // the worker ended and was joined
    EXPECT_EQ(term_->ReceivedBytes(), "");
}

}  // namespace
