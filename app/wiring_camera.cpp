// The camera's part of the wiring: its commands (camcorder record state, playback and its
// transport, still pictures), the frame's hooks for the video window and the playback position,
// the still-picture request of the view's timer and the still's print pass.
#include <QApplication>
#include <QSettings>
#include <cstdio>

#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "camera/camera_ui.h"
#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/playback.h"
#include "camera/still.h"
#include "comm/gps.h"
#include "comm/link.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "common/readouttexts.h"
#include "platform/files.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "recording/recording.h"
#include "settings/syssettings.h"
#include "store/recordtable.h"

namespace app {
namespace {

constexpr const char* kNoDataFile =
    "データファイルが選択されていません！！\r\n\r\n気象データを同時に表示する場合、記録時のデータファイルを、\r\n"
    "選択してください。\r\n";

// The program's frame (a frame made without the application object, in tests, is found among
// the windows).
CMainFrame* Frame() {
    if (CZelApp* a = CZelApp::Instance(); a && a->frame()) return a->frame();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<CMainFrame*>(w)) return f;
    return nullptr;
}

void OwnByFrame() { camera::Camera().ownerWindow = Frame(); }

// A display command's layout and toolbar, at once.
void ShowDisplay(int mode, bool toolbar) {
    common::DisplayState& d = common::Display();
    common::SetDisplay(mode);
    CMainFrame* f = Frame();
    if (toolbar) {
        common::RaiseRequest(d.toolbarRequest);
        if (f) f->UpdateToolbarForMode();
    }
    common::RaiseRequest(d.relayoutRequest);
    if (f) f->ApplyDisplayLayout();
}

void OnStartDvPlayback() {
    if (store::RecordCount() == 0) {
        platform::Ui().ShowMessage(kNoDataFile, platform::MsgIcon::Information);
        return;
    }
    const settings::SystemSettings sys = settings::GetSystemSettings();
    comm::Link().cameraGpsOn = 0;
    if (sys.cameraGps == 1) comm::CameraGpsOn(sys.gpsPort);
    OwnByFrame();
    camera::StartVideoPlayback();
    ShowDisplay(common::kModePlayback, true);
}

void OnStopDvPlayback() {
    camera::StopVideoPlayback();
    comm::CameraGpsOff();
    ShowDisplay(common::kModeCamera, true);
}

// A transport button while a still waits to be printed only brings the playback back.
void SetDvTransport(int mode) {
    if (common::Display().drawJob.load() == common::kModeStillPrint) {
        ShowDisplay(common::kModePlayback, false);
        return;
    }
    camera::SetPlayState(mode);
}

void OnStillPicture(int mode) {
    ShowDisplay(mode, false);
    common::RaiseRequest(common::Display().redrawRequest);
    if (mode == common::kModeStillSave)
        camera::SaveStillPicture();
    else
        camera::GrabStillPicture();
    common::Display().pictureRequest = 1;
}

void BackToPlayback() {
    common::SetDisplay(common::kModePlayback);
    common::RaiseRequest(common::Display().relayoutRequest);
}

}  // namespace

// The dated name of a saved still: the data directory, "_YYYYMMDD_hhmmss.bmp" from the time
// text of the played second; empty when the text is no date and time.
std::string StillPictureName(const std::string& dataDirectory, const std::string& timeText) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char end = 0;
    if (std::sscanf(timeText.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &end) != 6) return {};
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 0 || h < 0 || mi < 0 || s < 0)
        return {};
    char name[48];
    std::snprintf(name, sizeof name, "_%04d%02d%02d_%02d%02d%02d.bmp", y, mo, d, h, mi, s);
    return dataDirectory + name;
}

void ServePictureRequest() {
    common::DisplayState& d = common::Display();
    if (d.pictureRequest != 1) return;
    d.pictureRequest = 0;
    CMainFrame* f = Frame();
    if (d.drawJob.load() == common::kModeStillSave) {
        const std::string dir = platform::CallHookOr(std::string(), Hooks().dataDirectory);
        const std::string bmp = StillPictureName(dir, common::GetReadoutTexts().timeText);
        if (!bmp.empty()) {
            char question[600];
            std::snprintf(question, sizeof question, "画像ﾃﾞｰﾀをﾌｧｲﾙ名：%sで保存します。\nよろしいですか　？　", bmp.c_str());
            if (common::AskOkCancel(question) == 0) {
                // A refused rename is not reported: the pair stays under its own names.
                platform::RenameNoReplace(common::ProgramPath("StillCap.bmp"), bmp);
                platform::RenameNoReplace(common::ProgramPath("StillCap.doc"), bmp.substr(0, bmp.size() - 4) + ".doc");
            }
        }
        BackToPlayback();
        if (f && f->view()) f->view()->Invalidate(true);
        return;
    }
    CZelApp* a = CZelApp::Instance();
    if (!a) return;
    a->OnFilePrintSetup();
    if (a->printSetupResult != 1) {
        if (d.drawJob.load() == common::kModeStillPrint) BackToPlayback();
        return;
    }
    if (f && f->view() && f->view()->DoPrintPreview() != 0) BackToPlayback();
}

void WireCamera() {
    camera::InstallWindowForms();
    if (std::unique_ptr<QSettings> profile = OpenProfile())
        camera::SetCameraSource(
            camera::SourceFromText(profile->value(QStringLiteral("Camera/Source"), QStringLiteral("auto")).toString().toStdString()));

    ShellHooks& h = EditHooks();
    h.showVideoWindow = [](bool show) { camera::ShowVideoWindow(show); };
    h.updatePlaybackPosition = [] {
        camera::PollPipeline();
        camera::UpdatePlaybackPosition();
    };
    h.playbackActive = [] { return camera::Camera().playbackActive.load() == 1; };
    h.playbackPaused = [] { return camera::PlayMarker() == camera::ED_MODE_FREEZE; };
    h.playbackPercent = [] { return static_cast<int>(camera::Camera().positionPercent.load()); };
    h.seekPlaybackPercent = [](int percent) { camera::SeekPlaybackPercent(percent); };
    h.servePictureRequest = ServePictureRequest;
    h.printDrawers[kCmdPrintStillPicture] = [](common::DeviceContext& dc) { camera::DrawStillPicture(dc); };
    h.startCameraPreview = [] {
        OwnByFrame();
        camera::StartCameraPreview();
    };
    h.stopCameraPreview = [] { camera::StopCameraPreview(); };
    h.startCameraRecording = [] {
        OwnByFrame();
        // The video goes beside the recording's data file, under its base name.
        camera::SetRecordingVideoPath(recording::GetRecordingState().videoPath);
        camera::StartCameraRecording();
    };
    h.stopCameraRecording = [] { camera::StopCameraRecording(); };
    h.playMarker = [] { return camera::PlayMarker(); };
    // The per-second writer starts the video with the first line and stops it with every end of
    // the data recording.
    recording::SetRecordingCameraHooks({[] { return camera::PlayMarker(); },
                                   [](int mode) { camera::SetPlayState(mode); },
                                   [] { camera::StopCameraRecording(); }});

    CommandTable& t = Commands();
    t.SetHandler(kCmdDvRecord, [] { camera::SetPlayState(camera::ED_MODE_RECORD); });
    t.SetHandler(kCmdDvRecordPause, [] { camera::SetPlayState(camera::ED_MODE_RECORD_FREEZE); });
    t.SetHandler(kCmdStartDvPlayback, OnStartDvPlayback);
    t.SetHandler(kCmdStopDvPlayback, OnStopDvPlayback);
    t.SetHandler(kCmdDvPlay, [] { SetDvTransport(camera::ED_MODE_PLAY); });
    t.SetHandler(kCmdDvStop, [] { SetDvTransport(camera::ED_MODE_STOP); });
    t.SetHandler(kCmdDvPause, [] { SetDvTransport(camera::ED_MODE_FREEZE); });
    t.SetHandler(kCmdDvStepForward, [] { SetDvTransport(camera::ED_MODE_STEP_FWD); });
    t.SetHandler(kCmdDvStepBack, [] { SetDvTransport(camera::ED_MODE_STEP_REV); });
    t.SetHandler(kCmdPrintStillPicture, [] { OnStillPicture(common::kModeStillPrint); });
    t.SetHandler(kCmdSaveStillPicture, [] { OnStillPicture(common::kModeStillSave); });
}

}  // namespace app
