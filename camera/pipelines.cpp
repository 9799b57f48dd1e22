#include "camera/pipelines.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "camera/mediaprofile.h"
#include "camera/playback.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "settings/syssettings.h"

namespace camera {
namespace {

using platform::media::Pipeline;
namespace media = platform::media;

constexpr const char* kNoCamera =
    "デジタルカメラが検出されません！！\r\n\r\n画像データを記録する場合、デジタルカメラを確認のうえ、\r\n"
    "接続しなおしてください。\r\n";
constexpr const char* kRenderPreview =
    "Couldn't render capture stream. PIN_CATEGORY_PREVIEW The device may already be in use.\r\n\r\nhr=0x%x";
constexpr int kEosWaitMs = 10000;

// The test picture: a coloured ball on a dark ground, and a quiet tone.
constexpr const char* kTestVideo =
    "videotestsrc is-live=true pattern=ball foreground-color=0xffffa000 background-color=0xff203860";
constexpr const char* kTestAudio = "audiotestsrc is-live=true wave=sine freq=440 volume=0.1";


int CameraRes() { return settings::GetSystemSettings().cameraRes; }

std::uint32_t ErrnoCode(int e) { return 0x80070000u | static_cast<std::uint32_t>(e & 0xffff); }

// The pipeline of a description, with the graph-interfaces message on failure.
std::shared_ptr<Pipeline> CreateGraphInterfaces(const std::string& description, std::uint32_t* hr) {
    std::string why;
    std::unique_ptr<Pipeline> p = Pipeline::Parse(description, hr, &why);
    if (!p) {
        common::WriteErrorLog("camera graph: " + why);
        ShowPipelineError("Failed to get video interfaces!  hr=0x%x", *hr);
        return nullptr;
    }
    *hr = S_OK;
    return std::shared_ptr<Pipeline>(std::move(p));
}

std::string Caps(int w, int h, int fps) {
    char buf[96];
    if (fps > 0)
        std::snprintf(buf, sizeof buf, "video/x-raw,width=%d,height=%d,framerate=%d/1", w, h, fps);
    else
        std::snprintf(buf, sizeof buf, "video/x-raw,width=%d,height=%d", w, h);
    return buf;
}

// The graph to PAUSED: a live graph does not preroll there, which counts as done.
std::uint32_t PauseBuiltGraph(Pipeline& p) {
    const std::uint32_t r = p.SetState(media::State::Paused, 0);
    if (r == media::kOk || r == media::kFalse) {
        const media::BusNews news = p.PollBus();
        if (news.error) {
            common::WriteErrorLog("camera graph: " + news.errorText);
            return news.errorCode;
        }
        return S_OK;
    }
    return r;
}

// The profile's picture and sound settings of the current resolution, or nothing.
bool ProfileFor(int cameraRes, MediaProfile* profile) {
    const CaptureFormat f = CaptureFormatFor(cameraRes);
    if (LoadMediaProfile(f.profileFile, profile)) return true;
    // An installation that keeps the profiles beside the program, not in its working folder.
    if (QCoreApplication::instance()) {
        std::string bytes;
        const std::string beside = platform::JoinPath(QCoreApplication::applicationDirPath().toStdString(), f.profileFile);
        if (platform::ReadWholeFile(beside, bytes) && ParseMediaProfile(bytes, profile)) return true;
    }
    return false;
}

}  // namespace

// GStreamer is the platform the pipelines need; without it the program cannot go on.
void ComStart() {
    std::string why;
    if (media::Init(&why)) return;
    ShowPipelineError("CoInitialize Failed!\r\n", 0);
    common::WriteErrorLog("GStreamer: " + why);
    std::exit(1);
}

void SetRecordingVideoPath(const std::string& path) { Camera().recordingPath = path; }

void ShowPipelineError(const char* format, std::uint32_t value) {
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    Forms().message("PlayCap Message", text, platform::MsgIcon::Critical);
}

int ChooseCapability(const std::vector<std::pair<int, int>>& sizes, int width, int height) {
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first == width && sizes[i].second == height) return static_cast<int>(i);
    return sizes.empty() ? -1 : static_cast<int>(sizes.size()) - 1;
}

std::uint32_t FindVideoCaptureDevice(VideoSource* source) {
    const CaptureFormat f = CaptureFormatFor(CameraRes());
    const CameraSource kind = GetCameraSource();
    VideoSource s;
    s.width = f.width;
    s.height = f.height;
    if (kind != CameraSource::Test) {
        if (std::optional<media::Device> d = media::FirstDevice("Video/Source")) {
            s.launch = d->launch;
            const int i = ChooseCapability(d->sizes, f.width, f.height);
            if (i >= 0) {
                s.width = d->sizes[static_cast<std::size_t>(i)].first;
                s.height = d->sizes[static_cast<std::size_t>(i)].second;
            } else {
                s.width = s.height = 0;  // the device's own format
            }
        } else if (kind == CameraSource::Device) {
            Forms().message(" ", kNoCamera, platform::MsgIcon::Information);
            return E_FAIL;
        }
    }
    if (s.launch.empty()) {
        s.launch = kTestVideo;
        s.testPicture = true;
    }
    s.launch += " name=vsrc";
    *source = s;
    return S_OK;
}

std::uint32_t FindAudioCaptureDevice(std::string* launch) {
    launch->clear();
    if (GetCameraSource() == CameraSource::Test) {
        *launch = std::string(kTestAudio) + " name=asrc";
        return S_OK;
    }
    if (std::optional<media::Device> d = media::FirstDevice("Audio/Source")) {
        *launch = d->launch + " name=asrc";
        return S_OK;
    }
    common::WriteErrorLog("音声入力なし: 音声なしで録画します");
    return S_OK;
}

std::string PreviewDescription(const std::string& videoLaunch) {
    return videoLaunch +
           " ! capsfilter name=capcaps ! videoconvert ! videoscale ! videorate ! capsfilter name=vcaps"
           " ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=BGR"
           " ! appsink name=preview max-buffers=1 drop=true sync=false wait-on-eos=false";
}

std::string RecordingDescription(const std::string& videoLaunch, const std::string& audioLaunch) {
    std::string d = videoLaunch +
                    " ! capsfilter name=capcaps ! videoconvert ! videoscale ! videorate ! capsfilter name=vcaps"
                    " ! tee name=t"
                    " t. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=BGR"
                    " ! appsink name=preview max-buffers=1 drop=true sync=false wait-on-eos=false"
                    " t. ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=5000000000 ! videoconvert"
                    " ! avenc_wmv2 name=venc ! asfmux name=mux ! filesink name=file";
    if (!audioLaunch.empty())
        d += " " + audioLaunch +
             " ! audioconvert ! audioresample ! capsfilter name=acaps"
             " ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=5000000000 ! avenc_wmav2 name=aenc ! mux.";
    return d;
}

std::uint32_t BuildPreviewPipeline() {
    VideoSource src;
    std::uint32_t hr = FindVideoCaptureDevice(&src);
    if (hr != S_OK) return hr;
    std::shared_ptr<Pipeline> p = CreateGraphInterfaces(PreviewDescription(src.launch), &hr);
    if (!p) return hr;
    CameraState& s = Camera();
    SetCurrentGraph(p);
    s.pictureSink = "preview";
    s.hasAudio = false;
    s.busErrorShown = false;
    const CaptureFormat f = CaptureFormatFor(CameraRes());
    if (src.width > 0) p->SetCaps("capcaps", Caps(src.width, src.height, src.testPicture ? 30 : 0));
    p->SetCaps("vcaps", Caps(f.width, f.height, 0));
    hr = PauseBuiltGraph(*p);
    if (hr != S_OK) {
        ShowPipelineError(kRenderPreview, hr);
        return hr;
    }
    hr = SetupVideoWindow();
    if (hr != S_OK) ShowPipelineError("Couldn't initialize video window!  hr=0x%x", hr);
    return hr;
}

std::uint32_t BuildRecordingPipeline(const std::string& videoPath) {
    VideoSource src;
    std::uint32_t hr = FindVideoCaptureDevice(&src);
    if (hr != S_OK) return hr;
    std::string audio;
    hr = FindAudioCaptureDevice(&audio);
    if (hr != S_OK) return hr;
    MediaProfile profile;
    const bool haveProfile = ProfileFor(CameraRes(), &profile);

    std::shared_ptr<Pipeline> p = CreateGraphInterfaces(RecordingDescription(src.launch, audio), &hr);
    if (!p) return hr;
    CameraState& s = Camera();
    SetCurrentGraph(p);
    s.pictureSink = "preview";
    s.hasAudio = !audio.empty();
    s.busErrorShown = false;

    // The writer's file: made (emptied) here, so a folder that refuses it fails this step.
    const int fd = videoPath.empty() ? -1 : ::open(videoPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::close(fd) != 0 || !p->SetProperty("file", "location", videoPath)) {
        hr = ErrnoCode(videoPath.empty() ? ENOENT : errno);
        ShowPipelineError("SetOutputFileNameThe device may already be in use.\r\n\r\nhr=0x%x", hr);
        return hr;
    }
    if (!haveProfile) {
        ShowPipelineError("ConfigureFilterUsingProfileASF Writer を構成する。\r\n\r\nhr=0x%x", E_FAIL);
        return E_FAIL;
    }
    if (src.width > 0) p->SetCaps("capcaps", Caps(src.width, src.height, src.testPicture ? profile.framesPerSecond : 0));
    p->SetCaps("vcaps", Caps(profile.width, profile.height, profile.framesPerSecond));
    p->SetProperty("venc", "bitrate", std::to_string(profile.videoBitrate));
    // A key picture every second keeps seeks in the playback short.
    p->SetProperty("venc", "gop-size", std::to_string(profile.framesPerSecond));
    // The encoders' own time bases (the picture encoder starts at 1000 hours) would leave the
    // muxer with a file of the right length but few pictures: both streams start at 0.
    p->RebaseToRunningTime("venc");
    if (s.hasAudio) {
        char acaps[80];
        std::snprintf(acaps, sizeof acaps, "audio/x-raw,rate=%d,channels=%d", profile.audioRate, profile.audioChannels);
        p->SetCaps("acaps", acaps);
        p->SetProperty("aenc", "bitrate", std::to_string(profile.audioBitrate));
        p->RebaseToRunningTime("aenc");
    }
    hr = PauseBuiltGraph(*p);
    if (hr != S_OK) {
        ShowPipelineError("RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g_pSrcFilter, NULL, pASFWriter)\r\n\r\nhr=0x%x",
                       hr);
        return hr;
    }
    hr = SetupVideoWindow();
    if (hr != S_OK) ShowPipelineError("Couldn't initialize video window!  hr=0x%x", hr);
    return hr;
}

void StartCameraPreview() {
    ComStart();
    if (BuildPreviewPipeline() != S_OK) {
        TearDownPipeline();
        return;
    }
    SetPlayState(ED_MODE_PLAY);
}

void StopCameraPreview() {
    SetPlayState(ED_MODE_STOP);
    TearDownPipeline();
}

void StartCameraRecording() {
    ComStart();
    if (BuildRecordingPipeline(Camera().recordingPath) != S_OK) {
        TearDownPipeline();
        return;
    }
    SetPlayState(ED_MODE_RECORD_FREEZE);
}

void StopCameraRecording() {
    CameraState& s = Camera();
    s.playMarker.store(0);
    if (std::shared_ptr<Pipeline> p = CurrentGraph(); p && s.graphState.load() == kGraphRunning) {
        bool ended = false;
        s.ending = true;
        if (p->SendEos()) {
            platform::WaitFor([&] {
                const media::BusNews news = p->PollBus();
                if (news.error) common::WriteErrorLog("camera recording: " + news.errorText);
                ended = ended || news.eos || news.error;
                return ended;
            }, platform::Millis(kEosWaitMs));
        }
        s.ending = false;
        if (!ended) common::WriteErrorLog("camera recording: no end of stream in time; the video may lack its index");
    }
    TearDownPipeline();
}

std::uint32_t SetupVideoWindow() {
    CameraState& s = Camera();
    std::unique_ptr<VideoWindow> w = Forms().makeVideoWindow();
    if (!w) return E_FAIL;
    const std::uint32_t hr = w->SetOwner(s.ownerWindow);
    if (hr != S_OK) return hr;
    s.videoWindow = std::move(w);
    return S_OK;
}

WindowRect VideoWindowPlacement(const WindowRect& client, bool playbackDisplay, int cameraRes, int* videoWidth,
                                int* videoHeight) {
    // 572 high, less where the client leaves less room below its top bars (a second bar row).
    const int h = client.height > 52 ? std::min(572, client.height - 52) : 572;
    if (!playbackDisplay) {
        const CaptureFormat f = CaptureFormatFor(cameraRes);
        *videoWidth = f.aspectWidth;
        *videoHeight = f.aspectHeight;
    }
    const int w = *videoHeight > 0 ? h * *videoWidth / *videoHeight : 0;
    return {client.left + (1018 - w) / 2 + 1, client.top + 52, w, h};
}

void ResizeVideoWindow() {
    CameraState& s = Camera();
    if (!s.videoWindow) return;
    const bool playback = common::Display().displayMode.load() == common::kModePlayback;
    s.videoWindow->SetWindowPosition(
        VideoWindowPlacement(s.videoWindow->OwnerClientRect(), playback, CameraRes(), &s.videoWidth, &s.videoHeight));
}

void ShowVideoWindow(bool show) {
    CameraState& s = Camera();
    if (!s.videoWindow || !CurrentGraph()) return;
    if (show) {
        ResizeVideoWindow();
        s.videoWindow->SetVisible(true);
    } else {
        s.videoWindow->SetVisible(false);
    }
}

void TearDownPipeline() {
    CameraState& s = Camera();
    if (std::shared_ptr<Pipeline> p = CurrentGraph()) p->SetState(media::State::Paused, 0);
    if (s.videoWindow) {
        s.videoWindow->SetVisible(false);
        s.videoWindow->SetOwner(nullptr);
    }
    s.playMarker.store(0);
    std::shared_ptr<Pipeline> p = TakeCurrentGraph();
    s.videoWindow.reset();
    s.pictureSink.clear();
    // The last reference ends the pipeline (to NULL) here or on the worker that still holds one.
    p.reset();
}

void PollPipeline() {
    CameraState& s = Camera();
    std::shared_ptr<Pipeline> p = CurrentGraph();
    if (!p || s.ending) return;
    const media::BusNews news = p->PollBus();
    if (news.eos && s.playbackActive.load() == 1) s.atEnd = true;
    if (!news.error || s.busErrorShown) return;
    s.busErrorShown = true;
    common::WriteErrorLog("camera graph: " + news.errorText);
    ShowPipelineError(kRenderPreview, news.errorCode);
}

}  // namespace camera
