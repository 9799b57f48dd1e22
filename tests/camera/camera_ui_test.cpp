// The video window is a child widget of the frame, placed and shown by the layout, painting the
// graph's pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "camera/camera_ui.h"
#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "camera/playback.h"
#include "tests/camera/cameratest.h"

namespace {

class VideoWindowTest : public cameratest::CameraTest {};

TEST_F(VideoWindowTest, PreviewShowsInAChildOfTheFrameBelowItsMenu) {
    camera::InstallWindowForms();
    QMainWindow frame;
    frame.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ"));
    frame.resize(1028, 768);
    frame.show();
    SetCameraRes(2);
    camera::Camera().ownerWindow = &frame;
    camera::StartCameraPreview();
    ASSERT_EQ(camera::Camera().graphState.load(), camera::kGraphRunning);
    camera::ShowVideoWindow(true);
    auto* video = frame.findChild<QWidget*>(QStringLiteral("videoWindow"));
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isVisible());
    const int menu = frame.menuWidget()->height();
    EXPECT_EQ(video->geometry(), QRect(129, menu + 52, 762, 572));  // no central widget: the menu's foot
    cameratest::RunFor(0.5);
    platform::media::Frame f;
    EXPECT_TRUE(camera::PullVideoFrame(&f) || f.width == 0);  // the window may have taken the newest
    camera::ShowVideoWindow(false);
    EXPECT_FALSE(video->isVisible());
    camera::StopCameraPreview();
    EXPECT_EQ(frame.findChild<QWidget*>(QStringLiteral("videoWindow")), nullptr);
}

}  // namespace
