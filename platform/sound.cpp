#include "platform/sound.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<SoundSeam*> g_sound{nullptr};
}  // namespace

void Beep(int frequencyHz, int durationMs) {
    if (SoundSeam* s = g_sound.load()) s->Beep(frequencyHz, durationMs);
}

void InstallSound(SoundSeam* sound) { g_sound.store(sound); }

}  // namespace platform
