// The media profile reader over any bytes: a parsed profile always holds a usable picture size,
// frame rate and bit rates.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "camera/mediaprofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    camera::MediaProfile p;
    if (camera::ParseMediaProfile(std::string_view(reinterpret_cast<const char*>(data), size), &p)) {
        if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096) std::abort();
        if (p.framesPerSecond <= 0 || p.framesPerSecond > 120 || p.videoBitrate <= 0) std::abort();
        if (p.audioRate <= 0 || p.audioChannels <= 0 || p.audioBitrate <= 0) std::abort();
    }
    return 0;
}
