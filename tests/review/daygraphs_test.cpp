// The six-month daily graphs: which files are the site's month files, the load of six months
// (a missing month, a refused line, Cancel), the values of a line in both forms, the day values,
// the slot stepping, the time axis (183 of 184 days, a month boundary, a week at least), the
// curves with a missing day, the cursor's readout and the first-month dialog.

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <filesystem>

#include "common/CProgressDlg.h"
#include "common/displaystate.h"
#include "platform/ui_qt.h"
#include "review/CDlgGPLD6.h"
#include "review/daygraphs.h"
#include "review/forms_ui.h"
#include "review/graphcursor.h"
#include "review/trendgraph.h"
#include "settings/syssettings.h"
#include "tests/review/graphtest.h"

namespace {

using graphtest::RecordingEngine;
using Names = std::vector<std::string>;

constexpr double kMissing = -32767.0;

// A 28-field line of the current form: field c of (day, hour) is value(day, hour, c).
std::string Line(int year, int month, int day, int hour, const std::function<double(int, int, int)>& value) {
    char head[64];
    std::snprintf(head, sizeof head, "%04d/%02d/%02d %02d:00:00", year, month, day, hour);
    std::string line = head;
    for (int c = 0; c < 28; ++c) {
        const double v = value(day, hour, c);
        char field[32];
        if (v == kMissing)
            std::snprintf(field, sizeof field, ",       ");
        else
            std::snprintf(field, sizeof field, ",%7.1f", v);
        line += field;
    }
    return line + "\r\n";
}

class DayGraphTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        std::filesystem::create_directories(dir_.File("data"));
        site.settings.dataDir = dir_.File("data");
        site.settings.siteCode = "SITE";
        // Channel 6: a sum conversion's rain gauge for the day-conversion graph.
        graphtest::SetScreen(site, 0, 29, 0, 2);
        graphtest::SetScreen(site, 1, 6, -1, -1);
        site.channels[6] = site.channels[2];
        site.channels[6].dayConv = 2;
        site.channels[0].dayConv = 5;
        site.channels[2].dayConv = 1;
        graphtest::Publish(site);
        review::InitDayConversionMethods();
    }
    std::string Data(const std::string& name) const { return dir_.File("data/" + name); }
    // Month files from July 2009: temperature (channel 2) = month + day + hour / 10, the wind speed 5,
    // the direction by the day (north on even days, east on odd ones).
    void WriteMonths(int count, const std::string& prefix = "") {
        for (int i = 0; i < count; ++i) {
            const int month = 7 + i, days = month == 9 || month == 11 ? 30 : 31;
            std::string text;
            for (int d = 1; d <= days; ++d)
                for (int h = 1; h <= 24; ++h)
                    text += Line(2009, month, d, h, [&](int day, int hour, int c) {
                        if (c == 0) return day % 2 ? 90.0 : 0.0;
                        if (c == 1) return 5.0;
                        if (c == 2 || c == 6) return month + day + hour / 10.0;
                        return 1.0;
                    });
            char name[16];
            std::snprintf(name, sizeof name, "09%02d.DAT", month);
            testsupport::WriteFileBytes(Data(prefix + name), text + "END\r\n");
        }
    }
    static std::vector<QString> TextsAt(const RecordingEngine& e, double y) {
        std::vector<QString> out;
        for (const auto& t : e.texts)
            if (t.at.y() == y - 3) out.push_back(t.text.trimmed());
        return out;
    }
    static std::vector<double> SolidVerticals(const RecordingEngine& e) {
        std::vector<double> xs;
        for (const auto& l : e.lines)
            if (!l.dotted && l.line.x1() == l.line.x2() && l.line.y1() == 12 && l.line.y2() == 282 && l.line.x1() != 120 &&
                l.line.x1() != 618)
                xs.push_back(l.line.x1());
        return xs;
    }
};

TEST_F(DayGraphTest, TheSitesMonthFilesAreTheOnlyOnesTaken) {
    const struct {
        std::string path;
        bool taken;
    } cases[] = {
        {Data("0907.DAT"), true},         {Data("0907.dat"), true},     {Data("SITE0907.DAT"), true},
        {Data("site0907.dat"), true},     {Data("OTHER0907.DAT"), false}, {Data("0913.DAT"), false},
        {Data("abcd.DAT"), false},        {Data("0907.CSV"), false},    {dir_.File("0907.DAT"), false},
        {Data("907.DAT"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(review::IsSiteMonthFile(c.path), c.taken) << c.path;
    // A refused file loads nothing and empties the path.
    review::DayGraphPath() = "earlier";
    EXPECT_EQ(review::LoadDayGraphData(Data("OTHER0907.DAT")), 0);
    EXPECT_TRUE(review::DayGraphPath().empty());
    EXPECT_EQ(review::DayGraphLoaded(), 0);
}

TEST_F(DayGraphTest, SixMonthsFromJulyHold184DaysAndAMissingMonthStaysMissing) {
    WriteMonths(6);
    std::filesystem::remove(Data("0909.DAT"));
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    const review::DayGraphMonths& m = review::DayGraphCalendar();
    EXPECT_EQ(m.monthStartDay[1], 31);
    EXPECT_EQ(m.monthStartDay[2], 62);
    EXPECT_EQ(m.monthStartDay[6], 184);
    EXPECT_EQ(m.month[5], 12);
    EXPECT_EQ(review::DayGraphPath(), Data("0907.DAT"));
    // 1 August, hour 3 (index 2): 8 + 1 + 0.3.
    EXPECT_NEAR(review::GetDayGraphValue(31, 2, 2), 9.3, 1e-4);
    EXPECT_EQ(review::GetDayGraphValue(62, 0, 2), kMissing);  // September has no file
    EXPECT_NEAR(review::GetDayGraphValue(183, 23, 2), 12 + 31 + 2.4, 1e-4);
    EXPECT_EQ(review::GetDayGraphValue(184, 0, 2), kMissing);
    EXPECT_EQ(review::GetDayGraphValue(0, 0, 28), kMissing);
    // The year turns: 0911 is followed by 0912 and 1001.
    WriteMonths(1);
    ASSERT_EQ(review::LoadDayGraphData(Data("0911.DAT")), 1);
    EXPECT_EQ(m.year[2], 10);
    EXPECT_EQ(m.month[2], 1);
}

TEST_F(DayGraphTest, ALineOutsideTheMonthsHoursEndsThatMonthOnly) {
    WriteMonths(2);
    std::string text = Line(2009, 7, 1, 1, [](int, int, int) { return 1.0; });
    text += Line(2009, 7, 32, 1, [](int, int, int) { return 2.0; });
    text += Line(2009, 7, 2, 1, [](int, int, int) { return 3.0; });
    testsupport::WriteFileBytes(Data("0907.DAT"), text);
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    EXPECT_EQ(review::GetDayGraphValue(0, 0, 2), 1.0);
    EXPECT_EQ(review::GetDayGraphValue(1, 0, 2), kMissing);
    EXPECT_NEAR(review::GetDayGraphValue(31, 0, 2), 9.1, 1e-4);  // August is read
    const struct {
        const char* line;
        bool stored;
    } lines[] = {{"2009/07/01 00:00:00,1", false}, {"2009/07/01 25:00:00,1", false}, {"2009/07/00 01:00:00,1", false},
                 {"09/07/05 24:00:00,1", true},    {"2009/07/31 24:00:00,1", true},  {"short", false}};
    for (const auto& l : lines) EXPECT_EQ(review::StoreDayGraphLine(l.line, 0), l.stored) << l.line;
}

TEST_F(DayGraphTest, TheValuesOfALineInBothForms) {
    WriteMonths(1);
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    // The older form: a 2-digit year, direction codes in fields 0 and 9, fields 4 and 7 each
    // standing for two columns (a '.' early in it: the first).
    review::ParseDayGraphValues(
        "09/07/03 05:00:00,  4,  2.5,  3,  4,   12,  6,  8.5,  8,   10,   11,   12,   13,   14,   15,   16", 2, 4);
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 0), 90);  // E
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 1), 2.5);
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 4), kMissing);
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 5), 12);
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 7), 8.5);
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 8), kMissing);
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 9), 180);  // field 7: code 8, S
    EXPECT_EQ(review::GetDayGraphValue(2, 4, 10), 10);
    // More fields than channels never reach past the last one; a blank-ended field is missing.
    std::string wide = "2009/07/04 01:00:00";
    for (int i = 0; i < 40; ++i) wide += ",    1.5";
    wide += ",  2 ";
    review::ParseDayGraphValues(wide, 3, 0);
    EXPECT_EQ(review::GetDayGraphValue(3, 0, 27), 1.5);
    review::ParseDayGraphValues("2009/07/05 01:00:00,  1 ,  2", 4, 0);
    EXPECT_EQ(review::GetDayGraphValue(4, 0, 0), kMissing);
    EXPECT_EQ(review::GetDayGraphValue(4, 0, 1), 2);
    // An input that names no column reads as missing.
    site.channels[1].input = 40;
    graphtest::Publish(site);
    review::ParseDayGraphValues("2009/07/06 01:00:00,  1,  2", 5, 0);
    EXPECT_EQ(review::GetDayGraphValue(5, 0, 1), kMissing);
}

TEST_F(DayGraphTest, TheDayValues) {
    WriteMonths(1);
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    // Day index 1 (2 July): hours 1..24 of 9.1..11.4.
    EXPECT_NEAR(review::DayGraphLastHour(1, 2), 11.4, 1e-4);
    EXPECT_NEAR(review::DayGraphMean(1, 2), 10.25, 1e-4);
    EXPECT_NEAR(review::DayGraphSum(1, 2), 246, 1e-3);
    EXPECT_NEAR(review::DayGraphMax(1, 2), 11.4, 1e-4);
    EXPECT_NEAR(review::DayGraphMin(1, 2), 9.1, 1e-4);
    EXPECT_EQ(review::DayGraphPrevailingDegrees(1, 0), 0);   // north on even days
    EXPECT_EQ(review::DayGraphPrevailingDegrees(2, 0), 90);  // east
    // A day without a value: every kind missing, also an unknown kind (7).
    for (int kind = 0; kind <= 7; ++kind) EXPECT_EQ(review::DayGraphValueByKind(kind, 40, 2), kMissing) << kind;
    EXPECT_EQ(review::DayGraphValueByKind(7, 1, 2), kMissing);
    // A calm day (every speed at the calm limit or missing) has no prevailing direction.
    for (int h = 0; h < 24; ++h) review::SetDayGraphValue(3, h, 1, h % 2 ? 0.2 : kMissing);
    EXPECT_EQ(review::DayGraphPrevailingDegrees(3, 0), kMissing);
    // The last channel has no speed beside it: calm.
    EXPECT_EQ(review::DayGraphPrevailingDegrees(1, 27), kMissing);
}

TEST_F(DayGraphTest, CancelConfirmedLeavesNothingLoadedAndNoGoesOn) {
    WriteMonths(6);
    for (bool yes : {true, false}) {
        int asked = 0, steps = 0;
        review::DayGraphProgress p;
        p.step = [&] { ++steps; };
        p.cancelPressed = [&] { return steps == 3; };
        p.confirmCancel = [&] { return ++asked, yes; };
        review::LoadDayGraphData(Data("0907.DAT"), p);
        EXPECT_EQ(review::DayGraphLoaded(), yes ? 0 : 1) << yes;
        // No: asked before each of September's 720 lines and its END.
        EXPECT_EQ(asked, yes ? 1 : 721) << yes;
        EXPECT_EQ(review::DayGraphPath(), Data("0907.DAT"));
    }
}

TEST_F(DayGraphTest, TheSlotSteppingPassesOverPairsDirectionsAndKindSix) {
    // Slots: 0 the wind pair, 1 the direction, 2 temperature, 3 the rain gauge.
    common::SetDisplay(common::kModeDailyMeanGraph);
    review::Trend().graphSlot = review::Trend().lastSlot = 0;
    ASSERT_TRUE(review::SelectNextGraphElement());
    EXPECT_EQ(review::Trend().graphSlot, 2);
    common::SetDisplay(common::kModeDayConversionGraph);
    review::Trend().graphSlot = review::Trend().lastSlot = 0;
    ASSERT_TRUE(review::SelectNextGraphElement());
    EXPECT_EQ(review::Trend().graphSlot, 1);  // the direction has a day value here
    review::DayConversionMethods()[0] = 6;
    review::Trend().graphSlot = review::Trend().lastSlot = 1;
    ASSERT_TRUE(review::SelectNextGraphElement());
    EXPECT_EQ(review::Trend().graphSlot, 2);
    // No slot the graph can show: the search ends, and the graph is the empty plot.
    for (auto& s : site.settings.graphScreens.screen) s = {28, 29, -1};
    graphtest::Publish(site);
    EXPECT_FALSE(review::SelectNextGraphElement());
    review::ResetDayGraphPeriod();
    const RecordingEngine& e = Draw([] { review::DrawDayConversionGraph(0); });
    EXPECT_FALSE(e.lines.empty());
}

TEST_F(DayGraphTest, TheTimeAxisShows183DaysWithTheMonthBoundaryAndAWeekAtLeast) {
    WriteMonths(6);
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    common::SetDisplay(common::kModeDailyMeanGraph);
    review::ResetDayGraphPeriod();
    review::Trend().graphSlot = 2;
    review::SetGraphScaleFromChannel();
    const RecordingEngine& e = Draw([] { review::DrawDailyMeanGraph(review::Trend().graphSlot); });
    // Solid lines at 1 August .. 1 December; 31 December (index 183) lies past the window.
    const std::vector<double> solid = SolidVerticals(e);
    ASSERT_EQ(solid.size(), 5u);
    EXPECT_EQ(solid[0], 121 + 31 * 496 / 183);
    EXPECT_EQ(solid[4], 121 + 153 * 496 / 183);
    const std::vector<QString> months = TextsAt(e, 301);
    EXPECT_EQ(months, (std::vector<QString>{"09/07", "09/08", "09/09", "09/10", "09/11", "09/12"}));
    const std::vector<QString> days = TextsAt(e, 288);
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(days.front(), "01");
    // The month label sits over the first labelled day of each month.
    for (const auto& t : e.texts) {
        if (t.at.y() == 298 && t.text == "09/08") {
            EXPECT_GE(t.at.x(), solid[0]);
        }
    }

    // A band under a week gives a week; one at the end starts at index 176.
    review::Trend().band = {600, 13, 610, 281};
    Draw([] { review::DrawDailyMeanGraph(review::Trend().graphSlot); });
    EXPECT_EQ(review::Period().periodDays, 7);
    EXPECT_EQ(review::Period().periodStartDay, 176);
    review::ResetDayGraphPeriod();
    review::Trend().band = {200, 13, 230, 281};
    Draw([] { review::DrawDailyMeanGraph(review::Trend().graphSlot); });
    // a: (a + 1) x 496 / 183 + 120 >= 200 -> 29; b x 496 / 183 + 120 >= 230 -> 41: 12 days.
    EXPECT_EQ(review::Period().periodStartDay, 29);
    EXPECT_EQ(review::Period().periodDays, 12);
    // The band is the whole plot again and the channel's scale is as configured.
    EXPECT_EQ(review::Trend().band.x1, 122);
    EXPECT_EQ(settings::CurrentSite()->record.channels[2].scaleMax, 35);
}

TEST_F(DayGraphTest, AMissingDaysGapStartsTheNextLinesAboveIt) {
    WriteMonths(1);
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    for (int h = 0; h < 24; ++h) review::SetDayGraphValue(4, h, 2, kMissing);  // 5 July
    common::SetDisplay(common::kModeDailyMeanGraph);
    review::Period().periodStartDay = 0;
    review::Period().periodDays = 8;
    review::Trend().graphSlot = 2;
    review::SetGraphScaleFromChannel();
    const RecordingEngine& e = Draw([] { review::DrawDailyMeanGraph(2); });
    const auto x = [](int k) { return 121 + k * 496 / 8; };
    const std::vector<graphtest::Line> mean = [&] {
        std::vector<graphtest::Line> out;
        for (const auto& l : e.lines)
            if (l.colour == graphtest::kCurveRed && !l.dotted) out.push_back(l);
        return out;
    }();
    // Days k = 1..8: lines 1-2, 2-3, 3-4, then from above day 5 at day 4's height to day 6, 6-7, 7-8.
    ASSERT_EQ(mean.size(), 6u);
    EXPECT_EQ(mean[2].line.x2(), x(4));
    EXPECT_EQ(mean[3].line.x1(), x(5));
    EXPECT_EQ(mean[3].line.y1(), mean[2].line.y2());
    EXPECT_EQ(mean[3].line.x2(), x(6));
    // Minimum and maximum in their own colours.
    int blue = 0;
    for (const auto& l : e.lines) blue += l.colour == graphtest::kCurveBlue && !l.dotted;
    EXPECT_EQ(blue, 6);
}

TEST_F(DayGraphTest, TheDayConversionGraphDrawsBarsOfASumAndTheCursorReadsTheStore) {
    WriteMonths(2);
    ASSERT_EQ(review::LoadDayGraphData(Data("0907.DAT")), 1);
    common::SetDisplay(common::kModeDayConversionGraph);
    review::ResetDayGraphPeriod();
    review::Trend().graphSlot = review::Trend().lastSlot = 3;
    ASSERT_TRUE(review::SelectNextGraphElement());
    review::SetGraphScaleFromChannel();
    EXPECT_EQ(review::Trend().yMax, 350);  // a sum: ten times the graph maximum
    const RecordingEngine& e = Draw([] { review::DrawDayConversionGraph(3); });
    EXPECT_EQ(TextsAt(e, 301).size(), 6u);  // the axis names every month, with data or not
    // The cursor over 1 August, 3 o'clock: the date, the hour and the store's value.
    review::Cursor().cursorDay = 31;
    review::Cursor().cursorHour = 3;
    const RecordingEngine& c = Draw([] { review::DrawDayGraphCursorValue(); });
    EXPECT_EQ(TextsAt(c, 301), std::vector<QString>{"09/08/01 03:00"});
    EXPECT_EQ(TextsAt(c, 159), std::vector<QString>{"9.3"});
}

TEST_F(DayGraphTest, TheDialogLoadsOnBrowseReloadsItsOwnPathAndOkNeedsALoad) {
    WriteMonths(6);
    review::InstallWindowForms();  // the data-file chooser behind 参照
    // OK without a load.
    ui_.modalHandler = [](QDialog&) { return int(QDialog::Accepted); };
    EXPECT_EQ(review::RunDayGraphDialog(), -1);
    EXPECT_EQ(ui_.TakeMessages(), Names{"データファイルがローディングされていません。"});
    // 参照 opens the chooser in the data folder on the site's month files and loads the chosen
    // month; OK takes it.
    QString folder;
    QStringList filters;
    std::string proposed;
    QString listedAfterEnter;
    bool stillOpen = false;
    ui_.modalHandler = [&](QDialog& d) {
        if (auto* chooser = dynamic_cast<QFileDialog*>(&d)) {
            folder = chooser->directory().absolutePath();
            filters = chooser->nameFilters();
            const QStringList named = chooser->selectedFiles();
            proposed = named.isEmpty() ? "" : QFileInfo(named.first()).fileName().toStdString();
            // Enter on the proposed pattern lists its files and leaves the chooser open.
            QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
            listedAfterEnter = chooser->selectedNameFilter();
            stillOpen = chooser->result() != QDialog::Accepted;
            chooser->selectFile(QString::fromStdString(Data("0907.DAT")));
            return int(QDialog::Accepted);
        }
        platform::FindControlAs<QPushButton>(&d, 3)->click();
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(review::RunDayGraphDialog(), 0);
    EXPECT_EQ(folder.toStdString(), dir_.File("data"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("データファイル (*.DAT *.dat)")});
    EXPECT_EQ(proposed, "SITE*.dat");  // the site's code
    EXPECT_EQ(listedAfterEnter, QStringLiteral("SITE*.dat (SITE*.dat SITE*.DAT)"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(review::DayGraphLoaded(), 1);
    // 再読み込み after typing another path loads the path the dialog opened with.
    WriteMonths(1, "SITE");
    std::filesystem::remove(Data("0907.DAT"));
    ui_.modalHandler = [](QDialog& d) {
        auto* edit = platform::FindControlAs<QLineEdit>(&d, 1096);
        EXPECT_EQ(edit->text().toStdString(), review::DayGraphPath());
        edit->setText(edit->text().replace("0907.DAT", "SITE0907.DAT"));
        platform::FindControlAs<QPushButton>(&d, 4)->click();
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(review::RunDayGraphDialog(), -1);
    EXPECT_EQ(review::DayGraphPath(), Data("0907.DAT"));
    EXPECT_EQ(review::GetDayGraphValue(0, 0, 2), kMissing);  // July's file is gone
    EXPECT_NEAR(review::GetDayGraphValue(31, 0, 2), 9.1, 1e-4);
}

}  // namespace
