// The tone player: a tone of the asked length reaches the sink, and a player without any
// output opens none and falls back to the bell.

#include <gtest/gtest.h>

#include "platform/sound.h"
#include "platform/sound_qt.h"

// GStreamer's first start loads its plugins, and the libraries they bring keep what their
// constructors allocate until the process ends (reached only through GLib, so the traces
// name nothing else). For this program only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\n"; }

namespace {

TEST(ToneSound, PlaysTheWholeToneIntoItsSink) {
    platform::ToneSound tone("fakesink sync=false");
    ASSERT_EQ(tone.Sink(), "fakesink sync=false");
    EXPECT_EQ(tone.PlayTone(1000, 1000), 1000);
    EXPECT_EQ(tone.PlayTone(440, 250), 250);
    EXPECT_EQ(tone.PlayTone(1000, 0), 0);
}

TEST(ToneSound, ASinkThatDoesNotExistPlaysNothing) {
    platform::ToneSound tone("nosuchsink");
    EXPECT_EQ(tone.PlayTone(1000, 100), 0);
    tone.Beep(1000, 100);  // the bell instead; returns at once
}

TEST(Sound, BeepsGoToTheInstalledSeamOnly) {
    struct Recorder : platform::SoundSeam {
        int hz = 0, ms = 0, calls = 0;
        void Beep(int f, int d) override { hz = f, ms = d, ++calls; }
    } rec;
    platform::Beep(1000, 1000);  // none installed: nothing
    platform::InstallSound(&rec);
    platform::Beep(1000, 1000);
    platform::InstallSound(nullptr);
    platform::Beep(500, 10);
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.hz, 1000);
    EXPECT_EQ(rec.ms, 1000);
}

}  // namespace
