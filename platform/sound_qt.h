#pragma once
// The program's tone player: a sine tone through a media pipeline (platform/media.h) into the
// audio output, on a worker of its own, or the window system's bell where no audio output can
// be opened. One tone at a time: a beep asked for while the last one still plays is dropped
// (it would only lengthen it).

#include <memory>
#include <string>

#include "platform/sound.h"

namespace platform {

class ToneSound final : public SoundSeam {
public:
    // sink: a GStreamer audio sink element to play into; empty picks the first that opens of
    // the usual outputs (PulseAudio, PipeWire, ALSA).
    explicit ToneSound(std::string sink = {});
    ~ToneSound() override;  // waits for the tone that plays
    void Beep(int frequencyHz, int durationMs) override;

    // The sink that tones go to, "" when none opens (the bell is rung then). Probed once.
    std::string Sink();
    // Plays one tone on the calling thread and waits for its end: the samples played, 0 when
    // the pipeline could not run. For the tests of the tone itself.
    long long PlayTone(int frequencyHz, int durationMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The program's one player.
ToneSound& ProgramSound();

}  // namespace platform
