// The time and KP graphs as numbers: the windows prepared from the data, the axes' steps,
// ticks and labels, the continuation of an element over slots, the wind arrows and visibility
// bars, the landmarks, the pairs and the slots that stay blank, and the screen paging.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/sound.h"
#include "review/graphs.h"
#include "store/kpmarkers.h"
#include "tests/review/graphtest.h"

namespace {

using namespace graphtest;

// Checks the graphs by their numbers instead of their pixels. A drawing test puts elements in the
// screen's slots, publishes the site, installs made-up records, calls a prepare function, which
// sets the window in review::Graph(), and then draws into a RecordingEngine that keeps lines and
// texts in logical units. Preparing has to come before drawing, since positions follow from the
// prepared window. SlotTexts and SlotCurve pick out what belongs to one slot; the first slot's
// plot starts at x 200, y 100 and is 3800 wide and 600 high. Beeps go to a recorder that stands in
// for the sound device.
class BeepRecorder final : public platform::SoundSeam {
public:
    void Beep(int f, int ms) override { beeps.emplace_back(f, ms); }
    std::vector<std::pair<int, int>> beeps;
};

class GraphsTest : public GraphFixture {
protected:
    void TearDown() override {
        // The installed recorder is a local of the test body, so the pointer to it must not stay
        // behind. TearDown also runs when an ASSERT has ended the test early.
        platform::InstallSound(nullptr);
        GraphFixture::TearDown();
    }
    // Records every second from start to end (same day), channel values from fill.
    void Seconds(common::DateTimeRecord start, int count, const std::function<void(int, store::ChannelValues&)>& fill) {
        InstallRecords(start, count, 1, fill);
    }
    static std::vector<QString> TimeLabels(const RecordingEngine& e, int g) {
        std::vector<QString> out;
        // Time labels are told from the slot's other texts by their colon and keep the order of
        // drawing, so front and back are the ends of the axis.
        for (const Text& t : SlotTexts(e, g))
            if (t.text.contains(':')) out.push_back(t.text);
        return out;
    }
    // Vertical non-dotted lines from the axis (y0 + 600) down to y0 + length.
    static int Ticks(const RecordingEngine& e, int g, int length) {
        // The length is measured from the plot's top, so it includes the plot's 600 units: 640
        // stands for a tick of 40 units below the axis. The ends are compared exactly, which keeps
        // the kinds of tick apart.
        const double y0 = review::PlotTop(g);
        return static_cast<int>(std::count_if(e.lines.begin(), e.lines.end(), [&](const Line& l) {
            return !l.dotted && l.line.x1() == l.line.x2() && l.line.y1() == y0 + 600 && l.line.y2() == y0 + length;
        }));
    }
    static bool HasText(const RecordingEngine& e, const QString& text) {
        return std::any_of(e.texts.begin(), e.texts.end(), [&](const Text& t) { return t.text == text; });
    }
};

TEST_F(GraphsTest, TimeWindowsFromTheFirstAndLastRecord) {
    struct Case {
        common::DateTimeRecord first;
        int count, step;
        int start, span;
    };
    // The start is rounded down to ten minutes, and the end is the next ten-minute mark after the
    // last record, even when that record lies on a mark itself. 10:07:30 to 10:52:10 gives 10:00
    // to 11:00; a last record at 00:20 gives 00:30, so from 23:50 the span is 2400 s; a single
    // record at 12:00 still gets 600 s.
    const Case cases[] = {
        {{2009, 1, 5, 10, 7, 30}, 2681, 1, 36000, 3600},  // 10:07:30 .. 10:52:10
        {{2009, 1, 5, 0, 0, 0}, 1440, 60, 0, 86400},      // a whole day
        {{2009, 1, 5, 12, 0, 0}, 1, 1, 43200, 600},       // one record
        {{2009, 1, 5, 23, 50, 0}, 31, 60, 85800, 2400},   // through midnight to 00:20 of the next day
        {{2009, 1, 31, 23, 55, 0}, 11, 60, 85800, 1200},  // through the month's end
    };
    for (const Case& c : cases) {
        InstallRecords(c.first, c.count, c.step, [](int, store::ChannelValues& v) { v[2] = 1; });
        // A page other than the first, so that the check below shows that preparing goes back to
        // page 0.
        review::List().page = 4;
        review::PrepareTimeGraph();
        EXPECT_EQ(review::Graph().timeStart, c.start) << c.first.hour << ":" << c.first.minute;
        EXPECT_EQ(review::Graph().timeSpan, c.span) << c.first.hour << ":" << c.first.minute;
        EXPECT_EQ(review::List().page, 0);
    }
}

TEST_F(GraphsTest, AnHourWindowHasLabelsEveryTwoMinutesMiddleTicksEveryMinuteAndFineTicksEveryTenSeconds) {
    SetScreen(site, 0, 2, -1, -1);
    Publish(site);
    // The values run from -15 to 34, inside the channel's scale of -15 to 35.
    Seconds({2009, 1, 5, 10, 7, 30}, 2681, [](int i, store::ChannelValues& v) { v[2] = i % 50 - 15; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    std::vector<QString> expected;
    for (int m = 0; m <= 60; m += 2) expected.push_back(QString::asprintf("%02d:%02d", 10 + m / 60, m % 60));
    EXPECT_EQ(TimeLabels(e, 0), expected);
    // Labels are evenly spaced: 2 minutes are 126.67 units, the label left of its tick by 5 x 10.
    const auto texts = SlotTexts(e, 0);
    auto first = std::find_if(texts.begin(), texts.end(), [](const Text& t) { return t.text == "10:00"; });
    auto second = std::find_if(texts.begin(), texts.end(), [](const Text& t) { return t.text == "10:02"; });
    ASSERT_NE(first, texts.end());
    ASSERT_NE(second, texts.end());
    EXPECT_DOUBLE_EQ(first->at.x(), 150);
    EXPECT_DOUBLE_EQ(second->at.x(), 200 + 126 - 50);
    EXPECT_EQ(Ticks(e, 0, 640), 31);
    EXPECT_EQ(Ticks(e, 0, 626), 61 - 31);
    // The hour has 361 ten-second marks with both ends counted, and 61 of them are whole minutes
    // that already have a longer tick, which leaves 300. The middle ticks above are counted the
    // same way: 61 minutes less the 31 with a label.
    EXPECT_EQ(Ticks(e, 0, 613), 360 - 60);
    EXPECT_EQ(Ticks(e, 0, 610), 0);
}

TEST_F(GraphsTest, ARecordingThroughMidnightIsDrawnWholeWithLabelsThatWrap) {
    SetScreen(site, 0, 2, -1, -1);
    Publish(site);
    InstallRecords({2009, 1, 5, 23, 50, 0}, 31, 60, [](int i, store::ChannelValues& v) { v[2] = i; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    // The window runs on past the day's end instead of starting again: 85800 + 2400 = 88200 s, and
    // only the label takes off the 86400, which leaves 1800 s or 00:30.
    const auto labels = TimeLabels(e, 0);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "00:00"), labels.end());
    EXPECT_EQ(labels.back(), "00:30");
    double right = 0;
    for (const Line& l : SlotCurve(e, 0, kCurveRed)) right = std::max({right, l.line.x1(), l.line.x2()});
    // The last record, 00:20 of the next day, 1800 s into the 2400 s window.
    EXPECT_EQ(right, 200 + 1800 * 3800 / 2400);
}

TEST_F(GraphsTest, KpWindowsFromTheFirstAndLastRow) {
    struct Case {
        double first, last;
        int start, span;
    };
    // The window covers whole kilometres from the lowest value to the one after the highest,
    // whichever way the road was driven: 20.5 down to 14.2 gives 14 to 21, a span of 7. A value
    // that never changes still has a span of 1.
    const Case cases[] = {{12.3, 12.9, 12, 1}, {20.5, 14.2, 14, 7}, {3.0, 40.99, 3, 38}, {7.0, 7.0, 7, 1}};
    for (const Case& c : cases) {
        Seconds({2009, 1, 5, 10, 0, 0}, 100, [&](int i, store::ChannelValues& v) {
            // Dividing by 99 makes the hundredth record land on the last value; with 100 the run
            // would stop short of it.
            v[5] = c.first + (c.last - c.first) * i / 99;
        });
        review::Graph().kpFileSource = 0;
        review::PrepareKpGraph();
        EXPECT_EQ(review::Graph().kpStart, c.start) << c.first;
        EXPECT_EQ(review::Graph().kpSpan, c.span) << c.first;
        EXPECT_EQ(review::Graph().rowCount, 100);
    }
}

TEST_F(GraphsTest, WindArrowTable) {
    review::FillWindArrowTable();
    const review::WindArrowTable& a = review::WindArrows();
    // The entries go clockwise from north in steps of 22.5 degrees, with y growing downwards. The
    // shaft is 60 units long and its parts are cut towards zero: 60 x sin 22.5 = 22.96 becomes 22,
    // and 60 x cos 22.5 = 55.4 becomes 55.
    const std::array<int, 16> shaftX = {0, 22, 42, 55, 60, 55, 42, 22, 0, -22, -42, -55, -60, -55, -42, -22};
    const std::array<int, 16> shaftY = {-60, -55, -42, -22, 0, 22, 42, 55, 60, 55, 42, 22, 0, -22, -42, -55};
    EXPECT_EQ(a.shaftX, shaftX);
    EXPECT_EQ(a.shaftY, shaftY);
    // North: the barbs flank the shaft at the anchor.
    EXPECT_EQ(a.barbLeftX[0], -4);
    EXPECT_EQ(a.barbLeftY[0], -12);
    EXPECT_EQ(a.barbRightX[0], 4);
    EXPECT_EQ(a.barbRightY[0], -12);
    // A barb is 13 units long and lies 22.5 degrees to one side of the shaft, so its angle is
    // again a multiple of 22.5. Cut to whole numbers, its parts can only be 0, 4 (4.97), 9 (9.19),
    // 12 (12.01) or 13.
    const std::set<int> sizes = {0, 4, 9, 12, 13};
    for (const auto* table : {&a.barbLeftX, &a.barbLeftY, &a.barbRightX, &a.barbRightY})
        for (int v : *table) EXPECT_TRUE(sizes.count(std::abs(v))) << v;
}

TEST_F(GraphsTest, TheKpAxisEndsAt234Kilometres) {
    SetScreen(site, 0, 2, -1, -1);
    Publish(site);
    // Both runs start at 0, so the windows are 234 and 235 kilometres. The first still has its
    // axis texts; one kilometre more and they are left out altogether, not cut off at the limit.
    for (const auto& [last, drawn] : {std::pair{233.5, true}, std::pair{234.5, false}}) {
        Seconds({2009, 1, 5, 10, 0, 0}, 200, [&](int i, store::ChannelValues& v) {
            v[5] = last * i / 199;
            v[2] = 5;
        });
        review::PrepareKpGraph();
        const RecordingEngine& e = Draw(review::DrawKpGraphs);
        EXPECT_EQ(HasText(e, "【Km】"), drawn) << last;
        EXPECT_EQ(HasText(e, "230"), drawn) << last;
        // The graph is drawn without it: its frame and curve are there.
        EXPECT_FALSE(SlotCurve(e, 0, kCurveRed).empty()) << last;
    }
}

TEST_F(GraphsTest, ValueLabelsCountFromTheGraphMinimum) {
    SetScreen(site, 0, 2, -1, -1);
    Publish(site);
    Seconds({2009, 1, 5, 10, 0, 0}, 60, [](int, store::ChannelValues& v) { v[2] = 0; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    std::vector<QString> labels;
    // Value labels stand left of the axis at x 200, but so do the unit in its brackets and the
    // first time label, which starts at x 150; both are filtered out.
    for (const Text& t : SlotTexts(e, 0))
        if (t.at.x() < 200 && !t.text.startsWith("【") && !t.text.contains(':')) labels.push_back(t.text);
    // The labels go up by 10 from the minimum itself, -15, and not from a multiple of ten, so 0
    // and 10 do not appear.
    EXPECT_EQ(labels, (std::vector<QString>{"-15", "-5", "5", "15", "25", "35"}));
    EXPECT_EQ(review::Graph().graphMin, -15);
    EXPECT_EQ(review::Graph().graphRange, 50);
    EXPECT_TRUE(HasText(e, "【℃】"));
}

TEST_F(GraphsTest, TheSameElementInTheNextSlotShowsTheNextWindow) {
    SetScreen(site, 0, 2, 2, 3);
    Publish(site);
    Seconds({2009, 1, 5, 10, 7, 30}, 2681, [](int i, store::ChannelValues& v) { v[2] = v[3] = i % 40; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    EXPECT_EQ(TimeLabels(e, 0).front(), "10:00");
    // Each repeat of the same element moves on by a whole window, here the hour from 10:00.
    EXPECT_EQ(TimeLabels(e, 1).front(), "11:00");
    EXPECT_EQ(TimeLabels(e, 1).back(), "12:00");
    EXPECT_EQ(TimeLabels(e, 2).front(), "10:00");  // another element starts at the window again
    EXPECT_FALSE(SlotCurve(e, 0, kCurveRed).empty());
    // The last record is at 10:52:10, so the second hour has its axis but no curve.
    EXPECT_TRUE(SlotCurve(e, 1, kCurveRed).empty());
    EXPECT_FALSE(SlotCurve(e, 2, kCurveRed).empty());
    EXPECT_EQ(review::Graph().slotChannel, (std::array<std::int32_t, 3>{2, 2, 3}));
}

TEST_F(GraphsTest, WindArrowsKeepTwentyUnitsFromTheEdgeAndFromEachOther) {
    SetScreen(site, 0, 0, -1, -1);
    Publish(site);
    // 600 s over 3800 units: 6.33 units a second. Seconds 10..14 have no direction.
    Seconds({2009, 1, 5, 10, 0, 0}, 600, [](int i, store::ChannelValues& v) { v[0] = i >= 10 && i < 15 ? -32767 : 90; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    std::vector<double> anchors;
    // A wind of 90 degrees is entry 4 of the arrow table, a level shaft of 60 units to the right.
    // The test on both ends keeps barbs out of the anchors.
    for (const Line& l : SlotCurve(e, 0, kCurveRed))
        if (l.line.y1() == 220 && l.line.y2() == 220 && l.line.x2() == l.line.x1() + 60) anchors.push_back(l.line.x1());
    // An arrow about every four seconds makes nearly 150 in the window, so 50 is a loose floor; it
    // also makes sure that the entries read below exist.
    ASSERT_GT(anchors.size(), 50u);
    // Second 0 lies on the edge; second 4 (25.3 units) is the first far enough from it.
    EXPECT_EQ(anchors.front(), 200 + 25);
    // Second 7 would lie only 19 units after the arrow of second 4, so the next one comes at
    // second 8, 25.3 units on. Positions are rounded: 50.67 becomes 51.
    for (std::size_t i = 1; i < anchors.size(); ++i) EXPECT_GE(anchors[i] - anchors[i - 1], 20) << i;
    // Second 8 had an arrow; 12 would have, but has no direction; the next is second 15, since
    // the spacing is measured from the last arrow drawn.
    EXPECT_EQ(anchors[1], 200 + 51);
    EXPECT_EQ(anchors[2], 200 + 95);
}

TEST_F(GraphsTest, VisibilityBarsAreClampedToTenAndAThousand) {
    SetScreen(site, 0, 4, -1, -1);
    Publish(site);
    const double values[] = {5, 10, 100, 1000, 2000, -32767};
    // Ten minutes between records puts the bars 633 units apart in the hour's window, so each
    // value has a bar of its own.
    InstallRecords({2009, 1, 5, 10, 0, 0}, 6, 600, [&](int i, store::ChannelValues& v) { v[4] = values[i]; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    std::vector<double> lengths;
    // Bars hang from the plot's top at y 100 on a logarithmic scale, 300 units for each power of
    // ten. A value of 1000 or more still records a line, of length 0, and so differs from a
    // missing value, which records none.
    for (const Line& l : SlotCurve(e, 0, kCurveRed))
        if (l.line.x1() == l.line.x2() && l.line.y1() == 100) lengths.push_back(l.line.y2() - 100);
    // Below 10 the whole height, 100 half of it, from 1000 on none; a missing value no bar.
    EXPECT_EQ(lengths, (std::vector<double>{600, 600, 300, 0, 0}));
    EXPECT_TRUE(HasText(e, "1000"));
    EXPECT_TRUE(HasText(e, "100"));
}

TEST_F(GraphsTest, TheLandmarkScanStopsAtTheFirstOnePastTheWindow) {
    SetScreen(site, 0, 2, -1, -1);
    Publish(site);
    Seconds({2009, 1, 5, 10, 0, 0}, 100, [](int i, store::ChannelValues& v) {
        // The positions run from 10.0 to 11.9, which makes the window 10 to 12.
        v[5] = 10.0 + 1.9 * i / 99;
        v[2] = 1;
    });
    store::KpLandmarks marks;
    // C at 11.2 lies inside the window but comes after 99.0, where the scan ends, so it is not
    // drawn: landmarks have to be stored in ascending order. The one before the window is passed
    // over without ending the scan.
    const std::pair<double, const char*> list[] = {{9.5, "before"}, {10.2, ""}, {10.5, "A"}, {99.0, "far"}, {11.2, "C"}};
    for (const auto& [kp, name] : list) {
        store::KpLandmark& m = marks.marks[static_cast<std::size_t>(marks.count++)];
        m.kp = kp;
        m.name = name;
    }
    store::InstallKpLandmarks(marks);
    review::PrepareKpGraph();
    ASSERT_EQ(review::Graph().kpSpan, 2);
    const RecordingEngine& e = Draw(review::DrawKpGraphs);
    EXPECT_TRUE(HasText(e, "A"));
    for (const char* absent : {"before", "far", "C"}) EXPECT_FALSE(HasText(e, absent)) << absent;
    // The mark's leader: down and right from the axis at 0.5 km of 2 (950 units).
    const auto a = std::find_if(e.texts.begin(), e.texts.end(), [](const Text& t) { return t.text == "A"; });
    EXPECT_DOUBLE_EQ(a->at.x(), 200 + 950 + 40);
    EXPECT_DOUBLE_EQ(a->at.y(), 100 + 680);
}

TEST_F(GraphsTest, PairsAndTheSlotsThatStayBlank) {
    Seconds({2009, 1, 5, 10, 0, 0}, 600, [](int i, store::ChannelValues& v) {
        v[0] = 180;
        v[1] = 5 + i % 10;
        v[2] = i % 30;
        v[3] = i % 20;
    });
    struct Case {
        const char* what;
        std::function<void(settings::SiteRecord&)> change;
        std::int8_t element;
        // The slot keeps its channel even when nothing is drawn for it, as with an air temperature
        // that is not used; it is -1 when no channel for the element is found.
        int slotChannel;
        QString title;  // empty: nothing drawn
        bool red, blue;
    };
    // Elements 28 and 29 are pairs whose channels are found by name, so renaming one takes it out
    // of the pair, and convKind 3 marks a channel as not used. Without its second curve the
    // temperature pair becomes a plain graph with the single title; without its first nothing is
    // drawn.
    const Case cases[] = {
        {"both temperatures", [](settings::SiteRecord&) {}, 28, 2, "気温・路温", true, true},
        {"no road temperature",
         [](settings::SiteRecord& r) { r.channels[3].name = platform::Cp932Pad(platform::Utf8ToCp932("湿度"), 8); },
         28, 2, "気温", true, false},
        {"road temperature not used", [](settings::SiteRecord& r) { r.channels[3].convKind = 3; }, 28, 2, "気温",
         true, false},
        {"air temperature not used", [](settings::SiteRecord& r) { r.channels[2].convKind = 3; }, 28, 2, "", false,
         false},
        {"no wind speed",
         [](settings::SiteRecord& r) { r.channels[1].name = platform::Cp932Pad(platform::Utf8ToCp932("風力"), 8); },
         29, -1, "", false, false},
        {"wind with arrows", [](settings::SiteRecord&) {}, 29, 1, "風速・風向", true, true},
        {"a channel not used", [](settings::SiteRecord& r) { r.channels[2].convKind = 3; }, 2, 2, "", false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a new site record, so that a renamed or unused channel does not
        // carry over to the next, and changes it before it is published.
        settings::SiteRecord rec = GraphSite();
        SetScreen(rec, 0, c.element, -1, -1);
        c.change(rec);
        Publish(rec);
        review::PrepareTimeGraph();
        const RecordingEngine& e = Draw(review::DrawTimeGraphs);
        EXPECT_EQ(review::Graph().slotChannel[0], c.slotChannel) << c.what;
        const auto texts = SlotTexts(e, 0);
        if (c.title.isEmpty()) {
            EXPECT_TRUE(texts.empty()) << c.what;
            // The other two slots are empty, so a blank first slot leaves the whole drawing
            // without a line.
            EXPECT_TRUE(e.lines.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(texts.empty()) << c.what;
        EXPECT_EQ(texts.front().text, c.title) << c.what;
        EXPECT_EQ(!SlotCurve(e, 0, kCurveRed).empty(), c.red) << c.what;
        EXPECT_EQ(!SlotCurve(e, 0, kCurveBlue).empty(), c.blue) << c.what;
    }
}

TEST_F(GraphsTest, AMaximumNotAboveTheMinimumDrawsTheFrameAndTitleOnly) {
    // An empty scale leaves no range to divide by, so values, labels and curve have no position in
    // this slot.
    site.channels[2].scaleMax = site.channels[2].scaleMin = 10;
    SetScreen(site, 0, 2, 3, -1);
    Publish(site);
    Seconds({2009, 1, 5, 10, 0, 0}, 600, [](int i, store::ChannelValues& v) { v[2] = v[3] = i % 30; });
    review::PrepareTimeGraph();
    const RecordingEngine& e = Draw(review::DrawTimeGraphs);
    const auto texts = SlotTexts(e, 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front().text, "気温");
    int inSlot = 0;
    // A line counts for the first slot when both its ends lie more than 100 units above the second
    // slot's plot, which leaves out the frame of that slot.
    for (const Line& l : e.lines)
        if (l.line.y1() < review::PlotTop(1) - 100 && l.line.y2() < review::PlotTop(1) - 100) ++inSlot;
    EXPECT_EQ(inSlot, 4);  // the frame's four sides
    // The next slot draws as ever.
    EXPECT_FALSE(SlotCurve(e, 1, kCurveRed).empty());
}

TEST_F(GraphsTest, ScreenPagingStopsAtBothEndsWithABeep) {
    BeepRecorder beeps;
    platform::InstallSound(&beeps);
    struct Case {
        int page, code, result, after;
        bool beep;
    };
    // Pages run from 0 to 9. A step past either end leaves the page, returns -1 and beeps; a code
    // that is neither of the two also returns -1 but makes no sound.
    const Case cases[] = {{0, review::kPagePrevious, -1, 0, true}, {0, review::kPageNext, 0, 1, false},
                          {9, review::kPageNext, -1, 9, true},     {9, review::kPagePrevious, 0, 8, false},
                          {5, 1234, -1, 5, false}};
    for (const Case& c : cases) {
        beeps.beeps.clear();
        review::List().page = static_cast<std::int16_t>(c.page);
        EXPECT_EQ(review::ChangeGraphScreen(c.code), c.result) << c.page << " " << c.code;
        EXPECT_EQ(review::List().page, c.after);
        const std::vector<std::pair<int, int>> beep = {{1000, 250}};
        const std::vector<std::pair<int, int>> none;
        EXPECT_EQ(beeps.beeps, c.beep ? beep : none);
    }
}

TEST_F(GraphsTest, TimeTexts) {
    EXPECT_EQ(review::TimeToSeconds(10, 7, 30), 36450);
    EXPECT_EQ(review::ParseHourMinute("10:07"), 36420);
    // 0 is both midnight and the answer to a text that is no time: hours stop at 23, minutes at
    // 59, and the hour needs two digits.
    EXPECT_EQ(review::ParseHourMinute("24:00"), 0);
    EXPECT_EQ(review::ParseHourMinute("12:60"), 0);
    EXPECT_EQ(review::ParseHourMinute("1:00"), 0);
    // Whole days are taken off first: 90060 - 86400 = 3660 s, which is 01:01.
    EXPECT_EQ(review::FormatHourMinute(86400 + 3660), "01:01");
    EXPECT_EQ(review::DayNumber(2009, 3, 1) - review::DayNumber(2009, 2, 28), 1);
    // A short year is counted from 2000, so 9 and 2009 give the same day.
    EXPECT_EQ(review::DayNumber(9, 1, 1), review::DayNumber(2009, 1, 1));
}

}  // namespace
