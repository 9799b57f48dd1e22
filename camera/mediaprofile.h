#pragma once
// The media profiles "cbr640.prx", "cbr800.prx", "cbr640480.prx" and "cbr960720.prx": UTF-16
// XML files in the program directory that give the recording its picture size, frame rate and
// the bit rates of picture and sound. The capture size and profile of each camera resolution
// setting are here too.

#include <string>
#include <string_view>

namespace camera {

struct CaptureFormat {
    int width = 640;
    int height = 480;
    const char* profileFile = "cbr640480.prx";
    int aspectWidth = 4;  // of the video window
    int aspectHeight = 3;
};
// By SystemSettings.cameraRes: 0 640x360, 1 800x450, 2 640x480, 3 960x720, others as 2.
CaptureFormat CaptureFormatFor(int cameraRes);

struct MediaProfile {
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    int videoBitrate = 0;  // bits a second
    int audioBitrate = 0;
    int audioRate = 0;     // samples a second
    int audioChannels = 0;
};

// Parses a profile file's bytes (UTF-16 with or without its byte-order mark, either order);
// false when it is no profile or lacks a picture size, frame rate or bit rate.
bool ParseMediaProfile(std::string_view bytes, MediaProfile* profile);
// Reads and parses the profile file of that name in the program directory.
bool LoadMediaProfile(const std::string& fileName, MediaProfile* profile);

}  // namespace camera
