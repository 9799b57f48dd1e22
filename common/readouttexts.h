#pragma once
// The texts of the readout bar and the time of the record shown. Applying a record (a worker
// thread) and the playback write them; the frame's timers and the still pictures read them.
// Both sides go through a small lock and copy the record whole, so a reader never sees half a
// text. The texts are UTF-8 and NUL-terminated.

#include <functional>
#include <string>
#include <string_view>

namespace common {

struct ReadoutTexts {
    char roadTemperature[16] = {};
    char airTemperature[16] = {};
    char windSpeed[16] = {};
    char windDirection[16] = {};
    char visibility[16] = {};
    char gpsPosition[64] = {};
    char kp[16] = {};
    char timeText[20] = {};
};

// A copy of the current texts.
ReadoutTexts GetReadoutTexts();
// Replaces all texts at once.
void SetReadoutTexts(const ReadoutTexts& texts);
// Changes some fields under the lock (for writers that fill only a few of them).
void UpdateReadoutTexts(const std::function<void(ReadoutTexts&)>& change);

// Copies a UTF-8 text into a field, cut to fit with its NUL on a character boundary.
template <std::size_t N>
void SetReadoutField(char (&field)[N], std::string_view text) {
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
    for (std::size_t i = n; i < N; ++i) field[i] = '\0';
}

}  // namespace common
