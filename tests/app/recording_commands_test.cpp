// The recording's commands as the program wires them: F7's proposal and KP mark, F5's order
// (KP dialog, camera preview off, data recording, video recording), the records that
// ApplyRecord hands to the writer, F6's video stop before the data's, F8's range check and
// "visoff.dat".

#include <sys/stat.h>

#include <QDialog>
#include <QLineEdit>
#include <string>
#include <vector>

#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "comm/link.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "live/derived.h"
#include "live/recordapply.h"
#include "platform/files.h"
#include "platform/ui_qt.h"
#include "recording/recording.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "tests/app/apptest.h"
#include "tests/support/records.h"

namespace {

// A record of 28 columns as the terminal sends it.
using testsupport::Record28;

class RecordingCommandsTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ::mkdir(dir.File("data").c_str(), 0755);
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        rec.settings.saveInterval = 1;
        rec.settings.dataDir = "data";
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
        common::SetCurrentTime({2026, 12, 19, 10, 0, 0});
        // F5 and F8 are offered only on a standing, idle link; the link itself is not needed.
        ASSERT_TRUE(comm::MoveLinkStatus(comm::LinkStatus::Disconnected, comm::LinkStatus::Connected));
        comm::Link().pollIdle = 1;
        app::WireAreas();
        app::ShellHooks& h = app::EditHooks();
        h.stopCameraPreview = [this] { steps.push_back("preview off"); };
        h.startCameraRecording = [this] {
            steps.push_back(recording::IsRecording() ? "video on, recording" : "video on, not recording");
        };
        h.stopCameraRecording = [this] {
            steps.push_back(recording::IsRecording() ? "video off, recording" : "video off, not recording");
        };
    }

    // A modal handler that types texts into an edit and presses OK after each; the dialog's
    // result.
    void Type(int edit, std::vector<QString> texts) {
        ui->modalHandler = [this, edit, texts](QDialog& d) {
            shown.push_back(platform::FindControlAs<QLineEdit>(&d, edit)->text().toStdString());
            titles.push_back(d.windowTitle().toStdString());
            for (const QString& t : texts) {
                platform::FindControlAs<QLineEdit>(&d, edit)->setText(t);
                d.accept();
                if (d.result() == QDialog::Accepted) break;
            }
            return d.result();
        };
    }

    std::vector<std::string> steps, shown, titles;
};

TEST_F(RecordingCommandsTest, SetKpProposesAndSets) {
    live::UpdateKpState([](live::KpState& k) { k.kp = 12.7; });
    Type(1118, {QStringLiteral("abc"), QStringLiteral("１２．５")});
    ASSERT_TRUE(app::Commands().Run(app::kCmdSetKp));
    EXPECT_EQ(titles, std::vector<std::string>{"KPの設定"});
    EXPECT_EQ(shown, std::vector<std::string>{"13"});
    // A text that is no number keeps the dialog open; full-width digits are digits.
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{"数値を入力してください。"});
    EXPECT_EQ(live::GetKpState().kp, 12.5);

    // Cancel changes nothing.
    ui->modalHandler = [](QDialog&) { return platform::kDialogRejected; };
    ASSERT_TRUE(app::Commands().Run(app::kCmdSetKp));
    EXPECT_EQ(live::GetKpState().kp, 12.5);
}

TEST_F(RecordingCommandsTest, StartMarkStop) {
    Type(1118, {QStringLiteral("12.5")});
    common::SetDisplay(common::kModeMonitor);
    ASSERT_TRUE(app::Commands().Run(app::kCmdStartRecording));
    ASSERT_TRUE(recording::IsRecording());
    EXPECT_EQ(steps, (std::vector<std::string>{"preview off", "video on, recording"}));
    EXPECT_EQ(common::Display().displayMode.load(), common::kModeCamera);
    const recording::RecordingState st = recording::GetRecordingState();
    EXPECT_EQ(st.dataPath, dir.File("data/261219100000.DAT"));

    ASSERT_EQ(live::ApplyRecord(Record28("2026/12/19 10:00:05")), live::kApplied);
    ASSERT_EQ(live::ApplyRecord(Record28("2026/12/19 10:00:07")), live::kApplied);
    Type(1118, {QStringLiteral("20")});
    ASSERT_TRUE(app::Commands().Run(app::kCmdSetKp));
    ASSERT_TRUE(app::Commands().Run(app::kCmdStopRecording));
    EXPECT_FALSE(recording::IsRecording());
    EXPECT_EQ(steps.back(), "video off, recording");
    EXPECT_EQ(steps.size(), 3u);  // the video is stopped once

    std::vector<std::string> data, marks;
    ASSERT_TRUE(platform::ReadTextLines(st.dataPath, data));
    ASSERT_TRUE(platform::ReadTextLines(st.kpPath, marks));
    ASSERT_EQ(data.size(), 3u);  // :05, the filled :06, :07
    EXPECT_EQ(data[1].substr(0, 20), "2026/12/19 10:00:06,");
    EXPECT_EQ(data[2], Record28("2026/12/19 10:00:07"));
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[1].substr(0, 21), "2026/12/19 10:00:05, ");
    EXPECT_EQ(marks[2], "2026/12/19 10:00:07,   20.000");
    EXPECT_EQ(marks[3].substr(0, 21), "2026/12/19 10:00:07, ");
}

TEST_F(RecordingCommandsTest, AdjustVisibilityChecksItsRange) {
    live::UpdateKpState([](live::KpState& k) { k.visibilityOffset = -25; });
    Type(1130, {QStringLiteral("1500"), QStringLiteral("-1000")});
    ASSERT_TRUE(app::Commands().Run(app::kCmdAdjustVisibility));
    EXPECT_EQ(titles, std::vector<std::string>{"視程入力電圧の調整"});
    EXPECT_EQ(shown, std::vector<std::string>{"-25"});
    EXPECT_EQ(ui->TakeMessages(), std::vector<std::string>{"-1000 から 1000 までの数値を入力してください。"});
    EXPECT_EQ(live::GetKpState().visibilityOffset, -1000.0);
    EXPECT_EQ(recording::ReadVisibilityOffset(), -1000.0);

    Type(1130, {QStringLiteral("1000")});
    ASSERT_TRUE(app::Commands().Run(app::kCmdAdjustVisibility));
    EXPECT_EQ(recording::ReadVisibilityOffset(), 1000.0);
}

}  // namespace
