// The camera as the program wires it into the frame: the preview in its child window over the
// camera view, the playback command with its toolbar and window, the still saved under its
// dated name and the still printed with its labels.
#include <QDialog>
#include <QPrinter>
#include <QSettings>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "app/CMainFrame.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/profile.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "camera/camerastate.h"
#include "camera/playback.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/ui.h"
#include "store/recordtable.h"
#include "tests/app/apptest.h"
#include "tests/support/fakes.h"

namespace {

std::string Shell(const std::string& command) { return testsupport::RunCommand(command); }

void RunEventsFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    platform::WaitFor([&] { return std::chrono::steady_clock::now() >= end; }, platform::Millis(ms + 10000));
}

class CameraCommandsTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The graphs' waits are real time.
        platform::SetClock(nullptr);
        ui->modalHandler = [](QDialog&) { return 1; };
        QSettings profile(QSettings::IniFormat, QSettings::UserScope, app::kProfileOrganization,
                          app::kProfileApplication);
        profile.setValue(QStringLiteral("Camera/Source"), QStringLiteral("test"));
        profile.sync();
        std::filesystem::create_directory(dir.File("data"));
        app::WireAreas();
        const std::string data = dir.File("data") + "/";
        app::EditHooks().dataDirectory = [data] { return data; };
        MakeFrame();
    }
    void TearDown() override {
        camera::StopVideoPlayback();
        frame.reset();
        ShellTest::TearDown();
    }
    // Under a real display (SORVIK_SCREENSHOT_DIR set) the screen as a person sees it.
    void Screenshot(const char* name) {
        const char* out = std::getenv("SORVIK_SCREENSHOT_DIR");
        if (!out) return;
        RunEventsFor(1500);
        Shell(std::string("import -window root ") + out + "/" + name + ".png");
    }
    QWidget* VideoWindow() const { return frame->findChild<QWidget*>(QStringLiteral("videoWindow")); }
    // The picture's top: just below the bars, where the view starts.
    int Top() const { return frame->view()->geometry().top(); }

};

TEST_F(CameraCommandsTest, PreviewShowsOverTheCameraViewAndGoesWithTheDisplay) {
    app::Hooks().startCameraPreview();
    common::RaiseRequest(common::Display().relayoutRequest);
    frame->ApplyDisplayLayout();
    QWidget* video = VideoWindow();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(video->geometry(), QRect(2, Top(), 1016, 572));
    Screenshot("camera-view");
    ASSERT_TRUE(app::Commands().Run(app::kCmdShowMonitor));
    EXPECT_FALSE(video->isVisible());
    app::Hooks().stopCameraPreview();
    EXPECT_EQ(VideoWindow(), nullptr);
}

TEST_F(CameraCommandsTest, PlaybackStillSavedUnderItsDatedNameAndPrintedWithItsLabels) {
    // A recording of 20 seconds and its data file of 20 lines.
    const std::string videoFile = dir.File("100210123450.wmv");
    Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=30:duration=20 -f lavfi -i sine=duration=20 "
        "-c:v wmv2 -g 30 -c:a wmav2 '" + videoFile + "'");
    store::RecordTable t;
    t.path = dir.File("100210123450.DAT");
    for (int i = 0; i < 20; ++i) {
        store::DataRecord r;
        r.time = {2010, 2, 10, 12, 34, static_cast<std::int16_t>(50 + i)};
        r.values.fill(store::kMissing);
        t.records.push_back(r);
    }
    for (auto& r : t.records)
        if (r.time.second >= 60) r.time.minute = 35, r.time.second = static_cast<std::int16_t>(r.time.second - 60);
    store::InstallRecordTable(std::move(t));

    ASSERT_TRUE(app::Commands().Run(app::kCmdStartDvPlayback));
    EXPECT_EQ(common::Display().displayMode.load(), common::kModePlayback);
    EXPECT_EQ(frame->loadedToolBar(), 130);
    QWidget* video = VideoWindow();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->geometry(), QRect(129, Top(), 762, 572));
    RunEventsFor(1200);
    Screenshot("playback");

    ASSERT_TRUE(app::Commands().Run(app::kCmdDvPause));
    ASSERT_TRUE(camera::SetPlaybackPosition(6.5));
    ASSERT_TRUE(app::Commands().Run(app::kCmdDvStepForward));
    EXPECT_NEAR(camera::PlaybackPosition(), 7.0, 0.05);
    camera::UpdatePlaybackPosition();
    frame->OnTimer(100);

    // Save: the pair under the dated name of the played second, in the data directory.
    ui->PushOkCancel(true);
    ASSERT_TRUE(app::Commands().Run(app::kCmdSaveStillPicture));
    app::ServePictureRequest();
    ASSERT_EQ(ui->Questions().size(), 1u);
    const std::string bmp = dir.File("data") + "/_20100210_123457.bmp";
    EXPECT_NE(ui->Questions()[0].find(bmp), std::string::npos);
    EXPECT_EQ(testsupport::ReadFileBytes(bmp).size(), 921654u);
    EXPECT_NE(platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir.File("data") + "/_20100210_123457.doc"))
                  .find("日時：2010/02/10 12:34:57"),
              std::string::npos);
    EXPECT_EQ(common::Display().displayMode.load(), common::kModePlayback);

    // Print: the still with its eight labels on paper.
    ASSERT_TRUE(app::Commands().Run(app::kCmdPrintStillPicture));
    EXPECT_EQ(common::Display().drawJob.load(), common::kModeStillPrint);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("still.pdf")));
    frame->view()->OnBeginPrinting(printer);
    ASSERT_TRUE(frame->view()->RenderPages(printer));
    frame->view()->OnEndPrinting(false);
    const std::string text = Shell("pdftotext '" + dir.File("still.pdf") + "' -");
    for (const char* label : {"日時：2010/02/10 12:34:57", "ＫＰ：", "ＧＰＳ：", "視程：", "風向：", "風速：", "気温：", "路温："})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;
    // A transport button while the still waits only brings the playback back.
    ASSERT_TRUE(app::Commands().Run(app::kCmdDvPlay));
    EXPECT_EQ(common::Display().drawJob.load(), common::kModePlayback);
    EXPECT_EQ(camera::Camera().graphState.load(), camera::kGraphPaused);
    if (std::getenv("SORVIK_SCREENSHOT_DIR")) {
        // The print preview of the still (the view's timer opens it after the printer set-up).
        ui->modalHandler = [this](QDialog& d) {
            if (!d.inherits("QPrintPreviewDialog")) return 1;
            d.show();
            Screenshot("still-print-preview");
            return 0;
        };
        ASSERT_TRUE(app::Commands().Run(app::kCmdPrintStillPicture));
        frame->view()->DoPrintPreview();
    }
    ui->TakeMessages();
}

TEST(StillPictureName, DatedOnlyForADateAndTime) {
    EXPECT_EQ(app::StillPictureName("/d/", "2010/02/10 12:34:56"), "/d/_20100210_123456.bmp");
    EXPECT_EQ(app::StillPictureName("/d/", "59"), "");
    EXPECT_EQ(app::StillPictureName("/d/", ""), "");
    EXPECT_EQ(app::StillPictureName("/d/", "2010/13/10 12:34:56"), "");
}

}  // namespace
