/*
 * Takes one picture from the playback by letting it run for a moment, keeps it in the shared
 * camera state in bitmap row order, and draws or saves it with eight labelled values. Drawing and
 * building the bitmap use what the last grab left there, so the grab comes first; SaveStillPicture
 * runs it itself. The printed labels and the text file share one formatter and therefore read
 * alike.
 */
#include "camera/still.h"

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "camera/camerastate.h"
#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "common/errorlog.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace camera {
namespace {

namespace media = platform::media;

constexpr int kRunWaitMs = 1000;
constexpr int kFrameWaitMs = 1000;

// The index here is shared with Field and the two position tables; a label added or moved must
// change in all four places.
const char* const kFormats[8] = {"日時：%s", "ＫＰ：%skm", "ＧＰＳ：%s", "視程：%sm",
                                 "風向：%s", "風速：%sm/s", "気温：%s℃",  "路温：%s℃"};
// Even labels stand in the left column and odd ones in the right, in four rows 11 units apart.
// Label 5 is drawn at x 200, 72 below the picture.
constexpr int kLabelX[8] = {0, 200, 0, 200, 0, 200, 0, 200};
constexpr int kLabelDy[8] = {50, 50, 61, 61, 72, 72, 83, 83};

std::string Field(const common::ReadoutTexts& t, int index) {
    switch (index) {
        case 0: return t.timeText;
        case 1: return t.kp;
        case 2: return t.gpsPosition;
        case 3: return t.visibility;
        case 4: return t.windDirection;
        case 5: return t.windSpeed;
        case 6: return t.airTemperature;
        default: return t.roadTemperature;
    }
}

std::string LabelText(const common::ReadoutTexts& t, int index) {
    // A longer text is cut at 159 bytes and still terminated.
    char buf[160];
    std::snprintf(buf, sizeof buf, kFormats[index], Field(t, index).c_str());
    return buf;
}

}  // namespace

std::vector<std::uint8_t> BottomUpRows(const std::vector<std::uint8_t>& topDown, int stride, int height) {
    std::vector<std::uint8_t> out(topDown.size());
    // Input too short for its stated size gives a zeroed buffer of the same length instead of a
    // read past the end.
    if (stride <= 0 || height <= 0 || topDown.size() < static_cast<std::size_t>(stride) * height) return out;
    for (int y = 0; y < height; ++y)
        std::copy_n(topDown.begin() + static_cast<std::ptrdiff_t>(y) * stride, stride,
                    out.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * stride);
    return out;
}

std::uint32_t GrabStillPicture() {
    CameraState& s = Camera();
    std::shared_ptr<media::Pipeline> p = CurrentGraph();
    // The sink name is set by AddSampleGrabber, so a graph without that sink is refused before the
    // progress window opens.
    if (!p || s.pictureSink != "Grabber") return E_FAIL;
    const CameraForms forms = Forms();
    if (forms.openProgress) forms.openProgress();
    // Counted before the run starts; otherwise a picture arriving at once would be missed and the
    // wait would run to its limit.
    const std::uint64_t before = p->SampleCount("Grabber");
    p->SetState(media::State::Playing, 0);
    // Success and failure both end this wait. The result is not needed, since the sample count
    // below decides whether a picture came.
    platform::WaitFor([&] {
        media::State st = media::State::Null;
        return p->GetState(&st, 0) != media::kFalse;
    }, platform::Millis(kRunWaitMs));
    // The picture is the first one that arrives after the run began, the moment just after the
    // paused one; the video pauses at once, before the window counts its hundred steps (a
    // window that repaints at each step would let the video run on for a second).
    platform::WaitFor([&] { return p->SampleCount("Grabber") > before; }, platform::Millis(kFrameWaitMs));
    media::Frame frame;
    // The count is tested again because the wait may have ended by its time limit.
    const bool got = p->SampleCount("Grabber") > before && p->LastSample("Grabber", &frame);
    p->SetState(media::State::Paused, 0);
    for (int i = 0; i < 100; ++i)
        if (forms.progressStep) forms.progressStep("画像処理中", i);
    // The previous still goes; without a frame the new one holds no picture.
    s.stillBits.assign(static_cast<std::size_t>(s.imageSize), 0);
    s.stillWidth = s.videoWidth;
    s.stillHeight = s.videoHeight;
    // -1 marks a still without a picture; a successful grab replaces it with the frame's time.
    s.stillTime = -1;
    if (!got) {
        if (forms.closeProgress) forms.closeProgress();
        common::WriteErrorLog("still picture: no frame from the playback");
        return E_FAIL;
    }
    // The frame's own size replaces the stored one, so that the bitmap header, the rows and the
    // label positions all describe the same picture.
    s.videoWidth = s.stillWidth = frame.width;
    s.videoHeight = s.stillHeight = frame.height;
    s.imageSize = static_cast<int>(frame.data.size());
    s.stillBits = BottomUpRows(frame.data, frame.stride, frame.height);
    s.stillTime = frame.time;
    if (forms.closeProgress) forms.closeProgress();
    return S_OK;
}

void DrawStillPicture(common::DeviceContext& dc) {
    const CameraState& s = Camera();
    const int w = s.stillWidth, h = s.stillHeight;
    if (dc.painter && w > 0 && h > 0 && s.stillBits.size() >= static_cast<std::size_t>(((w * 3 + 3) & ~3) * h)) {
        // Bitmap rows are bottom-up: the image is read upside down and drawn mirrored back.
        const QImage bottomUp(s.stillBits.data(), w, h, (w * 3 + 3) & ~3, QImage::Format_BGR888);
        // The image borrows the bytes of stillBits without copying them, so it must not outlive
        // them or be used after they change.
        dc.painter->drawImage(QRect(0, 0, w, h), bottomUp.mirrored(false, true));
    }
    common::GfxSetFont(11, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    const common::ReadoutTexts t = common::GetReadoutTexts();
    // The labels start below the picture: with a height of 480 the first row is at 530.
    const int top = s.videoHeight;
    for (int i = 0; i < 8; ++i) common::GfxDrawText(kLabelX[i], top + kLabelDy[i], LabelText(t, i), 0, 7, 0);
}

std::vector<std::string> StillValueLines(const common::ReadoutTexts& t) {
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) lines.push_back(LabelText(t, i) + "\r\n");
    return lines;
}

std::string StillBitmapFile() {
    const CameraState& s = Camera();
    const std::size_t pixels = static_cast<std::size_t>(s.imageSize);
    platform::BinWriter w(54);
    w.PutBytes(0, 2, "BM");
    // For 640 by 480 the pixels take 921600 bytes and the file 921654.
    w.PutU32(2, static_cast<std::uint32_t>(pixels + 54));
    w.PutU32(10, 54);
    w.PutU32(14, 40);
    w.PutI32(18, s.videoWidth);
    // A positive height tells readers that the rows run bottom-up, as BottomUpRows stored them.
    w.PutI32(22, s.videoHeight);
    w.PutU16(26, 1);
    w.PutU16(28, 24);
    std::string file = w.ImageString();
    std::string bits(s.stillBits.begin(), s.stillBits.end());
    // Keeps the pixel part as long as the header says, whatever the buffer holds.
    bits.resize(pixels, '\0');
    return file + bits;
}

void SaveStillPicture() {
    GrabStillPicture();
    common::RestoreWorkDir();
    if (platform::WriteWholeFile(common::ProgramPath("StillCap.bmp"), StillBitmapFile()) != 0) {
        common::WriteErrorLog("StillCap.bmp: cannot be written");
        return;
    }
    std::string doc;
    // The texts are UTF-8 until here and are converted line by line for the file.
    for (const std::string& line : StillValueLines(common::GetReadoutTexts())) doc += platform::Utf8ToCp932(line);
    if (platform::WriteWholeFile(common::ProgramPath("StillCap.doc"), doc) != 0)
        common::WriteErrorLog("StillCap.doc: cannot be written");
}

}  // namespace camera
