// The recording graph writes a .wmv that a standard reader plays: asf with wmv2 at the
// profile's size and wmav2, time starting near 0, as many pictures as the length says.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camerastate.h"
#include "camera/graphs.h"
#include "camera/mediaprofile.h"
#include "camera/playback.h"
#include "tests/camera/cameratest.h"

namespace {

using cameratest::CameraTest;
using cameratest::Probe;

double Num(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? NAN : std::atof(it->second.c_str());
}

class RecordingTest : public CameraTest {};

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

}  // namespace
