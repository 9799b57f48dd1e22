#pragma once
// A thin layer over GStreamer for the camera: pipelines made from a launch description with
// their file paths and caps set as properties afterwards (never spliced into the text), state
// changes with the result codes the camera reports, positions and seeks in seconds, the end of
// a recording by end-of-stream, the newest picture of an appsink, and the first video and audio
// input of the device monitor. No GStreamer type leaves this file pair, so the camera and its
// tests need only these declarations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

// Result codes, as the camera shows them ("hr=0x%x").
constexpr int kOk = 0;
constexpr int kFalse = 1;                                      // accepted, not finished yet
constexpr std::uint32_t kFail = 0x80004005u;                    // unspecified failure
constexpr std::uint32_t kNoInterface = 0x80004002u;
constexpr std::uint32_t kFileNotFound = 0x80070002u;
// A GStreamer error of domain d and code c is reported as 0x8004'dcc'c: 0x80040000 | d << 8 | c,
// with d 1 core, 2 library, 3 resource, 4 stream.
std::uint32_t ErrorCode(int domain, int code);

// Starts GStreamer once (idempotent); false with the reason when it cannot start.
bool Init(std::string* error);

enum class State { Null, Ready, Paused, Playing };

// One picture: rows top-down, `stride` bytes apart, in the caps' pixel format (BGR here).
struct Frame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> data;
    double time = -1;  // stream time of the picture in seconds, -1 unknown
};

// What the pipeline's bus said since the last look.
struct BusNews {
    bool eos = false;
    bool error = false;
    std::uint32_t errorCode = 0;
    std::string errorText;
};

class Pipeline {
public:
    // Parses a launch description; null with the code and reason when it cannot.
    static std::unique_ptr<Pipeline> Parse(const std::string& description, std::uint32_t* code, std::string* error);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Properties of a named element (the pipeline itself for an empty name), converted from
    // text by the property's own type; false when the element or property does not exist.
    bool SetProperty(const std::string& element, const std::string& property, const std::string& value);
    // Caps of a capsfilter (or any element with a "caps" property).
    bool SetCaps(const std::string& element, const std::string& caps);
    // Puts a child bin made from a description (ghost pads added) into an element property of
    // the pipeline (playbin's video-sink, audio-sink); the children's names stay reachable.
    bool SetBinProperty(const std::string& property, const std::string& description, std::string* error);

    // A video file that does not say its picture rate gets one guessed by its reader (25 a
    // second), and every picture that length. An accurate seek then keeps a picture that really
    // ends before the time sought, moved onto it, and shows the picture before the one asked for.
    // From now on, the pictures going into each video decoder that playbin sets up are given the
    // smallest step seen between two of them as their length. False for a pipeline that is no
    // playbin.
    bool TimePicturesByTheirSpacing();

    // Buffers leaving the named element's "src" pad are given their running time and a new
    // segment from 0, so that a muxer downstream sees time starting near 0 whatever the
    // element's own time base (an encoder's offset, a live source's clock).
    bool RebaseToRunningTime(const std::string& element);
    // The first timestamp (seconds, running time) that left the element since the rebase was set,
    // -1 before any.
    double FirstRebasedTime(const std::string& element) const;

    // kOk when the state was reached within waitMs (0: not waited for), kFalse when the change
    // is still going on (or a live pipeline does not preroll in Paused), an error code on failure.
    std::uint32_t SetState(State state, int waitMs);
    // The current state after waiting up to waitMs for a pending change: kOk, kFalse (still
    // changing) or an error code.
    std::uint32_t GetState(State* state, int waitMs) const;

    bool Position(double* seconds) const;
    bool Duration(double* seconds) const;
    // Flushing, accurate seek to the time (clamped to 0); kOk or kFail.
    std::uint32_t Seek(double seconds);

    // Sends end-of-stream into the pipeline (every source ends its stream).
    bool SendEos();
    // Takes every message waiting on the bus; never blocks.
    BusNews PollBus();
    // Waits up to waitMs for end-of-stream or an error on the bus and tells which came (neither:
    // the time ran out). Blocks: for a worker thread, never the user-interface thread.
    BusNews WaitForEnd(int waitMs);

    // Sums the durations of the buffers leaving the named element's "src" pad from now on.
    bool MeasureOutput(const std::string& element);
    // What MeasureOutput summed so far, in milliseconds (-1 when the element is not measured).
    long long MeasuredMs(const std::string& element) const;

    // The newest picture an appsink holds: pending samples are taken and dropped up to the last
    // (the preview), else its last rendered sample (a paused playback, a prerolled picture).
    bool LatestFrame(const std::string& appsink, Frame* frame);
    // Only the appsink's last rendered sample (what the picture shows now).
    bool LastSample(const std::string& appsink, Frame* frame) const;
    // Samples the appsink received since it was made.
    std::uint64_t SampleCount(const std::string& appsink) const;
    // Width and height of the caps negotiated on the appsink's sink pad, and their frame rate
    // (0 when the caps give none).
    bool NegotiatedSize(const std::string& appsink, int* width, int* height, double* fps = nullptr) const;

    // Whether the pipeline holds an element of that name.
    bool HasElement(const std::string& name) const;

    struct Impl;

private:
    explicit Pipeline(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A capture device of the device monitor: the launch text that makes its source element and
// the picture sizes its caps offer, in the device's order.
struct Device {
    std::string name;
    std::string launch;  // e.g. v4l2src device="/dev/video0"
    std::vector<std::pair<int, int>> sizes;
};
// The first device of a class ("Video/Source", "Audio/Source"); nothing when there is none.
std::optional<Device> FirstDevice(const std::string& deviceClass);

// Whether an element factory exists (a plug-in is installed).
bool HasElementFactory(const std::string& factory);

// Quotes a value for a launch description (devices' own names only; paths never go there).
std::string QuoteLaunchValue(const std::string& value);

}  // namespace platform::media
