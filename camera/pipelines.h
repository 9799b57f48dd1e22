#pragma once
// The camera's pipelines: the preview of the connected camera, the recording of picture and sound
// into the ".wmv" beside a recording's data file, the placement of the video window and the
// tear-down. Every step that fails shows its message ("PlayCap Message") and the start that ran
// it tears the partial pipeline down. User-interface thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "camera/camerastate.h"

namespace camera {

// Starts the media platform (once); when it cannot start the program ends with exit code 1.
void ComStart();

void StartCameraPreview();
void StopCameraPreview();
// Builds the recording graph for the video file set by SetRecordingVideoPath and leaves it
// built but not running (ED_MODE_RECORD_FREEZE): the first record the line writer takes runs it.
void StartCameraRecording();
// Ends the recording: the marker goes first (no more lines), then end-of-stream and a bounded
// wait for it, so the file gets its header and index; then the tear-down.
void StopCameraRecording();
// The video file of the next recording (the recording state's ".wmv" path).
void SetRecordingVideoPath(const std::string& path);

std::uint32_t BuildPreviewPipeline();
std::uint32_t BuildRecordingPipeline(const std::string& videoPath);
void TearDownPipeline();

// The launch text of the video source (with its element name "vsrc") and the size to capture
// at; the messages of a missing camera shown here.
struct VideoSource {
    std::string launch;
    bool testPicture = false;
    int width = 0;   // the capability chosen (capture size, else the last one)
    int height = 0;
};
std::uint32_t FindVideoCaptureDevice(VideoSource* source);
// The launch text of the audio source (element name "asrc"), empty when there is none: the
// recording then goes on without sound (an error-log line, no box).
std::uint32_t FindAudioCaptureDevice(std::string* launch);
// The capability to set: the first whose size is the capture size, else the last; -1 for none.
int ChooseCapability(const std::vector<std::pair<int, int>>& sizes, int width, int height);

std::uint32_t SetupVideoWindow();
void ResizeVideoWindow();
// Where the video window goes in the owner's client rectangle: 572 high (less when the client
// has not that much room below its first 52 pixels), the width by the
// aspect (the played video's size in playback, else the resolution's 16:9 or 4:3, which is
// stored into videoWidth/videoHeight), centred over 1018 pixels from the left, 52 from the top.
WindowRect VideoWindowPlacement(const WindowRect& client, bool playbackDisplay, int cameraRes, int* videoWidth,
                                int* videoHeight);
void ShowVideoWindow(bool show);

// "PlayCap Message": the text formatted with the value (at most 511 characters).
void ShowPipelineError(const char* format, std::uint32_t value);
// The bus of the running graph, looked at from the frame's timers: a failure that shows only
// once data flows is reported once and logged.
void PollPipeline();

// The launch descriptions of the pipelines (the sources by their launch texts).
std::string PreviewDescription(const std::string& videoLaunch);
std::string RecordingDescription(const std::string& videoLaunch, const std::string& audioLaunch);

}  // namespace camera
