#include "camera/playback.h"

#include <QString>
#include <QUrl>
#include <cmath>
#include <cstdio>

#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/readouttexts.h"
#include "live/recordapply.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "settings/sitefile.h"
#include "store/liverecord.h"
#include "store/recordtable.h"

namespace camera {
namespace {

namespace media = platform::media;
using media::Pipeline;

constexpr int kStateWaitMs = 5000;
constexpr const char* kGrabberBin =
    "videoconvert ! video/x-raw,format=BGR ! appsink name=Grabber max-buffers=1 drop=true sync=true";

// Waits (the window painting meanwhile) until the graph has finished its state change or seek.
bool WaitSettled(Pipeline& p, media::State want, bool checkState) {
    bool ok = false;
    platform::WaitFor([&] {
        media::State st = media::State::Null;
        const std::uint32_t r = p.GetState(&st, 0);
        if (r != media::kOk && r != media::kFalse) return true;  // failed: stop waiting
        ok = r == media::kOk && (!checkState || st == want);
        return ok;
    }, platform::Millis(kStateWaitMs));
    return ok;
}

std::uint32_t ChangeState(Pipeline& p, media::State want) {
    const std::uint32_t r = p.SetState(want, 0);
    if (r == media::kFalse) return WaitSettled(p, want, true) ? S_OK : S_FALSE;
    return r;
}

double WholeSeconds(double p) { return std::trunc(p); }

}  // namespace

int PlayMarker() { return Camera().playMarker.load(); }

double PlaybackPosition() {
    std::shared_ptr<Pipeline> p = CurrentGraph();
    if (!p) return -1;
    PollPipeline();
    double s = -1, duration = 0;
    if (Camera().atEnd && p->Duration(&duration) && duration > 0) return duration;
    if (!p->Position(&s)) return -1;
    return s;
}

bool SetPlaybackPosition(double seconds) {
    std::shared_ptr<Pipeline> p = CurrentGraph();
    if (!p) return false;
    // The end itself holds no picture: the video goes to just before it, on its last picture,
    // and counts as standing at the end.
    double duration = 0, fps = 0;
    int w = 0, h = 0;
    CameraState& s = Camera();
    if (!s.pictureSink.empty()) p->NegotiatedSize(s.pictureSink, &w, &h, &fps);
    // Just before the last picture's start: a picture without a length that starts before the
    // target is clipped away, and the end itself holds none.
    const double beforeEnd = (fps > 0 ? 1.0 / fps : 0.04) + 0.001;
    s.atEnd = p->Duration(&duration) && duration > beforeEnd && seconds >= duration - beforeEnd;
    if (s.atEnd) seconds = duration - beforeEnd;
    if (p->Seek(seconds) != media::kOk) return false;
    return WaitSettled(*p, media::State::Null, false);
}

std::uint32_t ApplyPlayCommand(int code) {
    std::shared_ptr<Pipeline> p = CurrentGraph();
    if (!p) return 1;
    CameraState& s = Camera();
    const int state = s.graphState.load();
    switch (code) {
        case ED_MODE_PLAY:
        case ED_MODE_RECORD: {
            if (state == kGraphRunning) return S_OK;
            const std::uint32_t r = ChangeState(*p, media::State::Playing);
            if (r == S_OK) StoreGraphState(p, kGraphRunning);
            return r;
        }
        case ED_MODE_STOP: {
            if (state == kGraphStopped) return S_OK;
            const std::uint32_t r = ChangeState(*p, media::State::Paused);
            if (r == S_OK) {
                StoreGraphState(p, kGraphStopped);
                SetPlaybackPosition(1.0);
            }
            return r;
        }
        case ED_MODE_FREEZE: {
            if (state == kGraphPaused) return S_OK;
            const std::uint32_t r = ChangeState(*p, media::State::Paused);
            if (r == S_OK) StoreGraphState(p, kGraphPaused);
            return r;
        }
        case ED_MODE_STEP_FWD:
            if (state == kGraphPaused) {
                const double pos = PlaybackPosition();
                if (pos >= 0) SetPlaybackPosition(WholeSeconds(pos) + 1.0);
                s.playMarker.store(ED_MODE_FREEZE);
            }
            return S_OK;
        case ED_MODE_STEP_REV:
            if (state == kGraphPaused) {
                const double whole = WholeSeconds(PlaybackPosition());
                // Never before the start: at 0 and 1 s there is no earlier whole second to show.
                if (whole > 1.0) SetPlaybackPosition(whole - 1.0);
                s.playMarker.store(ED_MODE_FREEZE);
            }
            return S_OK;
        default: return S_OK;
    }
}

void SetPlayState(int code) {
    Camera().playMarker.store(code);
    if (ApplyPlayCommand(code) == S_OK) UpdatePlaybackPosition();
}

std::optional<std::string> VideoPathForDataFile(const std::string& dataPath) {
    const std::size_t n = dataPath.size();
    if (n < 5 || dataPath[n - 4] != '.') return std::nullopt;
    for (std::size_t i = n - 3; i < n; ++i)
        if (dataPath[i] == '/') return std::nullopt;
    const std::string base = dataPath.substr(0, n - 4);
    const std::string exact = base + ".wmv";
    const std::size_t cut = base.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : base.substr(0, cut);
    const std::string stem = cut == std::string::npos ? base : base.substr(cut + 1);
    if (std::optional<std::string> found = platform::FindFileNoCase(folder, stem + ".wmv")) {
        // Only the extension may differ in case: another base name is another recording.
        const std::string name = found->substr(found->find_last_of('/') + 1);
        if (name.compare(0, stem.size(), stem) == 0) return *found;
    }
    return exact;
}

std::uint32_t AddSampleGrabber() {
    std::shared_ptr<Pipeline> p = CurrentGraph();
    CameraState& s = Camera();
    std::string why;
    if (!p || !p->SetBinProperty("video-sink", kGrabberBin, &why)) {
        if (!why.empty()) common::WriteErrorLog("playback: " + why);
        Forms().message("PlayCap Message", "Could not put sample grabber in graph", platform::MsgIcon::Critical);
        return E_FAIL;
    }
    s.pictureSink = "Grabber";
    const std::optional<std::string> video = VideoPathForDataFile(store::CurrentDataFilePath());
    std::uint32_t hr = media::kFileNotFound;
    std::string bytes;
    if (video && platform::ReadFilePrefix(*video, 1, bytes) == 0) {
        p->SetProperty("", "uri", QUrl::fromLocalFile(QString::fromStdString(*video)).toString(QUrl::FullyEncoded).toStdString());
        hr = ChangeState(*p, media::State::Paused);
        if (hr != S_OK) {
            // No sound output here: the picture plays without it.
            p->SetState(media::State::Null, 0);
            p->PollBus();
            p->SetBinProperty("audio-sink", "fakesink sync=true", &why);
            common::WriteErrorLog("playback: no sound output; the video plays without sound");
            hr = ChangeState(*p, media::State::Paused);
        }
        if (hr != S_OK) {
            const media::BusNews news = p->PollBus();
            if (news.error) {
                hr = news.errorCode;
                common::WriteErrorLog("playback: " + news.errorText);
            } else if (hr == S_FALSE) {
                hr = E_FAIL;
            }
        }
    }
    if (hr != S_OK) {
        ShowPipelineError("Couldn't RenderFile!  hr=0x%x", hr);
        return hr;
    }
    int w = 0, h = 0;
    if (p->NegotiatedSize("Grabber", &w, &h)) {
        s.videoWidth = w;
        s.videoHeight = h;
        s.imageSize = ((w * 3 + 3) & ~3) * h;
    }
    return S_OK;
}

std::uint32_t BuildPlaybackGraph() {
    std::string why;
    std::uint32_t hr = S_OK;
    std::unique_ptr<Pipeline> made = Pipeline::Parse("playbin name=Player", &hr, &why);
    if (!made) {
        common::WriteErrorLog("playback: " + why);
        ShowPipelineError("Failed to get video interfaces!  hr=0x%x", hr);
        return hr;
    }
    // Our own recordings do not say their picture rate.
    made->TimePicturesByTheirSpacing();
    SetCurrentGraph(std::shared_ptr<Pipeline>(std::move(made)));
    Camera().busErrorShown = false;
    hr = AddSampleGrabber();
    if (hr != S_OK) return hr;
    hr = SetupVideoWindow();
    if (hr != S_OK) ShowPipelineError("Couldn't initialize video window!  hr=0x%x", hr);
    return hr;
}

void StartVideoPlayback() {
    CameraState& s = Camera();
    s.playbackActive.store(1);
    ComStart();
    if (BuildPlaybackGraph() != S_OK) {
        TearDownPipeline();
        return;
    }
    // A stopped graph: the play below runs it from 1.0 s.
    s.graphState.store(kGraphStopped);
    SetPlaybackPosition(1.0);
    SetPlayState(ED_MODE_PLAY);
}

void StopVideoPlayback() {
    Camera().playbackActive.store(0);
    SetPlayState(ED_MODE_STOP);
    TearDownPipeline();
}

void ApplyPlaybackPosition(double position, double duration) {
    if (!(duration > 0) || position < 0) return;
    CameraState& s = Camera();
    double percent = std::trunc(position * 100.0 / duration);
    if (percent > 100) percent = 100;
    s.positionPercent.store(static_cast<short>(percent));
    const long second = static_cast<long>(std::trunc(position));
    if (second < 0 || second >= store::RecordCount()) {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", second);
        common::UpdateReadoutTexts([&](common::ReadoutTexts& t) { common::SetReadoutField(t.timeText, text); });
    } else {
        const int record = static_cast<int>(second);
        common::DateTimeRecord t;
        store::GetRecordTime(t, record);
        char text[64];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        store::ChannelValues values{};
        store::GetRecordValues(record, values);
        store::SetLiveValues(values);
        common::UpdateReadoutTexts([&](common::ReadoutTexts& r) { common::SetReadoutField(r.timeText, text); });
        live::FillCameraReadouts(values, *settings::CurrentSite());
    }
    common::RaiseRequest(common::Display().readoutRequest);
}

void UpdatePlaybackPosition() {
    CameraState& s = Camera();
    if (s.playbackActive.load() != 1) return;
    std::shared_ptr<Pipeline> p = CurrentGraph();
    double duration = 0;
    if (!p || !p->Duration(&duration) || !(duration > 0)) return;
    const double position = PlaybackPosition();
    if (position < 0) return;
    ApplyPlaybackPosition(position, duration);
}

void SeekPlaybackPercent(int percent) {
    CameraState& s = Camera();
    if (s.playbackActive.load() != 1) return;
    std::shared_ptr<Pipeline> p = CurrentGraph();
    double duration = 0;
    if (!p || !p->Duration(&duration) || !(duration > 0)) return;
    SetPlaybackPosition(percent * duration / 100.0);
}

}  // namespace camera
