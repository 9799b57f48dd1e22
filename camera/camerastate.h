#pragma once
// The one camera graph of the program and what the frame, the line writer and the stills read
// of it. The graph is a GStreamer pipeline (platform/media); its picture shows in the video
// window, a child widget of the frame that camera_ui builds (Forms()). Graphs are built, shown
// and torn down on the user-interface thread; the acquisition worker only runs the recording
// graph through SetPlayState, which works on its own reference to the pipeline, so a tear-down
// never pulls the pipeline from under it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/ui.h"

class QWidget;

namespace camera {

// Transport codes (the external-device transport modes the frame's commands send).
constexpr int ED_MODE_PLAY = 4296;
constexpr int ED_MODE_STOP = 4297;
constexpr int ED_MODE_FREEZE = 4298;
constexpr int ED_MODE_STEP_FWD = 4304;
constexpr int ED_MODE_RECORD = 4302;
constexpr int ED_MODE_RECORD_FREEZE = 4904;
constexpr int ED_MODE_STEP_REV = 4905;

// CameraState.graphState
constexpr int kGraphStopped = 0;
constexpr int kGraphPaused = 1;
constexpr int kGraphRunning = 2;
constexpr int kGraphNone = 3;

// Status codes of the graph steps.
constexpr std::uint32_t S_OK = 0;
constexpr std::uint32_t S_FALSE = 1;
constexpr std::uint32_t E_FAIL = 0x80004005u;

struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The video window of a graph: a child of the owner window that paints the newest picture of
// the graph's appsink. Made by SetupVideoWindow, gone at TearDownPipeline.
class VideoWindow {
public:
    virtual ~VideoWindow() = default;
    // Makes the window a child of owner (null: no owner); S_OK or a failure code.
    virtual std::uint32_t SetOwner(QWidget* owner) = 0;
    // The owner's client rectangle (the frame below its menu), in the owner's coordinates.
    virtual WindowRect OwnerClientRect() const = 0;
    virtual void SetWindowPosition(const WindowRect& r) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    virtual WindowRect position() const = 0;
};

// The picture the window paints: the graph's newest frame (false: none yet).
bool PullVideoFrame(platform::media::Frame* frame);

// The windows that camera_ui builds. Left empty, the headless course: a window that only keeps
// its place and visibility (tests read them), messages through platform::Ui(), no progress.
struct CameraForms {
    std::function<std::unique_ptr<VideoWindow>()> makeVideoWindow;
    // A message box of its own title (the graph errors' "PlayCap Message").
    std::function<void(const std::string& title, const std::string& text, platform::MsgIcon icon)> message;
    // The still grab's progress window: opened, moved to a position with its text, closed.
    std::function<void()> openProgress;
    std::function<void(const std::string& text, int pos)> progressStep;
    std::function<void()> closeProgress;
};
CameraForms Forms();
void SetForms(CameraForms forms);

struct CameraState {
    std::unique_ptr<VideoWindow> videoWindow;
    // The appsink the window and the stills read ("preview" of the camera, "Grabber" of playback).
    std::string pictureSink;
    bool hasAudio = false;
    QWidget* ownerWindow = nullptr;
    std::atomic<int> playMarker{0};
    std::atomic<int> graphState{kGraphNone};
    std::atomic<short> playbackActive{0};
    int videoWidth = 0;
    int videoHeight = 0;
    int imageSize = 0;
    // The grabbed still: 24-bit pixels in bitmap order (rows bottom-up, 4-byte aligned).
    std::vector<std::uint8_t> stillBits;
    int stillWidth = 0;
    int stillHeight = 0;
    double stillTime = -1;  // the still's time in the video, seconds (-1 unknown)
    std::atomic<short> positionPercent{0};
    // The file the recording graph writes (set before StartCameraRecording).
    std::string recordingPath;
    // A failure of the running graph is told once; while a recording ends its own wait reads
    // the graph's messages.
    bool busErrorShown = false;
    // The playback stands at the video's end (played to it, or moved there): its position is
    // the duration and the picture the last one.
    bool atEnd = false;
    bool ending = false;
};

CameraState& Camera();
// The graph (the filter graph, its control and position in one pipeline), as the worker and
// the window take it: a reference of their own.
std::shared_ptr<platform::media::Pipeline> CurrentGraph();
void SetCurrentGraph(std::shared_ptr<platform::media::Pipeline> graph);
// Records the graph state a transport call reached, only while that graph is still the current
// one: a worker whose call ends after the tear-down leaves "no graph" as it is.
void StoreGraphState(const std::shared_ptr<platform::media::Pipeline>& graph, int state);
// Takes the graph away and sets "no graph" in one step; returns it for its end outside the lock.
std::shared_ptr<platform::media::Pipeline> TakeCurrentGraph();

// Profile entry Camera/Source: "auto" (the first video device, else the test picture),
// "device" (a device or the no-camera message), "test" (the test picture and tone).
enum class CameraSource { Auto, Device, Test };
CameraSource SourceFromText(const std::string& text);
void SetCameraSource(CameraSource source);
CameraSource GetCameraSource();

// Back to no graph, no forms, default source (tests, and the program's reset).
void ResetCameraState();

}  // namespace camera
