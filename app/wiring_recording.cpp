// The per-second recording in the shell: the writer behind ApplyRecord, the hooks the frame's
// connect, disconnect and KP-direction button read, and the commands start saving (F5), stop
// saving (F6), KP (F7), visibility offset (F8) and the rename of a data file. Their enabling
// rules are the frame's command table's.

#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/messages.h"
#include "live/derived.h"
#include "live/recordapply.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "recording/CDlgKp.h"
#include "recording/CDlgVisOff.h"
#include "recording/recording.h"
#include "review/renamecommand_ui.h"
#include "settings/sitefile.h"

namespace app {
namespace {

void ShowCameraDisplay() {
    common::SetDisplay(common::kModeCamera);
    common::RaiseRequest(common::Display().relayoutRequest);
    if (CZelApp* a = CZelApp::Instance(); a && a->frame()) a->frame()->ApplyDisplayLayout();
}

// F7: the KP dialog with its whole-kilometre proposal; OK sets the KP and marks it.
void OnSetKp() {
    recording::CDlgKp dlg(platform::DialogParent());
    dlg.kp = recording::ProposeKp(live::GetKpState().kp, settings::CurrentSite()->record.settings.kpDirection);
    dlg.OnInitDialog();
    if (platform::Ui().RunModal(dlg) != platform::kDialogAccepted) return;
    const double kp = dlg.kp;
    // Only the KP: the worker advances it and sets the distance meanwhile.
    live::UpdateKpState([kp](live::KpState& k) { k.kp = kp; });
    recording::WriteKpLine(kp);
}

// F5. The KP dialog's outcome does not stop the start. The video is started only for a data
// recording that started: a video without one could not be stopped (F6 needs a recording).
void OnStartRecording() {
    if (recording::IsRecording()) return;
    OnSetKp();
    const ShellHooks& h = Hooks();
    platform::CallHook(h.stopCameraPreview);
    if (recording::StartSecondRecording() == recording::StartResult::Started) {
        platform::CallHook(h.startCameraRecording);
        recording::SecondRecordingVideoSettled();
    }
    ShowCameraDisplay();
}

// F6: the video first, then the data (its closing KP mark and gap filling).
void OnStopRecording() {
    if (!recording::IsRecording()) return;
    platform::CallHook(Hooks().stopCameraRecording);
    recording::StopSecondRecording(recording::StopVideo::AlreadyStopped);
}

// F8: the offset is in force at once and kept in "visoff.dat".
void OnAdjustVisibility() {
    recording::CDlgVisOff dlg(platform::DialogParent());
    dlg.offset = live::GetKpState().visibilityOffset;
    dlg.OnInitDialog();
    if (platform::Ui().RunModal(dlg) != platform::kDialogAccepted) return;
    const double offset = dlg.offset;
    live::UpdateKpState([offset](live::KpState& k) { k.visibilityOffset = offset; });
    if (recording::WriteVisibilityOffset(offset) != 0) common::err_disp("visoff.dat  書込みエラー");
}

}  // namespace

void WireRecording() {
    live::SetRecordHooks({[](const std::string& line) { recording::WriteSecondLine(line); }});

    ShellHooks& h = EditHooks();
    h.recording = [] { return recording::IsRecording(); };
    h.initSecondRecording = [] { recording::InitSecondRecording(); };
    h.stopSecondRecording = [] { recording::StopSecondRecording(); };

    CommandTable& t = Commands();
    t.SetHandler(kCmdStartRecording, [] { OnStartRecording(); });
    t.SetHandler(kCmdStopRecording, [] { OnStopRecording(); });
    t.SetHandler(kCmdSetKp, [] { OnSetKp(); });
    t.SetHandler(kCmdAdjustVisibility, [] { OnAdjustVisibility(); });
    t.SetHandler(kCmdRenameDataFile, [] { review::OnRenameDataFile(); });
}

}  // namespace app
