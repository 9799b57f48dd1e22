// A long recording as the line writer drives it: the first line of each second runs the graph,
// the stop ends it; the video's length matches the lines written. Run with
// SORVIK_CAMERA_LONG_SECONDS=600 (skipped otherwise: it takes that long).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/playback.h"
#include "tests/camera/cameratest.h"

namespace {

class LongRecordingTest : public cameratest::CameraTest {};

TEST_F(LongRecordingTest, LengthPicturesAndLinesAgree) {
    const char* env = std::getenv("SORVIK_CAMERA_LONG_SECONDS");
    if (!env) GTEST_SKIP() << "set SORVIK_CAMERA_LONG_SECONDS to run";
    const int seconds = std::atoi(env);
    const int res = std::getenv("SORVIK_CAMERA_LONG_RES") ? std::atoi(std::getenv("SORVIK_CAMERA_LONG_RES")) : 3;
    SetCameraRes(res);
    const std::string path = std::getenv("SORVIK_CAMERA_LONG_FILE") ? std::getenv("SORVIK_CAMERA_LONG_FILE") : dir_.File("long.wmv");
    camera::SetRecordingVideoPath(path);
    camera::StartCameraRecording();
    ASSERT_EQ(camera::PlayMarker(), camera::ED_MODE_RECORD_FREEZE);
    // The per-second writer: a line a second, the first one starts the video.
    int lines = 0;
    QElapsedTimer stall;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (camera::PlayMarker() == camera::ED_MODE_RECORD_FREEZE) camera::SetPlayState(camera::ED_MODE_RECORD);
        if (camera::PlayMarker() == camera::ED_MODE_RECORD) ++lines;
        if (stall.isValid()) longest = std::max(longest, stall.restart() - 1000);
        else stall.start();
    });
    tick.start(1000);
    cameratest::RunFor(seconds + 0.5);
    tick.stop();
    camera::StopCameraRecording();
    const auto p = cameratest::Probe(path);
    const double duration = std::atof(p.count("format.duration") ? p.at("format.duration").c_str() : "0");
    const double frames = std::atof(p.count("video.nb_read_frames") ? p.at("video.nb_read_frames").c_str() : "0");
    std::printf("lines %d duration %.3f frames %.0f video start %s audio %s longest tick delay %lld ms\n", lines, duration,
                frames, p.count("video.start_time") ? p.at("video.start_time").c_str() : "?",
                p.count("audio.codec_name") ? p.at("audio.codec_name").c_str() : "none", static_cast<long long>(longest));
    EXPECT_EQ(p.at("format.format_name"), "asf");
    EXPECT_EQ(p.at("video.codec_name"), "wmv2");
    EXPECT_EQ(p.at("audio.codec_name"), "wmav2");
    EXPECT_LT(std::fabs(std::atof(p.at("video.start_time").c_str())), 0.5);
    EXPECT_LE(std::fabs(duration - lines), 1.0);
    EXPECT_GE(frames, 0.98 * duration * 30);
}

}  // namespace
