#pragma once
// The camera tests' fixture: a program folder with the media profiles, the test picture and
// tone as the camera, and the outside reader of the written videos (ffprobe).

#include <map>
#include <string>

#include "store/recordtable.h"
#include "tests/support/isolation.h"

namespace cameratest {

class CameraTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The camera resolution setting of the system settings.
    void SetCameraRes(int res);
};

// Runs the event loop for that many seconds of real time.
void RunFor(double seconds);

// What ffprobe says of a file: "format.format_name", "video.codec_name", "video.width",
// "video.nb_read_frames", "audio.codec_name", "video.start_time", "format.duration" ...
std::map<std::string, std::string> Probe(const std::string& path);
// The output of a command (stderr dropped).
std::string RunCommand(const std::string& command);
// The shell form of a path.
std::string Quoted(const std::string& path);

// A data file's table of that many records, one a second from 2010/02/10 12:00:00, the air
// temperature (channel 2) the record's number / 10, the rest missing.
store::RecordTable TableOf(const std::string& path, int records);

// Records `seconds` of the test picture into path with the recording graph.
bool RecordVideo(const std::string& path, double seconds);

}  // namespace cameratest
