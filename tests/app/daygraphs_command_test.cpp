// The six-month graphs as the program wires them: six generated months (July to December)
// chosen in the dialog, the daily mean graph over the first 183 days, narrowed by a band
// dragged over the plot, and the day-conversion graph of the wind direction. Under a real
// display (SORVIK_SCREENSHOT_DIR set) the screen is photographed at each step.

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CMainFrame.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/wiring.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "platform/cp932.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/daygraphs.h"
#include "review/trendgraph.h"
#include "settings/sitefile.h"
#include "tests/app/apptest.h"

namespace {

class DayGraphsCommandTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app::WireAreas();
        MakeFrame();
        std::filesystem::create_directory(dir.File("data"));
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        const char* names[] = {"風向", "風速", "気温"};
        const char* units[] = {"", "m/s", "℃"};
        const int max[] = {360, 20, 35}, min[] = {0, 0, -15}, format[] = {7, 2, 2}, kind[] = {5, 1, 1};
        for (auto& ch : rec.channels) ch.convKind = 3;
        for (int i = 0; i < 3; ++i) {
            auto& ch = rec.channels[static_cast<std::size_t>(i)];
            ch.name = platform::Cp932Pad(platform::Utf8ToCp932(names[i]), 8);
            ch.unit = platform::Cp932Pad(platform::Utf8ToCp932(units[i]), 5);
            ch.convKind = 1;
            ch.format = static_cast<std::int16_t>(format[i]);
            ch.scaleMax = static_cast<std::int16_t>(max[i]);
            ch.scaleMin = static_cast<std::int16_t>(min[i]);
            ch.dayConv = static_cast<std::int16_t>(kind[i]);
        }
        for (auto& s : rec.settings.graphScreens.screen) s = {-1, -1, -1};
        rec.settings.graphScreens.screen[0] = {2, 0, -1};
        rec.settings.dataDir = platform::Utf8ToCp932(dir.File("data"));
        // As a site selection does: the site, then its graph modes and day conversions.
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
        review::LoadGraphModes();
        // Six months of hours: a yearly swing of the temperature with a daily one, the wind
        // turning with the days and calm on every tenth day; 3 August has no hours at all.
        for (int m = 7; m <= 12; ++m) {
            common::DateTimeRecord r{2009, static_cast<std::int16_t>(m), 1, 0, 0, 0};
            std::string text;
            for (int d = 1; d <= common::GetDaysInMonth(r); ++d) {
                if (m == 8 && d == 3) continue;
                const int day = (m - 7) * 31 + d;
                for (int h = 1; h <= 24; ++h) {
                    const double t = 25 - day * 0.2 + 6 * std::sin((h - 9) * 3.14159 / 12) + 3 * std::sin(day * 0.7);
                    const double dir = std::fmod(day * 25.0 + h * 3, 360.0);
                    const double speed = d % 10 == 0 ? 0.1 : 3 + (h % 5);
                    char line[96];
                    std::snprintf(line, sizeof line, "2009/%02d/%02d %02d:00:00, %5.1f, %5.1f, %5.1f\r\n", m, d, h, dir,
                                  speed, t);
                    text += line;
                }
            }
            char name[32];
            std::snprintf(name, sizeof name, "data/09%02d.DAT", m);
            testsupport::WriteFileBytes(dir.File(name), text + "END\r\n");
        }
        platform::UiForms forms = platform::Forms();
        forms.chooseDataFile = [this](const std::string&, const std::string&) {
            return std::optional<std::string>(dir.File("data/0907.DAT"));
        };
        platform::SetForms(forms);
    }
    void Settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::getenv("SORVIK_SCREENSHOT_DIR") ? 1500 : 50);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            frame->view()->PaintPending();
        }
    }
    void Screenshot(const char* shot) {
        const char* out = std::getenv("SORVIK_SCREENSHOT_DIR");
        if (!out) return;
        Settle();
        testsupport::RunCommand(std::string("import -window root ") + out + "/" + shot + ".png");
    }
    void Draw() {
        app::CZelView* view = frame->view();
        view->PaintPending();
        view->ServeRedrawRequest();
        view->PaintPending();
        Settle();
    }
};

TEST_F(DayGraphsCommandTest, TheDailyMeanGraphNarrowsToABandAndTheDirectionGraphFollows) {
    ui->modalHandler = [&](QDialog& d) {
        d.show();
        platform::FindControlAs<QPushButton>(&d, 3)->click();
        Screenshot("daygraph-dialog");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(app::Commands().Run(app::kCmdGraphDailyMean));
    ASSERT_EQ(common::Display().displayMode.load(), common::kModeDailyMeanGraph);
    EXPECT_EQ(review::DayGraphCalendar().monthStartDay[6], 184);
    Draw();
    EXPECT_EQ(review::Period().periodDays, 183);
    Screenshot("daily-mean-six-months");

    // A band over the end of July and the start of August.
    app::CZelView* view = frame->view();
    auto device = [&](int x, int y) { return view->PassMapping().LogicalToDevice(QPoint(x, y)); };
    view->OnLButtonDown(device(190, 40));
    view->PaintPending();
    view->OnMouseMove(device(250, 250));
    view->PaintPending();
    view->OnLButtonUp(device(250, 250));
    Draw();
    EXPECT_LT(review::Period().periodDays, 30);
    EXPECT_GE(review::Period().periodDays, 7);
    Screenshot("daily-mean-zoomed");
    view->OnMouseMove(device(300, 150));
    view->PaintPending();
    Screenshot("daily-mean-cursor");

    // The day-conversion graph of the next slot, the wind direction (its prevailing direction).
    ui->modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    ASSERT_TRUE(app::Commands().Run(app::kCmdGraphDailyConversion));
    ASSERT_TRUE(app::Commands().Run(app::kCmdNextPage));
    Draw();
    EXPECT_EQ(review::Trend().graphSlot, 1);
    EXPECT_EQ(common::Display().displayMode.load(), common::kModeDayConversionGraph);
    Screenshot("day-conversion-direction");
}

}  // namespace
