#include "platform/media.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/awaited.h"

namespace platform::media {

std::uint32_t ErrorCode(int domain, int code) {
    return 0x80040000u | (static_cast<std::uint32_t>(domain & 0xff) << 8) | static_cast<std::uint32_t>(code & 0xff);
}

namespace {

int DomainNumber(GQuark domain) {
    if (domain == GST_CORE_ERROR) return 1;
    if (domain == GST_LIBRARY_ERROR) return 2;
    if (domain == GST_RESOURCE_ERROR) return 3;
    if (domain == GST_STREAM_ERROR) return 4;
    return 0;
}

std::uint32_t CodeOf(const GError* e) {
    if (!e) return kFail;
    if (e->domain == GST_RESOURCE_ERROR && e->code == GST_RESOURCE_ERROR_NOT_FOUND) return kFileNotFound;
    const int d = DomainNumber(e->domain);
    return d == 0 ? kFail : ErrorCode(d, e->code);
}

// Per rebased element: the segment the buffers arrive in and the first time that left.
struct Rebase {
    GstSegment segment;
    bool haveSegment = false;
    std::atomic<double> first{-1};
};

GstPadProbeReturn RebaseProbe(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* r = static_cast<Rebase*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* ev = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(ev) != GST_EVENT_SEGMENT) return GST_PAD_PROBE_OK;
        const GstSegment* seg = nullptr;
        gst_event_parse_segment(ev, &seg);
        if (!seg || seg->format != GST_FORMAT_TIME) return GST_PAD_PROBE_OK;
        gst_segment_copy_into(seg, &r->segment);
        r->haveSegment = true;
        GstSegment fresh;
        gst_segment_init(&fresh, GST_FORMAT_TIME);
        GstEvent* replaced = gst_event_new_segment(&fresh);
        gst_event_set_seqnum(replaced, gst_event_get_seqnum(ev));
        gst_event_unref(ev);
        GST_PAD_PROBE_INFO_DATA(info) = replaced;
        return GST_PAD_PROBE_OK;
    }
    if (!(info->type & GST_PAD_PROBE_TYPE_BUFFER) || !r->haveSegment) return GST_PAD_PROBE_OK;
    GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
    buf = gst_buffer_make_writable(buf);
    GST_PAD_PROBE_INFO_DATA(info) = buf;
    auto toRunning = [&](GstClockTime t) -> GstClockTime {
        if (!GST_CLOCK_TIME_IS_VALID(t)) return t;
        guint64 rt = 0;
        const int sign = gst_segment_to_running_time_full(&r->segment, GST_FORMAT_TIME, t, &rt);
        return sign > 0 ? rt : 0;
    };
    GST_BUFFER_PTS(buf) = toRunning(GST_BUFFER_PTS(buf));
    GST_BUFFER_DTS(buf) = GST_CLOCK_TIME_IS_VALID(GST_BUFFER_DTS(buf)) ? toRunning(GST_BUFFER_DTS(buf)) : GST_BUFFER_PTS(buf);
    if (r->first.load() < 0 && GST_CLOCK_TIME_IS_VALID(GST_BUFFER_PTS(buf)))
        r->first.store(static_cast<double>(GST_BUFFER_PTS(buf)) / GST_SECOND);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn DurationProbe(GstPad*, GstPadProbeInfo* info, gpointer data) {
    if (GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info); b && GST_BUFFER_DURATION_IS_VALID(b))
        static_cast<std::atomic<std::uint64_t>*>(data)->fetch_add(GST_BUFFER_DURATION(b));
    return GST_PAD_PROBE_OK;
}

// A sample that arrives is what a wait for a picture waits for.
GstPadProbeReturn CountProbe(GstPad*, GstPadProbeInfo*, gpointer data) {
    static_cast<std::atomic<std::uint64_t>*>(data)->fetch_add(1);
    platform::WakeWaiters();
    return GST_PAD_PROBE_OK;
}

// The messages that end a wait on the pipeline (a state reached, a seek done, the end, an
// error) wake the program's waits as they are posted; they stay on the bus for PollBus.
GstBusSyncReply WakeOnNews(GstBus*, GstMessage* msg, gpointer) {
    switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_STATE_CHANGED:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR: platform::WakeWaiters(); break;
        default: break;
    }
    return GST_BUS_PASS;
}

// The pictures going into one video decoder: where the last one started and the smallest step
// seen between two (GST_CLOCK_TIME_NONE while unknown). The step outlives a seek; the last start
// does not.
struct Spacing {
    std::atomic<std::uint64_t> last{GST_CLOCK_TIME_NONE};
    std::atomic<std::uint64_t> step{GST_CLOCK_TIME_NONE};
};

GstPadProbeReturn SpacingProbe(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* s = static_cast<Spacing*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_FLUSH) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP) s->last.store(GST_CLOCK_TIME_NONE);
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buf = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buf || !GST_BUFFER_PTS_IS_VALID(buf)) return GST_PAD_PROBE_OK;
    const std::uint64_t t = GST_BUFFER_PTS(buf);
    const std::uint64_t last = s->last.exchange(t);
    std::uint64_t step = s->step.load();
    // Decoding order can run backwards (reordered pictures): only forward steps count, and the
    // smallest of them is the spacing of the pictures.
    if (last != GST_CLOCK_TIME_NONE && t > last && (step == GST_CLOCK_TIME_NONE || t - last < step)) {
        step = t - last;
        s->step.store(step);
    }
    if (step == GST_CLOCK_TIME_NONE || (GST_BUFFER_DURATION_IS_VALID(buf) && GST_BUFFER_DURATION(buf) == step))
        return GST_PAD_PROBE_OK;
    buf = gst_buffer_make_writable(buf);
    GST_BUFFER_DURATION(buf) = step;
    GST_PAD_PROBE_INFO_DATA(info) = buf;
    return GST_PAD_PROBE_OK;
}

void SpaceDecoderInput(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* f = gst_element_get_factory(element);
    const gchar* klass = f ? gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_KLASS) : nullptr;
    if (!klass || !std::strstr(klass, "Decoder") || !std::strstr(klass, "Video")) return;
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    if (!pad) return;
    gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      SpacingProbe, new Spacing, [](gpointer d) { delete static_cast<Spacing*>(d); });
    gst_object_unref(pad);
}

bool FrameFromSample(GstSample* sample, Frame* frame) {
    if (!sample) return false;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buf = gst_sample_get_buffer(sample);
    GstVideoInfo vi;
    if (!caps || !buf || !gst_video_info_from_caps(&vi, caps)) return false;
    GstMapInfo map;
    if (!gst_buffer_map(buf, &map, GST_MAP_READ)) return false;
    const int h = GST_VIDEO_INFO_HEIGHT(&vi);
    const int srcStride = GST_VIDEO_INFO_PLANE_STRIDE(&vi, 0);
    const int rowBytes = GST_VIDEO_INFO_WIDTH(&vi) * GST_VIDEO_INFO_COMP_PSTRIDE(&vi, 0);
    const int stride = (rowBytes + 3) & ~3;
    bool ok = srcStride >= rowBytes && map.size >= static_cast<gsize>(srcStride) * static_cast<gsize>(h - 1) + rowBytes;
    if (ok) {
        frame->width = GST_VIDEO_INFO_WIDTH(&vi);
        frame->height = h;
        frame->stride = stride;
        frame->data.assign(static_cast<std::size_t>(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(frame->data.data() + static_cast<std::size_t>(y) * stride,
                        map.data + static_cast<std::size_t>(y) * srcStride, rowBytes);
        frame->time = -1;
        const GstSegment* seg = gst_sample_get_segment(sample);
        if (seg && GST_BUFFER_PTS_IS_VALID(buf)) {
            const guint64 st = gst_segment_to_stream_time(seg, GST_FORMAT_TIME, GST_BUFFER_PTS(buf));
            if (GST_CLOCK_TIME_IS_VALID(st)) frame->time = static_cast<double>(st) / GST_SECOND;
        }
    }
    gst_buffer_unmap(buf, &map);
    return ok;
}

}  // namespace

struct Pipeline::Impl {
    GstElement* pipeline = nullptr;
    GstBus* bus = nullptr;
    mutable std::mutex m;  // the maps below; GStreamer objects are thread-safe themselves
    std::map<std::string, std::unique_ptr<Rebase>> rebases;
    std::map<std::string, std::unique_ptr<std::atomic<std::uint64_t>>> measured;  // nanoseconds
    std::map<std::string, std::unique_ptr<std::atomic<std::uint64_t>>> counts;

    GstElement* Find(const std::string& name) const {
        if (name.empty()) return GST_ELEMENT(gst_object_ref(pipeline));
        if (!GST_IS_BIN(pipeline)) return nullptr;
        return gst_bin_get_by_name(GST_BIN(pipeline), name.c_str());
    }

    // Every appsink counts its samples from the start.
    void WatchAppsinks(GstElement* root) {
        if (!GST_IS_BIN(root)) return;
        GstIterator* it = gst_bin_iterate_recurse(GST_BIN(root));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            auto* e = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory* f = gst_element_get_factory(e);
            if (f && std::strcmp(GST_OBJECT_NAME(f), "appsink") == 0) {
                gchar* n = gst_element_get_name(e);
                std::string name = n ? n : "";
                g_free(n);
                std::lock_guard<std::mutex> lock(m);
                if (!counts.count(name)) {
                    auto c = std::make_unique<std::atomic<std::uint64_t>>(0);
                    if (GstPad* pad = gst_element_get_static_pad(e, "sink")) {
                        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, CountProbe, c.get(), nullptr);
                        gst_object_unref(pad);
                    }
                    counts[name] = std::move(c);
                }
            }
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(it);
    }
};

bool Init(std::string* error) {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] {
        GError* err = nullptr;
        ok = gst_init_check(nullptr, nullptr, &err);
        if (!ok) reason = err ? err->message : "gst_init_check failed";
        if (err) g_error_free(err);
    });
    if (!ok && error) *error = reason;
    return ok;
}

Pipeline::Pipeline(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Pipeline::~Pipeline() {
    if (!impl_ || !impl_->pipeline) return;
    gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
    if (impl_->bus) gst_object_unref(impl_->bus);
    gst_object_unref(impl_->pipeline);
}

std::unique_ptr<Pipeline> Pipeline::Parse(const std::string& description, std::uint32_t* code, std::string* error) {
    std::string why;
    if (!Init(&why)) {
        if (code) *code = kFail;
        if (error) *error = why;
        return nullptr;
    }
    GError* err = nullptr;
    GstElement* e = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &err);
    if (!e || err) {
        if (code) *code = err ? CodeOf(err) : kFail;
        if (error) *error = err ? err->message : "no pipeline";
        if (err) g_error_free(err);
        if (e) gst_object_unref(e);
        return nullptr;
    }
    if (!GST_IS_PIPELINE(e)) {
        GstElement* p = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(p), e);
        e = p;
    }
    auto impl = std::make_unique<Impl>();
    impl->pipeline = e;
    impl->bus = gst_element_get_bus(e);
    gst_bus_set_sync_handler(impl->bus, WakeOnNews, nullptr, nullptr);
    impl->WatchAppsinks(e);
    return std::unique_ptr<Pipeline>(new Pipeline(std::move(impl)));
}

bool Pipeline::SetProperty(const std::string& element, const std::string& property, const std::string& value) {
    GstElement* e = impl_->Find(element);
    if (!e) return false;
    const bool has = g_object_class_find_property(G_OBJECT_GET_CLASS(e), property.c_str()) != nullptr;
    if (has) gst_util_set_object_arg(G_OBJECT(e), property.c_str(), value.c_str());
    gst_object_unref(e);
    return has;
}

bool Pipeline::SetCaps(const std::string& element, const std::string& caps) {
    GstElement* e = impl_->Find(element);
    if (!e) return false;
    GstCaps* c = gst_caps_from_string(caps.c_str());
    const bool ok = c && g_object_class_find_property(G_OBJECT_GET_CLASS(e), "caps");
    if (ok) g_object_set(G_OBJECT(e), "caps", c, nullptr);
    if (c) gst_caps_unref(c);
    gst_object_unref(e);
    return ok;
}

bool Pipeline::SetBinProperty(const std::string& property, const std::string& description, std::string* error) {
    GError* err = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &err);
    if (!bin || err) {
        if (error) *error = err ? err->message : "no bin";
        if (err) g_error_free(err);
        if (bin) gst_object_unref(bin);
        return false;
    }
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(impl_->pipeline), property.c_str())) {
        gst_object_unref(bin);
        if (error) *error = "no property " + property;
        return false;
    }
    impl_->WatchAppsinks(bin);
    g_object_set(G_OBJECT(impl_->pipeline), property.c_str(), bin, nullptr);
    return true;
}

bool Pipeline::TimePicturesByTheirSpacing() {
    if (!g_signal_lookup("element-setup", G_OBJECT_TYPE(impl_->pipeline))) return false;
    g_signal_connect(impl_->pipeline, "element-setup", G_CALLBACK(SpaceDecoderInput), nullptr);
    return true;
}

bool Pipeline::RebaseToRunningTime(const std::string& element) {
    GstElement* e = impl_->Find(element);
    if (!e) return false;
    GstPad* pad = gst_element_get_static_pad(e, "src");
    gst_object_unref(e);
    if (!pad) return false;
    auto r = std::make_unique<Rebase>();
    gst_segment_init(&r->segment, GST_FORMAT_TIME);
    gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      RebaseProbe, r.get(), nullptr);
    gst_object_unref(pad);
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->rebases[element] = std::move(r);
    return true;
}

double Pipeline::FirstRebasedTime(const std::string& element) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    auto it = impl_->rebases.find(element);
    return it == impl_->rebases.end() ? -1 : it->second->first.load();
}

namespace {
GstState ToGst(State s) {
    switch (s) {
        case State::Null: return GST_STATE_NULL;
        case State::Ready: return GST_STATE_READY;
        case State::Paused: return GST_STATE_PAUSED;
        case State::Playing: return GST_STATE_PLAYING;
    }
    return GST_STATE_NULL;
}
State FromGst(GstState s) {
    switch (s) {
        case GST_STATE_PLAYING: return State::Playing;
        case GST_STATE_PAUSED: return State::Paused;
        case GST_STATE_READY: return State::Ready;
        default: return State::Null;
    }
}

// The error the bus holds for a failed state change (left on the bus for PollBus otherwise).
std::uint32_t BusErrorCode(GstBus* bus) {
    GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    if (!msg) return kFail;
    GError* err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    const std::uint32_t code = CodeOf(err);
    if (err) g_error_free(err);
    gst_message_unref(msg);
    return code;
}
}  // namespace

std::uint32_t Pipeline::SetState(State state, int waitMs) {
    GstStateChangeReturn r = gst_element_set_state(impl_->pipeline, ToGst(state));
    if (r == GST_STATE_CHANGE_ASYNC && waitMs > 0)
        r = gst_element_get_state(impl_->pipeline, nullptr, nullptr, static_cast<GstClockTime>(waitMs) * GST_MSECOND);
    switch (r) {
        case GST_STATE_CHANGE_SUCCESS:
        case GST_STATE_CHANGE_NO_PREROLL: return kOk;
        case GST_STATE_CHANGE_ASYNC: return kFalse;
        default: return BusErrorCode(impl_->bus);
    }
}

std::uint32_t Pipeline::GetState(State* state, int waitMs) const {
    GstState cur = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn r = gst_element_get_state(impl_->pipeline, &cur, &pending,
                                                         static_cast<GstClockTime>(waitMs) * GST_MSECOND);
    if (state) *state = FromGst(cur);
    switch (r) {
        case GST_STATE_CHANGE_SUCCESS:
        case GST_STATE_CHANGE_NO_PREROLL: return kOk;
        case GST_STATE_CHANGE_ASYNC: return kFalse;
        default: return BusErrorCode(impl_->bus);
    }
}

bool Pipeline::Position(double* seconds) const {
    gint64 t = 0;
    if (!gst_element_query_position(impl_->pipeline, GST_FORMAT_TIME, &t) || t < 0) return false;
    *seconds = static_cast<double>(t) / GST_SECOND;
    return true;
}

bool Pipeline::Duration(double* seconds) const {
    gint64 t = 0;
    if (!gst_element_query_duration(impl_->pipeline, GST_FORMAT_TIME, &t) || t < 0) return false;
    *seconds = static_cast<double>(t) / GST_SECOND;
    return true;
}

std::uint32_t Pipeline::Seek(double seconds) {
    if (seconds < 0) seconds = 0;
    const auto ns = static_cast<gint64>(seconds * GST_SECOND + 0.5);
    const bool ok = gst_element_seek_simple(impl_->pipeline, GST_FORMAT_TIME,
                                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns);
    return ok ? static_cast<std::uint32_t>(kOk) : kFail;
}

bool Pipeline::SendEos() { return gst_element_send_event(impl_->pipeline, gst_event_new_eos()); }

namespace {
// Adds what one bus message says to the news: the end, or the first error.
void TakeMessage(GstMessage* msg, BusNews& news) {
    if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
        news.eos = true;
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR && !news.error) {
        GError* err = nullptr;
        gchar* dbg = nullptr;
        gst_message_parse_error(msg, &err, &dbg);
        news.error = true;
        news.errorCode = CodeOf(err);
        news.errorText = err ? err->message : "error";
        if (err) g_error_free(err);
        g_free(dbg);
    }
    gst_message_unref(msg);
}
}  // namespace

BusNews Pipeline::WaitForEnd(int waitMs) {
    BusNews news;
    if (GstMessage* msg = gst_bus_timed_pop_filtered(impl_->bus, static_cast<GstClockTime>(waitMs) * GST_MSECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
        TakeMessage(msg, news);
    return news;
}

bool Pipeline::MeasureOutput(const std::string& element) {
    GstElement* e = impl_->Find(element);
    if (!e) return false;
    GstPad* pad = gst_element_get_static_pad(e, "src");
    gst_object_unref(e);
    if (!pad) return false;
    auto total = std::make_unique<std::atomic<std::uint64_t>>(0);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, DurationProbe, total.get(), nullptr);
    gst_object_unref(pad);
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->measured[element] = std::move(total);
    return true;
}

long long Pipeline::MeasuredMs(const std::string& element) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    auto it = impl_->measured.find(element);
    return it == impl_->measured.end() ? -1 : static_cast<long long>(it->second->load() / GST_MSECOND);
}

BusNews Pipeline::PollBus() {
    BusNews news;
    while (GstMessage* msg = gst_bus_pop(impl_->bus)) TakeMessage(msg, news);
    return news;
}

bool Pipeline::LatestFrame(const std::string& appsink, Frame* frame) {
    GstElement* e = impl_->Find(appsink);
    if (!e) return false;
    GstSample* last = nullptr;
    if (GST_IS_APP_SINK(e)) {
        while (GstSample* s = gst_app_sink_try_pull_sample(GST_APP_SINK(e), 0)) {
            if (last) gst_sample_unref(last);
            last = s;
        }
    }
    if (!last) g_object_get(G_OBJECT(e), "last-sample", &last, nullptr);
    gst_object_unref(e);
    const bool ok = FrameFromSample(last, frame);
    if (last) gst_sample_unref(last);
    return ok;
}

bool Pipeline::LastSample(const std::string& appsink, Frame* frame) const {
    GstElement* e = impl_->Find(appsink);
    if (!e) return false;
    GstSample* last = nullptr;
    g_object_get(G_OBJECT(e), "last-sample", &last, nullptr);
    gst_object_unref(e);
    const bool ok = FrameFromSample(last, frame);
    if (last) gst_sample_unref(last);
    return ok;
}

std::uint64_t Pipeline::SampleCount(const std::string& appsink) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    auto it = impl_->counts.find(appsink);
    return it == impl_->counts.end() ? 0 : it->second->load();
}

bool Pipeline::NegotiatedSize(const std::string& appsink, int* width, int* height, double* fps) const {
    GstElement* e = impl_->Find(appsink);
    if (!e) return false;
    GstPad* pad = gst_element_get_static_pad(e, "sink");
    gst_object_unref(e);
    if (!pad) return false;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    if (!caps) return false;
    GstVideoInfo vi;
    const bool ok = gst_video_info_from_caps(&vi, caps);
    if (ok) {
        *width = GST_VIDEO_INFO_WIDTH(&vi);
        *height = GST_VIDEO_INFO_HEIGHT(&vi);
        if (fps)
            *fps = GST_VIDEO_INFO_FPS_D(&vi) > 0 ? static_cast<double>(GST_VIDEO_INFO_FPS_N(&vi)) / GST_VIDEO_INFO_FPS_D(&vi) : 0;
    }
    gst_caps_unref(caps);
    return ok;
}

bool Pipeline::HasElement(const std::string& name) const {
    GstElement* e = impl_->Find(name);
    if (e) gst_object_unref(e);
    return e != nullptr;
}

std::string QuoteLaunchValue(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool HasElementFactory(const std::string& factory) {
    if (!Init(nullptr)) return false;
    GstElementFactory* f = gst_element_factory_find(factory.c_str());
    if (f) gst_object_unref(f);
    return f != nullptr;
}

namespace {
// The largest value of a width or height field: fixed, a range's maximum or a list's first.
int FieldSize(const GstStructure* s, const char* field) {
    const GValue* v = gst_structure_get_value(s, field);
    if (!v) return 0;
    if (G_VALUE_HOLDS_INT(v)) return g_value_get_int(v);
    if (GST_VALUE_HOLDS_INT_RANGE(v)) return gst_value_get_int_range_max(v);
    if (GST_VALUE_HOLDS_LIST(v) && gst_value_list_get_size(v) > 0) {
        const GValue* first = gst_value_list_get_value(v, 0);
        if (G_VALUE_HOLDS_INT(first)) return g_value_get_int(first);
    }
    return 0;
}
}  // namespace

std::optional<Device> FirstDevice(const std::string& deviceClass) {
    if (!Init(nullptr)) return std::nullopt;
    GstDeviceMonitor* mon = gst_device_monitor_new();
    gst_device_monitor_add_filter(mon, deviceClass.c_str(), nullptr);
    std::optional<Device> found;
    if (gst_device_monitor_start(mon)) {
        GList* devices = gst_device_monitor_get_devices(mon);
        if (devices) {
            auto* dev = GST_DEVICE(devices->data);
            Device d;
            gchar* name = gst_device_get_display_name(dev);
            d.name = name ? name : "";
            g_free(name);
            if (GstElement* e = gst_device_create_element(dev, nullptr)) {
                GstElementFactory* f = gst_element_get_factory(e);
                d.launch = f ? GST_OBJECT_NAME(f) : "";
                if (g_object_class_find_property(G_OBJECT_GET_CLASS(e), "device")) {
                    gchar* path = nullptr;
                    g_object_get(G_OBJECT(e), "device", &path, nullptr);
                    if (path && *path) d.launch += " device=" + QuoteLaunchValue(path);
                    g_free(path);
                }
                gst_object_unref(e);
            }
            if (GstCaps* caps = gst_device_get_caps(dev)) {
                for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
                    const GstStructure* s = gst_caps_get_structure(caps, i);
                    const int w = FieldSize(s, "width"), h = FieldSize(s, "height");
                    if (w > 0 && h > 0) d.sizes.emplace_back(w, h);
                }
                gst_caps_unref(caps);
            }
            if (!d.launch.empty()) found = d;
        }
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(mon);
    }
    gst_object_unref(mon);
    return found;
}

}  // namespace platform::media
