#include "common/messages.h"

#include <atomic>

#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/ui.h"

namespace common {
namespace {

// 1 while a box of err_disp is open. Only the user-interface thread shows boxes.
std::atomic<int> g_errDispNested{0};

void ShowErrBoxOnUi(const std::string& message, bool logged) {
    if (g_errDispNested.load()) {
        WriteErrorLog("err_dispの２重発行");
        WriteErrorLog(message);
        return;
    }
    g_errDispNested = 1;
    if (!logged) WriteErrorLog("D]" + message);
    platform::Ui().ShowMessage(message, platform::MsgIcon::None);
    g_errDispNested = 0;
}

std::atomic<bool> g_dispOpen{false};
platform::Guarded<std::string> g_dispText;

platform::Guarded<MonthTableAccess> g_month;

}  // namespace

void err_disp(const std::string& message) {
    platform::UiBridge& bridge = platform::Bridge();
    if (!bridge.OnUiThread()) {
        WriteErrorLog("D]" + message);
        bridge.Post([message] { ShowErrBoxOnUi(message, true); });
        return;
    }
    ShowErrBoxOnUi(message, false);
}

void g_disp_open(const std::string& text) {
    platform::UiBridge& bridge = platform::Bridge();
    if (!bridge.OnUiThread()) {
        bridge.Post([text] { g_disp_open(text); });
        return;
    }
    if (g_dispOpen.load()) {
        WriteErrorLog("g_disp_openの２重発行");
        WriteErrorLog(text);
        return;
    }
    g_dispText.Set(text);
    platform::CallHook(platform::Forms().openMessageWindow, text);
    g_dispOpen = true;
    // Give the window time to paint before the long step starts.
    platform::Pause(platform::Millis(500));
}

void g_disp_close() {
    platform::UiBridge& bridge = platform::Bridge();
    if (!bridge.OnUiThread()) {
        bridge.Post([] { g_disp_close(); });
        return;
    }
    if (!g_dispOpen.load()) {
        WriteErrorLog("g_disp_closeの不当発行");
        return;
    }
    g_dispOpen = false;
    g_dispText.Set({});
    platform::CallHook(platform::Forms().closeMessageWindow);
}

bool g_disp_is_open() { return g_dispOpen.load(); }

std::string g_disp_text() { return g_dispText.Get(); }

int AskOkCancel(const std::string& question) { return platform::Ui().AskOkCancel(question) ? 0 : -1; }

int SelectFromMenuDialog(const std::vector<std::string>& items, int defaultItem) {
    const int index = platform::CallHookOr(-1, platform::Forms().chooseFromList, items, defaultItem);
    return index >= 0 ? index + 1 : 0;
}

void RefreshWithDummyDialog() { platform::CallHook(platform::Forms().repaintPopup); }

bool SetMonthTableAccess(MonthTableAccess access) {
    if (!platform::MayChangeRegistry("month table access")) return false;
    g_month.Set(std::move(access));
    return true;
}

void detail::ResetMonthTableAccess() { g_month.Set({}); }

int CheckMonthDataLoaded() {
    const MonthTableAccess m = g_month.Get();
    if (platform::CallHookOr(0L, m.lineCount) != 0) {
        platform::CallHook(m.selectCurrentMonth);
        return 0;
    }
    err_disp("月データファイルがローディングされていません。");
    return -1;
}

}  // namespace common
