#include "tests/camera/cameratest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/playback.h"
#include "common/errorlog.h"
#include "platform/ui.h"
#include "settings/syssettings.h"
#include "tests/support/fakes.h"

namespace cameratest {

void CameraTest::SetUp() {
    IsolatedTest::SetUp();
    common::SetProgramDir(dir_.path());
    for (const char* name : {"cbr640.prx", "cbr800.prx", "cbr640480.prx", "cbr960720.prx"})
        std::filesystem::copy_file(std::string(SORVIK_RES_DIR) + "/" + name, dir_.File(name));
    camera::SetCameraSource(camera::CameraSource::Test);
}

void CameraTest::TearDown() {
    camera::TearDownPipeline();
    IsolatedTest::TearDown();
}

void CameraTest::SetCameraRes(int res) {
    settings::SystemSettings s = settings::GetSystemSettings();
    s.cameraRes = static_cast<std::int8_t>(res);
    settings::SetSystemSettings(s);
}

void RunFor(double seconds) {
    QElapsedTimer t;
    t.start();
    const auto ms = static_cast<qint64>(seconds * 1000);
    platform::WaitFor([&] { return t.elapsed() >= ms; }, platform::Millis(ms + 60000));
}

std::string RunCommand(const std::string& command) { return testsupport::RunCommand(command); }

std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::map<std::string, std::string> Probe(const std::string& path) {
    std::map<std::string, std::string> out;
    std::istringstream lines(RunCommand(
        "ffprobe -v error -count_frames -show_entries "
        "format=format_name,duration,start_time:stream=codec_type,codec_name,width,height,nb_read_frames,start_time,"
        "r_frame_rate -of compact=p=0:nk=0 " +
        Quoted(path)));
    std::string line;
    while (std::getline(lines, line)) {
        // "codec_name=wmv2|codec_type=video|..." for a stream, "format_name=asf|..." for the format.
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '|')) {
            const std::size_t eq = part.find('=');
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        const std::string prefix = fields.count("format_name") ? "format" : fields["codec_type"];
        for (const auto& [k, v] : fields) out[prefix + "." + k] = v;
    }
    return out;
}

store::RecordTable TableOf(const std::string& path, int records) {
    store::RecordTable t;
    t.path = path;
    for (int i = 0; i < records; ++i) {
        store::DataRecord r;
        r.time = {2010, 2, 10, 12, static_cast<std::int16_t>(i / 60), static_cast<std::int16_t>(i % 60)};
        r.values.fill(store::kMissing);
        r.values[2] = i / 10.0;
        t.records.push_back(r);
    }
    return t;
}

bool RecordVideo(const std::string& path, double seconds) {
    camera::SetRecordingVideoPath(path);
    camera::StartCameraRecording();
    if (camera::PlayMarker() != camera::ED_MODE_RECORD_FREEZE) return false;
    camera::SetPlayState(camera::ED_MODE_RECORD);
    RunFor(seconds);
    camera::StopCameraRecording();
    return true;
}

}  // namespace cameratest
