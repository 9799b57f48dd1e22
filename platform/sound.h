#pragma once
// The beep of the program's refusals and alerts: a tone of a frequency and a length. The call
// returns at once (the user-interface thread never waits for a tone). The program installs the
// tone player of platform_sound at start-up (sound_qt.h); tests install a recorder; with none
// installed nothing sounds.

namespace platform {

class SoundSeam {
public:
    virtual ~SoundSeam() = default;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// Plays the tone through the installed seam (nothing without one).
void Beep(int frequencyHz, int durationMs);
// nullptr: no sound.
void InstallSound(SoundSeam* sound);

}  // namespace platform
