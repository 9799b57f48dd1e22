#include "monitor/monitorstate.h"

#include <algorithm>

#include "common/displaystate.h"
#include "common/errorlog.h"
#include "monitor/monitorpages.h"
#include "platform/binimage.h"
#include "platform/files.h"
#include "store/liverecord.h"

namespace monitor {
namespace {

MonitorState g_state;

// The page is kept with every change; a failed write leaves the page changed in memory and
// the old file on disk (the whole-file replace never leaves half of it).
void SaveMonitorState() { (void)platform::WriteWholeFile(common::ProgramPath(kMonitorFile), EncodeMonitorState(g_state)); }

}  // namespace

std::string EncodeMonitorState(const MonitorState& state) {
    platform::BinWriter w(kMonitorFileBytes);
    w.PutI16(0, state.currentPage);
    for (std::size_t i = 0; i < state.reserved.size(); ++i) w.PutI16(2 + 2 * i, state.reserved[i]);
    return w.ImageString();
}

bool DecodeMonitorState(std::string_view image, MonitorState& state) {
    if (image.size() < kMonitorFileBytes) return false;
    const platform::BinReader r(image.substr(0, kMonitorFileBytes));
    state.currentPage = static_cast<std::int16_t>(std::clamp<int>(r.I16(0), 0, kAllPages));
    for (std::size_t i = 0; i < state.reserved.size(); ++i) state.reserved[i] = r.I16(2 + 2 * i);
    return true;
}

MonitorState GetMonitorState() { return g_state; }

int CurrentMonitorPage() { return g_state.currentPage; }

void LoadMonitorSettings() {
    std::string image;
    MonitorState loaded;
    if (platform::ReadWholeFile(common::ProgramPath(kMonitorFile), image) && DecodeMonitorState(image, loaded)) {
        g_state = loaded;
    } else {
        g_state = MonitorState{};
        SaveMonitorState();
    }
    store::SetLiveValuesMissing();
    common::Display().drawRequest.store(common::kDrawRest);
}

int ChangeMonitorPage(int code) {
    if (code == kPageBack) {
        if (g_state.currentPage <= 0) return -1;
        --g_state.currentPage;
    } else if (code == kPageForward) {
        if (g_state.currentPage >= kAllPages) return -1;
        ++g_state.currentPage;
    }
    SaveMonitorState();
    return 0;
}

void ResetMonitor() {
    g_state = MonitorState{};
    ResetMonitorDrawing();
}

}  // namespace monitor
