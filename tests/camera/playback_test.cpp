// Playback of a recording's video in step with its data file: the transport state machine on a
// real playback graph, the readout of the played second, the video file's name, the stills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/playback.h"
#include "camera/still.h"
#include "common/displaystate.h"
#include "common/readouttexts.h"
#include "platform/cp932.h"
#include "store/liverecord.h"
#include "store/recordtable.h"
#include "tests/camera/cameratest.h"
#include "tests/support/fakes.h"
#include "tests/support/wakeonly.h"

namespace {

using cameratest::CameraTest;

// A 20-second 640 x 480 video with sound, made once by ffmpeg for the whole program.
const std::string& FixtureVideo() {
    static testsupport::TempDir dir;
    static const std::string path = [] {
        const std::string p = dir.File("fixture.wmv");
        cameratest::RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=30:duration=20 -f lavfi -i "
                               "sine=duration=20 -c:v wmv2 -g 30 -b:v 1500k -c:a wmav2 " +
                               cameratest::Quoted(p));
        return p;
    }();
    return path;
}

using cameratest::TableOf;

class PlaybackTest : public CameraTest {
protected:
    // A data file with the fixture as its video, the table loaded, the playback started.
    void StartWith(const std::string& videoName, int records = 20) {
        ASSERT_FALSE(FixtureVideo().empty());
        std::filesystem::copy_file(FixtureVideo(), dir_.File(videoName));
        store::InstallRecordTable(TableOf(dir_.File("100210120000.DAT"), records));
        camera::StartVideoPlayback();
    }
    static double Pos() { return camera::PlaybackPosition(); }
};

TEST_F(PlaybackTest, StartsRunningAtOneSecondWithThePicturesSize) {
    StartWith("100210120000.wmv");
    const camera::CameraState& s = camera::Camera();
    EXPECT_EQ(s.playbackActive.load(), 1);
    EXPECT_EQ(s.graphState.load(), camera::kGraphRunning);
    EXPECT_EQ(camera::PlayMarker(), camera::ED_MODE_PLAY);
    EXPECT_EQ(s.videoWidth, 640);
    EXPECT_EQ(s.videoHeight, 480);
    EXPECT_EQ(s.imageSize, 921600);
    EXPECT_NEAR(Pos(), 1.0, 0.5);
    camera::StopVideoPlayback();
    EXPECT_EQ(s.playbackActive.load(), 0);
    EXPECT_EQ(s.graphState.load(), camera::kGraphNone);
    EXPECT_EQ(camera::PlayMarker(), 0);
}

TEST_F(PlaybackTest, TransportStepsAndStopsOnWholeSeconds) {
    StartWith("100210120000.WMV");  // the extension in any case
    ASSERT_EQ(camera::Camera().graphState.load(), camera::kGraphRunning);
    // A step while running only marks.
    camera::SetPlayState(camera::ED_MODE_STEP_FWD);
    EXPECT_EQ(camera::PlayMarker(), camera::ED_MODE_STEP_FWD);
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphRunning);

    camera::SetPlayState(camera::ED_MODE_FREEZE);
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphPaused);
    struct Step {
        double from;
        int code;
        double to;
    };
    const Step steps[] = {
        {12.7, camera::ED_MODE_STEP_FWD, 13.0}, {13.0, camera::ED_MODE_STEP_REV, 12.0},
        {1.4, camera::ED_MODE_STEP_REV, 1.4},   {0.6, camera::ED_MODE_STEP_REV, 0.6},
        {0.6, camera::ED_MODE_STEP_FWD, 1.0},
    };
    for (const Step& st : steps) {
        ASSERT_TRUE(camera::SetPlaybackPosition(st.from));
        camera::SetPlayState(st.code);
        EXPECT_NEAR(Pos(), st.to, 0.05) << "from " << st.from << " by " << st.code;
        EXPECT_EQ(camera::PlayMarker(), camera::ED_MODE_FREEZE);
    }
    ASSERT_TRUE(camera::SetPlaybackPosition(7.3));
    camera::SetPlayState(camera::ED_MODE_PLAY);
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphRunning);
    camera::SetPlayState(camera::ED_MODE_STOP);
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphStopped);
    EXPECT_NEAR(Pos(), 1.0, 0.05);
    // The readout shows the record of the whole second played.
    camera::UpdatePlaybackPosition();
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "2010/02/10 12:00:01");
    camera::SeekPlaybackPercent(50);
    EXPECT_NEAR(Pos(), 10.0, 0.1);
    camera::UpdatePlaybackPosition();
    EXPECT_EQ(camera::Camera().positionPercent.load(), 50);
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "2010/02/10 12:00:10");
}

TEST_F(PlaybackTest, TheEndKeepsTheLastPictureAtTheDuration) {
    StartWith("100210120000.wmv");
    camera::SetPlayState(camera::ED_MODE_FREEZE);
    camera::SeekPlaybackPercent(100);
    camera::UpdatePlaybackPosition();
    EXPECT_EQ(camera::Camera().positionPercent.load(), 100);
    EXPECT_NEAR(Pos(), 20.0, 0.05);
    platform::media::Frame f;
    EXPECT_TRUE(camera::PullVideoFrame(&f));
    EXPECT_EQ(f.width, 640);
    // Played to its end, the video stays on its last picture.
    ASSERT_TRUE(camera::SetPlaybackPosition(19.0));
    camera::SetPlayState(camera::ED_MODE_PLAY);
    cameratest::RunFor(1.8);
    camera::UpdatePlaybackPosition();
    EXPECT_EQ(camera::Camera().positionPercent.load(), 100);
    EXPECT_TRUE(camera::PullVideoFrame(&f));
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "20");
}

// The share of a shown picture's pixels that differ clearly (by more than a tenth in a colour)
// from the picture ffmpeg decodes from the video at `from` seconds on. The two decoders'
// colour conversions differ a little everywhere; a neighbouring picture differs clearly where
// the ball moved.
double PixelsOff(const std::string& video, const platform::media::Frame& f, double from) {
    char ss[32];
    std::snprintf(ss, sizeof ss, "%.3f", from);
    const std::string ref = cameratest::RunCommand(std::string("ffmpeg -v error -ss ") + ss + " -i " +
                                                   cameratest::Quoted(video) +
                                                   " -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
    const std::size_t row = static_cast<std::size_t>(f.width) * 3;
    if (ref.size() != row * static_cast<std::size_t>(f.height)) return 1;
    std::size_t off = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            bool clear = false;
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c);
                const int shown = f.data[static_cast<std::size_t>(y) * f.stride + i];
                const int want = static_cast<unsigned char>(ref[static_cast<std::size_t>(y) * row + i]);
                clear = clear || std::abs(shown - want) > 25;
            }
            off += clear;
        }
    return static_cast<double>(off) / (static_cast<double>(f.width) * f.height);
}

// Where the picture that covers a time starts, from ffprobe's list of the video's picture times.
double StartOfPictureAt(const std::string& video, double t) {
    const std::string out = cameratest::RunCommand("ffprobe -v error -select_streams v -show_entries packet=pts_time "
                                                   "-of csv=p=0 " + cameratest::Quoted(video));
    double start = -1;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const double pts = std::atof(out.substr(at, end - at).c_str());
        if (pts <= t + 0.0005) start = std::max(start, pts);
        at = end + 1;
    }
    return start;
}

// A video the program recorded itself: after a stop and after each seek the window shows the
// picture of the second it shows the values of, not the one before it.
TEST_F(PlaybackTest, StopAndSeeksOfARecordedVideoShowTheRightPicture) {
    SetCameraRes(2);
    const std::string video = dir_.File("100210120000.wmv");
    ASSERT_TRUE(cameratest::RecordVideo(video, 5.0));
    store::InstallRecordTable(TableOf(dir_.File("100210120000.DAT"), 5));
    camera::StartVideoPlayback();
    ASSERT_EQ(camera::Camera().graphState.load(), camera::kGraphRunning);
    cameratest::RunFor(1.5);
    // Whole seconds are where the pictures before them, given the reader's guessed length,
    // would reach over the time sought.
    struct Step {
        const char* what;
        int code;        // a transport command, or -1
        int percent;     // a seek of the position bar, or -1
        double at;       // the second shown afterwards, -1: wherever the bar put it
    };
    const Step steps[] = {
        {"stop", camera::ED_MODE_STOP, -1, 1.0},
        {"pause", camera::ED_MODE_FREEZE, -1, 1.0},
        {"step forward", camera::ED_MODE_STEP_FWD, -1, 2.0},
        {"step forward again", camera::ED_MODE_STEP_FWD, -1, 3.0},
        {"step back", camera::ED_MODE_STEP_REV, -1, 2.0},
        {"seek 50%", -1, 50, -1},
        {"seek 25%", -1, 25, -1},
        {"play", camera::ED_MODE_PLAY, -1, -1},
        {"stop again", camera::ED_MODE_STOP, -1, 1.0},
    };
    for (const Step& st : steps) {
        if (st.code >= 0) camera::SetPlayState(st.code);
        if (st.percent >= 0) camera::SeekPlaybackPercent(st.percent);
        if (st.code == camera::ED_MODE_PLAY) {
            cameratest::RunFor(1.0);
            continue;
        }
        cameratest::RunFor(0.3);
        platform::media::Frame f;
        ASSERT_TRUE(camera::PullVideoFrame(&f)) << st.what;
        EXPECT_NEAR(f.time, camera::PlaybackPosition(), 0.05) << st.what;
        if (st.at >= 0) {
            EXPECT_NEAR(f.time, st.at, 0.01) << st.what;
        }
        // The picture that covers the time shown, whole; at a whole second that is the one
        // starting there, not the one before it.
        EXPECT_LT(PixelsOff(video, f, StartOfPictureAt(video, f.time)), 0.001) << st.what << " at " << f.time;
    }
    camera::StopVideoPlayback();
}

// Every wait of the transport and of a still picture ends when the pipeline says it is done
// (a state reached, a seek settled, a picture arrived), not at a recheck nor at its time limit.
TEST_F(PlaybackTest, TheTransportsWaitsEndWhenThePipelineSaysSo) {
    std::filesystem::copy_file(FixtureVideo(), dir_.File("100210120000.wmv"));
    store::InstallRecordTable(TableOf(dir_.File("100210120000.DAT"), 20));
    testsupport::WakeOnlyWaits waits;
    camera::StartVideoPlayback();
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphRunning);
    camera::SetPlayState(camera::ED_MODE_STOP);
    EXPECT_NEAR(Pos(), 1.0, 0.05);
    camera::SetPlayState(camera::ED_MODE_FREEZE);
    camera::SetPlayState(camera::ED_MODE_STEP_FWD);
    EXPECT_NEAR(Pos(), 2.0, 0.05);
    camera::SeekPlaybackPercent(50);
    EXPECT_NEAR(Pos(), 10.0, 0.1);
    EXPECT_EQ(camera::GrabStillPicture(), camera::S_OK);
    camera::StopVideoPlayback();
    waits.End();
    EXPECT_FALSE(waits.Rescued());
}

TEST_F(PlaybackTest, AnotherRecordingsVideoIsNeverPlayed) {
    StartWith("100210120001.wmv");
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphNone);
    EXPECT_EQ(camera::Camera().playbackActive.load(), 1);
    const auto boxes = ui_.TakeMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Couldn't RenderFile!  hr=0x80070002");
}

class StillTest : public PlaybackTest {};

TEST_F(StillTest, SavedBitmapIsTheGrabbedFrameBottomUpWithItsValueFile) {
    StartWith("100210120000.wmv");
    camera::SetPlayState(camera::ED_MODE_FREEZE);
    ASSERT_TRUE(camera::SetPlaybackPosition(5.0));
    camera::UpdatePlaybackPosition();
    const double before = camera::PlaybackPosition();
    EXPECT_EQ(camera::GrabStillPicture(), camera::S_OK);
    EXPECT_NEAR(camera::PlaybackPosition(), before, 0.4);
    // The still is the picture a standard decoder gives for its time.
    const camera::CameraState& cs = camera::Camera();
    ASSERT_GE(cs.stillTime, before - 0.05);
    char ss[32];
    std::snprintf(ss, sizeof ss, "%.3f", cs.stillTime);
    const std::string ref = cameratest::RunCommand(std::string("ffmpeg -v error -ss ") + ss + " -i " +
                                                   cameratest::Quoted(FixtureVideo()) +
                                                   " -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(ref.size(), 921600u);
    double diff = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 1920; ++x)
            diff += std::abs(static_cast<int>(cs.stillBits[static_cast<std::size_t>((479 - y) * 1920 + x)]) -
                             static_cast<int>(static_cast<unsigned char>(ref[static_cast<std::size_t>(y * 1920 + x)])));
    EXPECT_LT(diff / 921600.0, 2.0);
    camera::SaveStillPicture();
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphPaused);
    EXPECT_EQ(camera::PlayMarker(), camera::ED_MODE_FREEZE);
    const std::string bmp = testsupport::ReadFileBytes(dir_.File("StillCap.bmp"));
    ASSERT_EQ(bmp.size(), 921654u);
    auto u32 = [&](std::size_t off) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[off]) |
                                          static_cast<unsigned char>(bmp[off + 1]) << 8 |
                                          static_cast<unsigned char>(bmp[off + 2]) << 16 |
                                          static_cast<unsigned char>(bmp[off + 3]) << 24);
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 921654u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 640u);
    EXPECT_EQ(u32(22), 480u);
    EXPECT_EQ(u32(26), 1u | 24u << 16);
    EXPECT_EQ(u32(30), 0u);
    // ffmpeg reads it as the 640 x 480 picture.
    const std::string probe = cameratest::RunCommand("ffprobe -v error -show_entries stream=width,height,codec_name -of csv=p=0 " +
                                                     cameratest::Quoted(dir_.File("StillCap.bmp")));
    EXPECT_EQ(probe, "bmp,640,480\n");

    const std::string doc = testsupport::ReadFileBytes(dir_.File("StillCap.doc"));
    const std::string text = platform::Cp932ToUtf8(doc);
    // A standard converter reads it the same.
    EXPECT_EQ(cameratest::RunCommand("iconv -f CP932 -t UTF-8 " + cameratest::Quoted(dir_.File("StillCap.doc"))), text);
    EXPECT_EQ(text.rfind("日時：2010/02/10 12:00:05\r\nＫＰ：", 0), 0u) << text;
    EXPECT_NE(text.find("気温：    0.5℃\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("路温："), std::string::npos);
}

}  // namespace
