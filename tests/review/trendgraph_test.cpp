// The zoom graph: the zoom rule and its rounding, the hour window of a band, the slot stepping
// and search, the graph modes file, and what the graph draws (labels, bars, a direction that
// wraps, a calm direction); the graph cursor on a canvas drawn by exclusive or.

#include <QImage>
#include <QPainter>

#include "common/displaystate.h"
#include "common/errorlog.h"
#include "platform/sound.h"
#include "review/graphcursor.h"
#include "review/plotdecimate.h"
#include "review/trendgraph.h"
#include "settings/syssettings.h"
#include "tests/review/graphtest.h"

namespace {

using graphtest::RecordingEngine;

class Beeps final : public platform::SoundSeam {
public:
    void Beep(int, int) override { ++count; }
    int count = 0;
};

class ZoomTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        platform::InstallSound(&beeps);
        common::SetProgramDir(dir_.path());
        common::SetDisplay(common::kModeZoomGraph);
    }
    void TearDown() override {
        platform::InstallSound(nullptr);
        GraphFixture::TearDown();
    }
    void Scale(int max, int min) {
        review::Trend().yMax = static_cast<std::int16_t>(max);
        review::Trend().yMin = static_cast<std::int16_t>(min);
    }
    // A day of records from 00:00:00, one every step seconds.
    void Day(int step, const std::function<void(int, store::ChannelValues&)>& fill) {
        graphtest::InstallRecords({2009, 1, 5, 0, 0, 0}, 86400 / step, step, fill);
    }
    // The texts drawn at a y of the layer's call; the terminal font draws 3 units higher.
    static std::vector<QString> TextsAt(const RecordingEngine& e, double y, bool terminal = true) {
        std::vector<QString> out;
        for (const auto& t : e.texts)
            if (t.at.y() == y - (terminal ? 3 : 0)) out.push_back(t.text.trimmed());
        return out;
    }
    Beeps beeps;
};

TEST_F(ZoomTest, TheZoomRuleRoundsToItsStep) {
    const struct {
        const char* name;
        int max, min, y1, y2;  // the scale before, the band's top and bottom
        int newMax, newMin, step;
    } cases[] = {
        // The lower half of 0..100: high 134 x 100 / 270 = 49.63 -> 50, step 5.
        {"lower half", 100, 0, 147, 281, 50, 0, 5},
        // A click (the whole plot) keeps 0..100: 99 rounds to 100.
        {"click 0..100", 100, 0, 13, 281, 100, 0, 5},
        // 0..21 gives 20 with step 5, and 0..20 stays.
        {"click 0..21", 21, 0, 13, 281, 20, 0, 5},
        {"click 0..20", 20, 0, 13, 281, 20, 0, 1},
        // A band whose ends give the same value: the maximum one higher.
        {"equal ends", 10, 0, 221, 221, 3, 2, 1},
        {"negative", 35, -15, 13, 281, 35, -15, 5},
        {"large", 30000, 0, 13, 281, 30000, 0, 10000},
    };
    for (const auto& c : cases) {
        Scale(c.max, c.min);
        const review::ZoomedScale z = review::ZoomGraphScale(2, 281 - c.y1, 281 - c.y2);
        EXPECT_EQ(review::Trend().yMax, c.newMax) << c.name;
        EXPECT_EQ(review::Trend().yMin, c.newMin) << c.name;
        EXPECT_EQ(z.step, c.step) << c.name;
        // The channel's configured scale is untouched.
        EXPECT_EQ(z.savedMax, 35) << c.name;
        EXPECT_EQ(settings::CurrentSite()->record.channels[2].scaleMax, 35) << c.name;
    }
    std::int16_t v = -12;
    EXPECT_EQ(review::RoundToStep(v, 50), 5);
    EXPECT_EQ(v, -10);
    v = 12;
    EXPECT_EQ(review::RoundToStep(v, 20), 1);
    EXPECT_EQ(v, 12);
}

TEST_F(ZoomTest, ABandNarrowsTheHoursToWholeHoursAndOneAtLeast) {
    const struct {
        int start, hours, x1, x2;
        int newStart, newHours;
    } cases[] = {{0, 24, 122, 616, 0, 24}, {0, 24, 200, 300, 3, 6}, {0, 24, 130, 135, 0, 1},
                 {6, 4, 300, 616, 7, 3},   {10, 1, 130, 600, 10, 1}};
    for (const auto& c : cases) {
        review::Period().periodStartHour = static_cast<std::int16_t>(c.start);
        review::Period().periodHours = static_cast<std::int16_t>(c.hours);
        review::GraphXToTime(c.x1, c.x2);
        EXPECT_EQ(review::Period().periodStartHour, c.newStart) << c.x1 << ".." << c.x2;
        EXPECT_EQ(review::Period().periodHours, c.newHours) << c.x1 << ".." << c.x2;
    }
}

TEST_F(ZoomTest, SlotsStepWithABeepAtEitherEndAndTheSearchSkipsEmptySlots) {
    review::Trend().graphSlot = 0;
    review::MoveGraphChannelSlot(review::kPagePrevious);
    EXPECT_EQ(review::Trend().graphSlot, 0);
    EXPECT_EQ(beeps.count, 1);
    review::Trend().graphSlot = 29;
    review::MoveGraphChannelSlot(review::kPageNext);
    EXPECT_EQ(review::Trend().graphSlot, 29);
    EXPECT_EQ(beeps.count, 2);

    // Slot 4 (screen 1, place 1) holds 路温, slot 7 the air and road pair.
    graphtest::SetScreen(site, 1, -1, 3, -1);
    graphtest::SetScreen(site, 2, -1, 28, -1);
    graphtest::Publish(site);
    review::Trend().graphSlot = 2;
    review::Trend().lastSlot = 1;
    ASSERT_TRUE(review::SelectNextGraphElement());
    EXPECT_EQ(review::Trend().graphSlot, 4);
    EXPECT_EQ(review::Trend().lastSlot, 4);
    // Going back from 6: away from 7.
    review::Trend().graphSlot = 6;
    review::Trend().lastSlot = 7;
    ASSERT_TRUE(review::SelectNextGraphElement());
    EXPECT_EQ(review::Trend().graphSlot, 4);
    // The pair means its first channel.
    EXPECT_EQ(review::SlotChannel(7), 2);
    review::Trend().graphSlot = 7;
    review::SetGraphScaleFromChannel();
    EXPECT_EQ(review::Trend().yMax, 35);
    EXPECT_EQ(review::Trend().yMin, -15);

    // A table without an element: no slot, and the graph is the empty plot.
    for (int s = 0; s < 10; ++s) graphtest::SetScreen(site, s, -1, -1, -1);
    graphtest::Publish(site);
    review::Trend().graphSlot = 5;
    EXPECT_FALSE(review::SelectNextGraphElement());
    EXPECT_EQ(review::Trend().graphSlot, 5);
    Day(60, [](int, store::ChannelValues& v) { v[2] = 1; });
    const RecordingEngine& e = Draw([] { review::DrawChannelGraph(5); });
    EXPECT_TRUE(TextsAt(e, 107, false).empty());  // no channel label
    EXPECT_EQ(TextsAt(e, 288).size(), 24u);
}

TEST_F(ZoomTest, GraphModesComeFromTheConditionFileOrAllLines) {
    site.settings.siteCode = "SITE01";
    site.channels[4].dayConv = 6;
    graphtest::Publish(site);
    auto modes = [](const std::string& text) {
        testsupport::WriteFileBytes(common::ProgramPath("kesgrpmd.SST"), text);
        review::LoadGraphModes();
        return review::Trend().graphModes;
    };
    std::string defaults;
    for (int c = 0; c < 28; ++c) defaults += c == 3 ? "1 " : "0 ";
    EXPECT_EQ(modes(defaults)[3], 1);
    // The site's sections replace the defaults, the last one winning; another site's short
    // section does not hide it.
    std::string ones, twos;
    for (int c = 0; c < 28; ++c) ones += c == 5 ? "1 " : "0 ";
    const auto m = modes(defaults + "\r\nOTHER 1 1\r\nSITE01 " + defaults + "\r\nSITE01 " + ones + "\r\n");
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[5], 1);
    // A value that cannot be read: every mode 0.
    EXPECT_EQ(modes(defaults.substr(0, 20))[3], 0);
    EXPECT_EQ(review::DayConversionMethods()[4], 6);
}

TEST_F(ZoomTest, AnHourWindowShowsItsMinutesAndTheDateOfTheFirstRecord) {
    graphtest::SetScreen(site, 0, 2, -1, -1);
    graphtest::Publish(site);
    Day(1, [](int i, store::ChannelValues& v) { v[2] = i % 3600 / 360.0; });
    review::Trend().graphSlot = 0;
    review::ResetGraphPeriod();
    review::SetGraphScaleFromChannel();
    review::Period().periodStartHour = 10;
    review::Period().periodHours = 1;
    const RecordingEngine& e = Draw([] { review::DrawChannelGraph(0); });
    const std::vector<QString> labels = TextsAt(e, 288);
    EXPECT_EQ(labels, (std::vector<QString>{"10", "10", "20", "30", "40", "50"}));
    EXPECT_EQ(TextsAt(e, 301), std::vector<QString>{"2009/01/05"});
    EXPECT_EQ(TextsAt(e, 107, false), std::vector<QString>{"ch03"});
    // Value labels every 5 from -15 to 35.
    std::vector<QString> values;
    for (const auto& t : e.texts)
        if (t.at.x() == 71) values.push_back(t.text.trimmed());
    EXPECT_EQ(values.front(), "-15");
    EXPECT_EQ(values.back(), "35");
    EXPECT_EQ(values.size(), 11u);
    // The curve of that hour only, in colour 2, within the plot.
    int curve = 0;
    for (const auto& l : e.lines)
        if (l.colour == graphtest::kCurveRed) {
            ++curve;
            EXPECT_GE(l.line.x1(), 121);
            EXPECT_LE(l.line.x2(), 617);
        }
    EXPECT_GT(curve, 0);
    // A window over four hours draws only its hour lines.
    review::Period().periodStartHour = 0;
    review::Period().periodHours = 24;
    const RecordingEngine& day = Draw([] { review::DrawChannelGraph(0); });
    int solidVertical = 0;
    for (const auto& l : day.lines)
        if (!l.dotted && l.colour != graphtest::kCurveRed && l.line.x1() == l.line.x2() && l.line.x1() > 120 &&
            l.line.x1() < 618)
            ++solidVertical;
    EXPECT_EQ(solidVertical, 0);
    EXPECT_EQ(TextsAt(day, 288).size(), 24u);
}

TEST_F(ZoomTest, DirectionsWrapThroughTheEdgesAndCalmOnesAreNotDrawn) {
    graphtest::SetScreen(site, 0, 0, -1, -1);
    graphtest::Publish(site);
    settings::SystemSettings s = settings::GetSystemSettings();
    s.dirLabelStart = 16;
    s.calmLimit = 0.2;
    settings::SetSystemSettings(s);
    // North (16) at the top, then NNE (1) at the bottom: the step leaves through the bottom.
    graphtest::InstallRecords({2009, 1, 5, 10, 0, 0}, 3, 600, [](int i, store::ChannelValues& v) {
        v[0] = i == 0 ? 0 : 22.5;
        v[1] = i == 2 ? 0.2 : 5;  // the third is calm
    });
    review::Trend().graphSlot = 0;
    review::ResetGraphPeriod();
    review::SetGraphScaleFromChannel();
    review::Period().periodStartHour = 10;
    review::Period().periodHours = 1;
    const RecordingEngine& e = Draw([] { review::DrawChannelGraph(0); });
    std::vector<QLineF> curve;
    for (const auto& l : e.lines)
        if (l.colour == graphtest::kCurveRed) curve.push_back(l.line);
    // x of 10:10 is 121 + 600 x 496 / 3600 = 203: from the top the curve leaves through the top
    // edge at the middle and comes back from the bottom.
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0], QLineF(121, 13, 162, 13));
    EXPECT_EQ(curve[1], QLineF(162, 281, 203, 281));
    EXPECT_FALSE(review::IsCalmDirection(27, store::DataRecord{}));
}

TEST_F(ZoomTest, BarsOfADayAreTheTallestOfEachColumn) {
    graphtest::SetScreen(site, 0, 2, -1, -1);
    site.channels[2].dayConv = 2;
    graphtest::Publish(site);
    Day(1, [](int i, store::ChannelValues& v) { v[2] = (i % 97) / 2.0 - 10; });
    review::Trend().graphSlot = 0;
    review::ResetGraphPeriod();
    review::SetGraphScaleFromChannel();
    auto draw = [&](bool decimate) {
        review::SetPlotDecimation(decimate);
        QImage image(640, 370, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        common::DeviceContext dc;
        dc.painter = &painter;
        dc.surface = &image;
        common::SetCurrentDeviceContext(&dc);
        common::GfxInit();
        review::Trend().band = {};
        review::SetGraphScaleFromChannel();
        review::DrawChannelGraph(0);
        common::GfxEnd();
        common::SetCurrentDeviceContext(nullptr);
        painter.end();
        return image;
    };
    const QImage full = draw(false), decimated = draw(true);
    EXPECT_EQ(full, decimated);
}

// --- the cursor ----------------------------------------------------------------------------------

class CursorTest : public ZoomTest {
protected:
    void SetUp() override {
        ZoomTest::SetUp();
        graphtest::SetScreen(site, 0, 2, -1, -1);
        site.channels[2].format = 3;  // two decimals
        graphtest::Publish(site);
        canvas = QImage(640, 370, QImage::Format_RGB32);
        canvas.fill(Qt::white);
    }
    // One pass on the canvas, as the view's paints run.
    void Pass(const std::function<void()>& draw) {
        QPainter painter(&canvas);
        common::DeviceContext dc;
        dc.painter = &painter;
        dc.surface = &canvas;
        common::SetCurrentDeviceContext(&dc);
        common::GfxInit();
        draw();
        common::GfxEnd();
        common::SetCurrentDeviceContext(nullptr);
    }
    void Graph() {
        review::Trend().graphSlot = 0;
        review::ResetGraphPeriod();
        review::SetGraphScaleFromChannel();
        Pass([] { review::DrawChannelGraph(0); });
    }
    // The texts the readout drew, read back from what a recording pass records.
    std::vector<QString> Readout(const std::function<void()>& step) {
        const RecordingEngine& e = Draw(step);
        std::vector<QString> out;
        for (const auto& t : e.texts) out.push_back(t.text);
        return out;
    }
    QImage Plot() const { return canvas.copy(120, 12, 500, 272); }
    QImage canvas;
};

TEST_F(CursorTest, TheLineFollowsTheMouseAndLeavesThePlotAsItWas) {
    Day(60, [](int i, store::ChannelValues& v) { v[2] = i % 40 - 10; });
    Graph();
    const QImage before = Plot();
    EXPECT_EQ(review::Cursor().cursorShown, 0);
    // A right click without a cursor does nothing.
    Pass([] { review::PlaceGraphCursor(1, 0); });
    EXPECT_EQ(canvas.copy(120, 12, 500, 272), before);
    EXPECT_EQ(review::Cursor().cursorShown, 0);

    Pass([] { review::PlaceGraphCursor(300, 100); });
    EXPECT_EQ(review::Cursor().cursorShown, 1);
    const QImage at300 = canvas.copy();
    EXPECT_NE(Plot(), before);
    EXPECT_NE(canvas.pixel(300, 100), before.pixel(300 - 120, 100 - 12));
    // The same x draws nothing.
    Pass([] { review::PlaceGraphCursor(300, 200); });
    EXPECT_EQ(canvas, at300);
    Pass([] { review::PlaceGraphCursor(400, 200); });
    EXPECT_EQ(canvas.pixel(300, 100), before.pixel(300 - 120, 100 - 12));
    // Leaving the plot restores it pixel for pixel.
    Pass([] { review::PlaceGraphCursor(619, 200); });
    EXPECT_EQ(review::Cursor().cursorShown, 0);
    EXPECT_EQ(Plot(), before);
    // A full redraw takes the line away: it is not shown any more.
    Pass([] { review::PlaceGraphCursor(300, 100); });
    Graph();
    EXPECT_EQ(review::Cursor().cursorShown, 0);
    EXPECT_EQ(Plot(), before);
}

TEST_F(CursorTest, TimeAndValueAtTheLine) {
    // A record every minute but none at 12:34.
    Day(60, [](int i, store::ChannelValues& v) {
        v[2] = i / 60 + (i % 60) / 100.0;
        if (i == 12 * 60 + 34) v[2] = -32767;
    });
    Graph();
    const struct {
        int x;
        const char* time;
        const char* value;
    } cases[] = {{121, "2009/01/05 00:00", "  0.00"}, {617, "2009/01/05 24:00", "      "}, {377, "2009/01/05 12:23", " 12.23"}};
    for (const auto& c : cases) {
        review::Cursor() = review::GraphCursor{};
        const std::vector<QString> texts = Readout([&] { review::PlaceGraphCursor(c.x, 100); });
        ASSERT_EQ(texts.size(), 2u) << c.x;
        EXPECT_EQ(texts[0], QString::fromUtf8(c.time)) << c.x;
        EXPECT_EQ(texts[1], QString::fromUtf8(c.value)) << c.x;
    }
    // The minute without a record shows blanks; the record before it is the cursor's.
    review::Cursor() = review::GraphCursor{};
    review::Cursor().cursorX = 0;
    const int x = 121 + (12 * 3600 + 34 * 60) * 496 / 86400 + 1;  // 12:34
    std::vector<QString> texts = Readout([&] { review::PlaceGraphCursor(x, 100); });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "2009/01/05 12:34");
    EXPECT_EQ(texts[1], "      ");
    EXPECT_EQ(review::Cursor().cursorRecord, 12 * 60 + 34);  // the record of 12:34 has no value
    // A right click steps to the next record and reads out its own time and value.
    texts = Readout([] { review::PlaceGraphCursor(1, 0); });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "2009/01/05 12:35");
    EXPECT_EQ(texts[1], " 12.35");
    EXPECT_EQ(review::Cursor().cursorX, 121 + (12 * 3600 + 35 * 60) * 496 / 86400);
    // At the last record the cursor stays.
    review::Cursor().cursorRecord = store::RecordCount() - 1;
    const std::int16_t at = review::Cursor().cursorX;
    EXPECT_TRUE(Readout([] { review::PlaceGraphCursor(1, 0); }).empty());
    EXPECT_EQ(review::Cursor().cursorX, at);
}

TEST_F(CursorTest, StepsWithinAMinuteReachEveryRecord) {
    // Two records a second... every record of a minute is reached, not only its first two.
    Day(10, [](int i, store::ChannelValues& v) { v[2] = i; });
    Graph();
    review::Cursor() = review::GraphCursor{};
    Draw([] { review::PlaceGraphCursor(121, 100); });
    EXPECT_EQ(review::Cursor().cursorRecord, 0);
    for (int k = 1; k <= 8; ++k) {
        const std::vector<QString> texts = Readout([] { review::PlaceGraphCursor(1, 0); });
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(review::Cursor().cursorRecord, k);
        EXPECT_EQ(review::Cursor().cursorSecond, (k * 10) % 60);
        EXPECT_EQ(texts[1].trimmed(), QString::number(k) + ".00");
    }
}

}  // namespace
