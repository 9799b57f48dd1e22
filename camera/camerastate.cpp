#include "camera/camerastate.h"

#include <algorithm>
#include <cctype>

#include "platform/guarded.h"

namespace camera {
namespace {

// The place and visibility a window would have, for programs and tests without windows.
class HeadlessVideoWindow final : public VideoWindow {
public:
    std::uint32_t SetOwner(QWidget* owner) override {
        owner_ = owner;
        return S_OK;
    }
    WindowRect OwnerClientRect() const override { return {0, 0, 1016, 700}; }
    void SetWindowPosition(const WindowRect& r) override { rect_ = r; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool visible() const override { return visible_; }
    WindowRect position() const override { return rect_; }

private:
    QWidget* owner_ = nullptr;
    WindowRect rect_;
    bool visible_ = false;
};

platform::Guarded<CameraForms> g_forms;
platform::Guarded<std::shared_ptr<platform::media::Pipeline>> g_graph;
std::atomic<CameraSource> g_source{CameraSource::Auto};

CameraState& State() {
    static CameraState state;
    return state;
}

}  // namespace

CameraForms Forms() {
    CameraForms f = g_forms.Get();
    if (!f.makeVideoWindow) f.makeVideoWindow = [] { return std::make_unique<HeadlessVideoWindow>(); };
    if (!f.message)
        f.message = [](const std::string& title, const std::string& text, platform::MsgIcon icon) {
            platform::Ui().ShowTitledMessage(title, text, icon);
        };
    return f;
}

void SetForms(CameraForms forms) { g_forms.Set(std::move(forms)); }

CameraState& Camera() { return State(); }

std::shared_ptr<platform::media::Pipeline> CurrentGraph() { return g_graph.Get(); }

void SetCurrentGraph(std::shared_ptr<platform::media::Pipeline> graph) { g_graph.Set(std::move(graph)); }

void StoreGraphState(const std::shared_ptr<platform::media::Pipeline>& graph, int state) {
    g_graph.With([&](std::shared_ptr<platform::media::Pipeline>& current) {
        if (current && current == graph) State().graphState.store(state);
    });
}

std::shared_ptr<platform::media::Pipeline> TakeCurrentGraph() {
    return g_graph.With([&](std::shared_ptr<platform::media::Pipeline>& current) {
        std::shared_ptr<platform::media::Pipeline> taken = std::move(current);
        current.reset();
        State().graphState.store(kGraphNone);
        return taken;
    });
}

bool PullVideoFrame(platform::media::Frame* frame) {
    const std::shared_ptr<platform::media::Pipeline> graph = CurrentGraph();
    const std::string sink = State().pictureSink;
    return graph && !sink.empty() && graph->LatestFrame(sink, frame);
}

CameraSource SourceFromText(const std::string& text) {
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "device") return CameraSource::Device;
    if (t == "test") return CameraSource::Test;
    return CameraSource::Auto;
}

void SetCameraSource(CameraSource source) { g_source.store(source); }
CameraSource GetCameraSource() { return g_source.load(); }

void ResetCameraState() {
    CameraState& s = State();
    s.videoWindow.reset();
    SetCurrentGraph(nullptr);
    s.pictureSink.clear();
    s.hasAudio = false;
    s.ownerWindow = nullptr;
    s.playMarker.store(0);
    s.graphState.store(kGraphNone);
    s.playbackActive.store(0);
    s.videoWidth = s.videoHeight = s.imageSize = 0;
    s.stillBits.clear();
    s.stillWidth = s.stillHeight = 0;
    s.stillTime = -1;
    s.positionPercent.store(0);
    s.recordingPath.clear();
    s.busErrorShown = false;
    s.atEnd = false;
    s.ending = false;
    g_forms.Set({});
    g_source.store(CameraSource::Auto);
}

}  // namespace camera
