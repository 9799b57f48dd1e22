// A recording against the terminal and GPS receiver simulators with the program's frame and
// its tick: F1, F5 with the KP 12.5, F7 with 20, F6. The data file holds one line a second,
// the marker file its header and three marks.

#include <sys/stat.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/commandids.h"
#include "app/commandtable.h"
#include "camera/camerastate.h"
#include "camera/pipelines.h"
#include "comm/link.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/ui_qt.h"
#include "recording/recording.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "tests/app/apptest.h"
#include "tests/support/fakes.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

class RecordingSimTest : public apptest::SimFrameTest {
protected:
    // The terminal's seconds are the frame's: real time.
    RecordingSimTest() : SimFrameTest({.clockScale = 1.0}) {}

    void SetUp() override {
        SimFrameTest::SetUp();
        if (HasFailure()) return;
        // The site the view's creation loaded (defaults: no file), saving every second.
        ::mkdir(dir.File("data").c_str(), 0755);
        settings::SiteRecord rec = settings::CurrentSite()->record;
        rec.settings.saveInterval = 1;
        rec.settings.dataDir = "data";
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
    }
    void BeforeFrame() override {
        // The camera records the test picture with the program's media profiles.
        for (const char* name : {"cbr640.prx", "cbr800.prx", "cbr640480.prx", "cbr960720.prx"})
            std::filesystem::copy_file(std::string(SORVIK_RES_DIR) + "/" + name, dir.File(name));
        camera::SetCameraSource(camera::CameraSource::Test);
        // The connecting dialog runs for real; the KP dialog gets the text of the test; a message
        // box is kept for the test to see.
        ui->modalHandler = [this](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                boxes.push_back(box->text().toStdString());
                return static_cast<int>(QMessageBox::Ok);
            }
            if (d.windowTitle() != QStringLiteral("KPの設定")) return d.exec();
            platform::FindControlAs<QLineEdit>(&d, 1118)->setText(kpText);
            d.accept();
            return d.result();
        };
    }
    void TearDown() override {
        camera::TearDownPipeline();
        SimFrameTest::TearDown();
    }

    QString kpText;
    std::vector<std::string> boxes;
};

TEST_F(RecordingSimTest, ConnectRecordMarkStop) {
    Connect();
    kpText = QStringLiteral("12.5");
    ASSERT_TRUE(app::Commands().Run(app::kCmdStartRecording));
    ASSERT_TRUE(recording::IsRecording());
    const recording::RecordingState st = recording::GetRecordingState();
    RunEventsFor(std::chrono::milliseconds(3500));
    kpText = QStringLiteral("20");
    ASSERT_TRUE(app::Commands().Run(app::kCmdSetKp));
    RunEventsFor(std::chrono::milliseconds(2000));
    ASSERT_TRUE(app::Commands().Run(app::kCmdStopRecording));
    EXPECT_FALSE(recording::IsRecording());
    ASSERT_TRUE(app::Commands().Run(app::kCmdDisconnect));

    std::vector<std::string> data, marks;
    ASSERT_TRUE(platform::ReadTextLines(st.dataPath, data));
    ASSERT_TRUE(platform::ReadTextLines(st.kpPath, marks));
    ASSERT_GE(data.size(), 3u);
    // One line a second, each a whole record of the terminal.
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].size(), 189u) << data[i];
        if (i > 0) {
            EXPECT_EQ(std::atoi(data[i].substr(17, 2).c_str()), (std::atoi(data[i - 1].substr(17, 2).c_str()) + 1) % 60);
        }
    }
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0], platform::Utf8ToCp932("視程　OFFSET[mV] = ") + "       0");
    EXPECT_EQ(marks[1].substr(0, 19), data.front().substr(0, 19));  // the first line's mark
    EXPECT_EQ(marks[1].substr(19, 10), ",   12.500");
    EXPECT_EQ(marks[2].substr(19), ",   20.000");
    EXPECT_EQ(marks[3].substr(0, 19), data.back().substr(0, 19));  // the closing mark

    // The video beside the data file lasts as long as its lines.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::string seconds = testsupport::RunCommand(
        "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + st.videoPath + "'");
    EXPECT_NEAR(std::atof(seconds.c_str()), static_cast<double>(data.size()), 1.5) << st.videoPath;
}

}  // namespace
