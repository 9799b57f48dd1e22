// Playback of a recording's video in step with its data file: the transport state machine on a
// real playback graph, the readout of the played second, the video file's name, the stills.
#include <gtest/gtest.h>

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
