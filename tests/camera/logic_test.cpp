// The camera's tables and rules that need no running graph: capture formats and the video
// window's place per resolution, the media profiles, the capability choice, the video file of a
// data file, the readout of a played position, the bitmap's row order.
#include <gtest/gtest.h>

#include <cstring>

#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/mediaprofile.h"
#include "camera/playback.h"
#include "camera/still.h"
#include "common/displaystate.h"
#include "common/readouttexts.h"
#include "store/liverecord.h"
#include "store/recordtable.h"
#include "tests/camera/cameratest.h"
#include "tests/support/fakes.h"

namespace {

using cameratest::CameraTest;

using cameratest::TableOf;

struct ResolutionCase {
    int res;
    int width;
    int height;
    const char* profile;
    camera::WindowRect window;  // in a client area at (0, 0)
};

TEST(CaptureFormats, SizeProfileAndWindowPerResolution) {
    const ResolutionCase cases[] = {
        {0, 640, 360, "cbr640.prx", {2, 52, 1016, 572}},   {1, 800, 450, "cbr800.prx", {2, 52, 1016, 572}},
        {2, 640, 480, "cbr640480.prx", {129, 52, 762, 572}}, {3, 960, 720, "cbr960720.prx", {129, 52, 762, 572}},
        {7, 640, 480, "cbr640480.prx", {129, 52, 762, 572}},
    };
    for (const ResolutionCase& c : cases) {
        const camera::CaptureFormat f = camera::CaptureFormatFor(c.res);
        EXPECT_EQ(f.width, c.width) << c.res;
        EXPECT_EQ(f.height, c.height) << c.res;
        EXPECT_STREQ(f.profileFile, c.profile) << c.res;
        int vw = 0, vh = 0;
        EXPECT_EQ(camera::VideoWindowPlacement({0, 0, 1016, 700}, false, c.res, &vw, &vh), c.window) << c.res;
        // The profile shipped for it holds the same picture size.
        camera::MediaProfile p;
        ASSERT_TRUE(camera::ParseMediaProfile(testsupport::ReadFileBytes(std::string(SORVIK_RES_DIR) + "/" + c.profile), &p));
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.framesPerSecond, 30);
        EXPECT_GT(p.videoBitrate, 0);
        EXPECT_EQ(p.audioRate, 44100);
    }
    // In playback the played video's own size gives the aspect; the client's origin moves it.
    int vw = 720, vh = 480;
    EXPECT_EQ(camera::VideoWindowPlacement({10, 20, 1016, 700}, true, 0, &vw, &vh), (camera::WindowRect{91, 72, 858, 572}));
    EXPECT_EQ(vw, 720);
    // A client with less room below its top bars gets a smaller picture of the same aspect.
    EXPECT_EQ(camera::VideoWindowPlacement({0, 0, 1016, 600}, true, 0, &vw, &vh), (camera::WindowRect{99, 52, 822, 548}));
}

std::string Utf16(const std::string& ascii, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

TEST(MediaProfiles, ParsedInEitherByteOrderAndRefusedWhenIncomplete) {
    const std::string xml =
        "<profile><streamconfig majortype=\"{73647561-0000-0010-8000-00AA00389B71}\" bitrate=\"32000\">"
        "<waveformatex nChannels=\"1\" nSamplesPerSec=\"22050\"/></streamconfig>"
        "<streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" bitrate=\"800000\">"
        "<videoinfoheader avgtimeperframe=\"666667\"><bitmapinfoheader biwidth=\"320\" biheight=\"240\"/>"
        "</videoinfoheader></streamconfig></profile>";
    for (bool be : {false, true})
        for (bool mark : {false, true}) {
            camera::MediaProfile p;
            ASSERT_TRUE(camera::ParseMediaProfile(Utf16(xml, be, mark), &p)) << be << mark;
            EXPECT_EQ(p.width, 320);
            EXPECT_EQ(p.height, 240);
            EXPECT_EQ(p.framesPerSecond, 15);
            EXPECT_EQ(p.videoBitrate, 800000);
            EXPECT_EQ(p.audioBitrate, 32000);
            EXPECT_EQ(p.audioRate, 22050);
            EXPECT_EQ(p.audioChannels, 1);
        }
    camera::MediaProfile p;
    EXPECT_FALSE(camera::ParseMediaProfile("", &p));
    EXPECT_FALSE(camera::ParseMediaProfile(Utf16("<profile></profile>", false, true), &p));
    EXPECT_FALSE(camera::ParseMediaProfile(Utf16(xml.substr(0, xml.size() / 2), false, true), &p));
    std::string noRate = xml;
    noRate.replace(noRate.find("666667"), 6, "0");
    EXPECT_FALSE(camera::ParseMediaProfile(Utf16(noRate, false, true), &p));
}

TEST(Capabilities, TheCaptureSizeElseTheLast) {
    EXPECT_EQ(camera::ChooseCapability({{320, 240}, {640, 360}, {1280, 720}}, 640, 360), 1);
    EXPECT_EQ(camera::ChooseCapability({{320, 240}, {640, 480}, {1280, 720}}, 640, 360), 2);
    EXPECT_EQ(camera::ChooseCapability({}, 640, 360), -1);
}

TEST(VideoPathForDataFile, IsTheDataFilesOwnBaseName) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("a.WMV"), "x");
    testsupport::WriteFileBytes(dir.File("ab.wmv"), "x");
    EXPECT_EQ(camera::VideoPathForDataFile(dir.File("a.DAT")), dir.File("a.WMV"));
    EXPECT_EQ(camera::VideoPathForDataFile(dir.File("b.DAT")), dir.File("b.wmv"));
    EXPECT_EQ(camera::VideoPathForDataFile(dir.File("A.DAT")), dir.File("A.wmv"));
    EXPECT_FALSE(camera::VideoPathForDataFile(dir.File("noext")));
    EXPECT_FALSE(camera::VideoPathForDataFile(dir.File("x.tar/DAT")));
}

class PositionTest : public CameraTest {};


TEST_F(PositionTest, ReadoutOfThePlayedSecond) {
    store::InstallRecordTable(TableOf("/x/100210120000.DAT", 400));
    camera::ApplyPlaybackPosition(300.25, 600.5);
    EXPECT_EQ(camera::Camera().positionPercent.load(), 50);
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "2010/02/10 12:05:00");
    EXPECT_DOUBLE_EQ(store::GetLiveValues()[2], 30.0);
    EXPECT_EQ(std::string(common::GetReadoutTexts().airTemperature).find("30.0") != std::string::npos, true);

    store::InstallRecordTable(TableOf("/x/100210120000.DAT", 50));
    camera::ApplyPlaybackPosition(49.0, 600.5);
    const std::string air = common::GetReadoutTexts().airTemperature;
    camera::ApplyPlaybackPosition(59.9, 600.5);
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "59");
    EXPECT_EQ(common::GetReadoutTexts().airTemperature, air);
    EXPECT_DOUBLE_EQ(store::GetLiveValues()[2], 4.9);

    // A duration not known yet changes nothing.
    common::TakeRequest(common::Display().readoutRequest);
    camera::ApplyPlaybackPosition(10.0, 0.0);
    EXPECT_STREQ(common::GetReadoutTexts().timeText, "59");
    EXPECT_FALSE(common::TakeRequest(common::Display().readoutRequest));
}

TEST(StillBitmap, RowsAreStoredBottomUp) {
    const std::vector<std::uint8_t> topDown = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_EQ(camera::BottomUpRows(topDown, 4, 2), (std::vector<std::uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
}


}  // namespace
