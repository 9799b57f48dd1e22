// The recording graph writes a .wmv that a standard reader plays: asf with wmv2 at the
// profile's size and wmav2, time starting near 0, as many pictures as the length says.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/mediaprofile.h"
#include "camera/playback.h"
#include "platform/cp932.h"
#include "platform/media.h"
#include "tests/camera/cameratest.h"
#include "tests/support/fakes.h"

namespace {

using cameratest::CameraTest;
using cameratest::Probe;

double Num(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? NAN : std::atof(it->second.c_str());
}

class RecordingTest : public CameraTest {
public:
    using CameraTest::dir_;
};

struct ResCase {
    int res;
    int width;
    int height;
};

class RecordingPerResolution : public RecordingTest, public ::testing::WithParamInterface<ResCase> {};

TEST_P(RecordingPerResolution, WritesAPlayableWmvAtTheProfileSize) {
    const ResCase c = GetParam();
    SetCameraRes(c.res);
    const std::string path = dir_.File("rec.wmv");
    ASSERT_TRUE(cameratest::RecordVideo(path, 4.0));
    EXPECT_EQ(camera::PlayMarker(), 0);
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphNone);
    const auto p = Probe(path);
    EXPECT_EQ(p.count("format.format_name") ? p.at("format.format_name") : "", "asf");
    EXPECT_EQ(p.count("video.codec_name") ? p.at("video.codec_name") : "", "wmv2");
    EXPECT_EQ(Num(p, "video.width"), c.width);
    EXPECT_EQ(Num(p, "video.height"), c.height);
    EXPECT_EQ(p.count("audio.codec_name") ? p.at("audio.codec_name") : "", "wmav2");
    EXPECT_LT(std::fabs(Num(p, "video.start_time")), 0.5);
    EXPECT_LT(std::fabs(Num(p, "audio.start_time")), 0.5);
    const double duration = Num(p, "format.duration");
    EXPECT_NEAR(duration, 4.0, 1.0);
    EXPECT_GE(Num(p, "video.nb_read_frames"), 0.98 * (duration - 0.2) * 30);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RecordingPerResolution,
                         ::testing::Values(ResCase{0, 640, 360}, ResCase{1, 800, 450}, ResCase{2, 640, 480},
                                           ResCase{3, 960, 720}, ResCase{7, 640, 480}));

// A recording whose graph cannot be built shows the step's message, leaves no graph and the
// marker at 0 (so the line writer writes nothing); the preview is not started again.
TEST_F(RecordingTest, FailedBuildsLeaveNoGraphAndNoMarker) {
    struct Case {
        const char* what;
        std::function<void(RecordingTest&)> arrange;
        std::string path;
        std::string message;
    };
    const std::string dir = dir_.path();
    const Case cases[] = {
        {"no profile", [](RecordingTest& t) { std::filesystem::remove(t.dir_.File("cbr640.prx")); }, dir + "/a.wmv",
         "ConfigureFilterUsingProfileASF Writer を構成する。\r\n\r\nhr=0x80004005"},
        {"no folder", [](RecordingTest&) {}, dir + "/missing/a.wmv",
         "SetOutputFileNameThe device may already be in use.\r\n\r\nhr=0x80070002"},
    };
    for (const Case& c : cases) {
        c.arrange(*this);
        camera::SetRecordingVideoPath(c.path);
        camera::StartCameraRecording();
        EXPECT_EQ(camera::PlayMarker(), 0) << c.what;
        EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphNone) << c.what;
        EXPECT_FALSE(camera::CurrentGraph()) << c.what;
        EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{c.message}) << c.what;
        // The writer's first line finds no graph: nothing runs, the marker is stored only.
        camera::SetPlayState(camera::ED_MODE_RECORD);
        EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphNone) << c.what;
        camera::StopCameraRecording();
        EXPECT_EQ(camera::PlayMarker(), 0);
    }
}

// "auto" without a camera takes the test picture; without a sound input the video has none and
// the error log says so, without a box. "device" without a camera shows the camera message.
TEST_F(RecordingTest, MissingDevices) {
    if (platform::media::FirstDevice("Video/Source") || platform::media::FirstDevice("Audio/Source"))
        GTEST_SKIP() << "this machine has capture devices";
    camera::SetCameraSource(camera::CameraSource::Auto);
    SetCameraRes(0);
    const std::string path = dir_.File("auto.wmv");
    ASSERT_TRUE(cameratest::RecordVideo(path, 2.0));
    const auto p = Probe(path);
    EXPECT_EQ(p.count("video.codec_name") ? p.at("video.codec_name") : "", "wmv2");
    EXPECT_EQ(p.count("audio.codec_name"), 0u);
    EXPECT_NE(testsupport::ReadFileBytes(dir_.File("ERR.LOG")).find(platform::Utf8ToCp932("音声入力なし")), std::string::npos);

    camera::SetCameraSource(camera::CameraSource::Device);
    camera::StartCameraPreview();
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphNone);
    const auto boxes = ui_.TakeMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("デジタルカメラが検出されません！！", 0), 0u);
}

}  // namespace
