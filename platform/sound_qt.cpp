#include "platform/sound_qt.h"

#include <gst/gst.h>

#include <QApplication>
#include <QMetaObject>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform {
namespace {

bool InitGstreamer() {
    static const bool ok = gst_init_check(nullptr, nullptr, nullptr) == TRUE;
    return ok;
}

// A sink that reaches READY has opened its output (a sound server, a device).
bool SinkOpens(const char* factory) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e) return false;
    gst_object_ref_sink(e);
    const bool ok = gst_element_set_state(e, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(e, GST_STATE_NULL);
    gst_object_unref(e);
    return ok;
}

GstPadProbeReturn CountDuration(GstPad*, GstPadProbeInfo* info, gpointer data) {
    if (GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info); b && GST_BUFFER_DURATION_IS_VALID(b))
        *static_cast<guint64*>(data) += GST_BUFFER_DURATION(b);
    return GST_PAD_PROBE_OK;
}

void RingBell() {
    // The bell belongs to the application object's thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

}  // namespace

struct ToneSound::Impl {
    std::string sink;
    std::once_flag probed;
    std::mutex m;
    std::thread worker;
    std::atomic<bool> playing{false};
};

ToneSound::ToneSound(std::string sink) : impl_(std::make_unique<Impl>()) { impl_->sink = std::move(sink); }

ToneSound::~ToneSound() {
    std::lock_guard<std::mutex> lock(impl_->m);
    if (impl_->worker.joinable()) impl_->worker.join();
}

std::string ToneSound::Sink() {
    std::call_once(impl_->probed, [this] {
        if (!InitGstreamer()) {
            impl_->sink.clear();
            return;
        }
        if (!impl_->sink.empty()) return;
        for (const char* f : {"pulsesink", "pipewiresink", "alsasink"}) {
            if (SinkOpens(f)) {
                impl_->sink = f;
                return;
            }
        }
    });
    return impl_->sink;
}

long long ToneSound::PlayTone(int frequencyHz, int durationMs) {
    const std::string sink = Sink();
    if (sink.empty() || durationMs <= 0) return 0;
    // Buffers of 10 ms, so the tone lasts the length asked for to the buffer.
    char desc[256];
    std::snprintf(desc, sizeof desc,
                  "audiotestsrc wave=sine freq=%d samplesperbuffer=441 num-buffers=%d ! "
                  "audio/x-raw,rate=44100,channels=1 ! audioconvert name=conv ! audioresample ! %s",
                  frequencyHz, (durationMs + 9) / 10, sink.c_str());
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(desc, &error);
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return 0;
    }
    guint64 played = 0;
    GstElement* conv = gst_bin_get_by_name(GST_BIN(pipeline), "conv");
    if (conv) {
        GstPad* pad = gst_element_get_static_pad(conv, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, CountDuration, &played, nullptr);
        gst_object_unref(pad);
        gst_object_unref(conv);
    }
    long long result = 0;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline);
        // Bounded: a sink that stalls never keeps the worker.
        GstMessage* msg = gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(durationMs + 5000) * GST_MSECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (msg) {
            if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) result = static_cast<long long>(played / GST_MSECOND);
            gst_message_unref(msg);
        }
        gst_object_unref(bus);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return result;
}

void ToneSound::Beep(int frequencyHz, int durationMs) {
    std::lock_guard<std::mutex> lock(impl_->m);
    if (impl_->playing.load()) return;
    if (impl_->worker.joinable()) impl_->worker.join();
    impl_->playing.store(true);
    // The worker also finds the output (opening a sound server may take a moment).
    impl_->worker = std::thread([this, frequencyHz, durationMs] {
        if (PlayTone(frequencyHz, durationMs) == 0) RingBell();
        impl_->playing.store(false);
    });
}

ToneSound& ProgramSound() {
    static ToneSound sound;
    return sound;
}

}  // namespace platform
