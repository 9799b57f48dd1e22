#include "platform/sound_qt.h"

#include <QApplication>
#include <QMetaObject>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/media.h"

namespace platform {
namespace {

// A sink that reaches READY has opened its output (a sound server, a device).
bool SinkOpens(const char* factory) {
    auto sink = media::Pipeline::Parse(factory, nullptr, nullptr);
    return sink && sink->SetState(media::State::Ready, 0) == media::kOk;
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
        if (!media::Init(nullptr)) {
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
    auto tone = media::Pipeline::Parse(desc, nullptr, nullptr);
    if (!tone) return 0;
    tone->MeasureOutput("conv");
    const std::uint32_t started = tone->SetState(media::State::Playing, 0);
    if (started != media::kOk && started != static_cast<std::uint32_t>(media::kFalse)) return 0;
    // Bounded: a sink that stalls never keeps the worker.
    const media::BusNews end = tone->WaitForEnd(durationMs + 5000);
    return end.eos ? tone->MeasuredMs("conv") : 0;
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
