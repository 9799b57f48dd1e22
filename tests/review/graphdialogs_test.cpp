// The graph settings dialogs: what storing their fields does to the graph's window and the
// channel scales, the refused entries, the held line length, their buttons' results, and the
// save into the KP file's header that keeps its rows byte for byte.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "review/CDlgGrpBase.h"
#include "review/graphdialogs.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "settings/sitelist.h"
#include "tests/review/graphtest.h"

namespace {

// Drives the graph settings dialogs without a user. Run installs a handler at the modal seam,
// which receives the dialog that review opens, plays the test's lambda on it and returns the
// dialog's result code. The lambdas reach fields and buttons by numeric control id, and the tests
// then read what was stored in the state shared with the graphs: review::Graph(),
// review::HeaderLines() and the current site's channels. SetUp has to publish the site and fill
// the slots before a dialog opens, since the dialog shows their names and scales.
class GraphDialogTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        common::SetProgramDir(dir_.path());
        site.settings.siteCode = "SITE01";
        graphtest::Publish(site);
        // No graph is prepared or drawn in these tests, so the slots are filled by hand: channel
        // 2, channel 3 and an empty third slot, which is -1.
        review::Graph().slotChannel = {2, 3, -1};
    }
    static void Set(QDialog& d, int id, const QString& text) {
        QLineEdit* e = platform::FindControlAs<QLineEdit>(&d, id);
        // ASSERT_NE needs a function that returns void and leaves only this helper, so after a
        // wrong id the test's lambda goes on with its next step.
        ASSERT_NE(e, nullptr) << id;
        e->setText(text);
    }
    static void Click(QDialog& d, int id) {
        QPushButton* b = platform::FindControlAs<QPushButton>(&d, id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // Runs a dialog through the seam with what the user does in it; its result.
    int Run(bool kp, const std::function<void(QDialog&)>& user) {
        // The handler holds user by reference, which is valid only while this call runs; each Run
        // puts in its own handler before it opens a dialog.
        ui_.modalHandler = [&](QDialog& d) {
            user(d);
            return d.result();
        };
        return review::RunGraphSettingsDialog(kp);
    }
};

TEST_F(GraphDialogTest, StoringSetsTheWindowWithASpanOfOneAtLeast) {
    // The span is end minus start, raised to 1 when that is less: 5..3 would give -2 and is stored
    // as 1.
    const struct {
        int start, end, kpStart, kpSpan;
    } kp[] = {{5, 5, 5, 1}, {5, 3, 5, 1}, {12, 20, 12, 8}};
    for (const auto& c : kp) {
        review::GraphDialogFields f = review::InitGraphDialogFields();
        f.rangeStart = c.start;
        f.rangeEnd = c.end;
        review::StoreKpGraphFields(f);
        EXPECT_EQ(review::Graph().kpStart, c.kpStart) << c.start << ".." << c.end;
        EXPECT_EQ(review::Graph().kpSpan, c.kpSpan) << c.start << ".." << c.end;
    }
    // An end before the start lies on the next day: 3600 - 82800 is -79200, and a day's 86400 more
    // makes 7200. Equal times give 0, raised to 1. 25:00 is no time of day and counts as 0, so its
    // span is 3600.
    const struct {
        const char *start, *end;
        int timeStart, timeSpan;
    } time[] = {{"23:00", "01:00", 82800, 7200}, {"10:30", "10:30", 37800, 1}, {"25:00", "01:00", 0, 3600}};
    for (const auto& c : time) {
        review::GraphDialogFields f = review::InitGraphDialogFields();
        f.rangeStartText = c.start;
        f.rangeEndText = c.end;
        review::StoreTimeGraphFields(f);
        EXPECT_EQ(review::Graph().timeStart, c.timeStart) << c.start;
        EXPECT_EQ(review::Graph().timeSpan, c.timeSpan) << c.start;
    }
}

TEST_F(GraphDialogTest, TheDialogShowsTheSlotsAndItsButtonsEndWithTheirResults) {
    review::HeaderLines().line[0] = platform::Utf8ToCp932("国道12号");
    review::Graph().kpStart = 12;
    review::Graph().kpSpan = 8;
    int result = Run(true, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("KPｸﾞﾗﾌ表示"));
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1125)->text(), QStringLiteral("国道12号"));
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1123)->text(), "12");
        // The window is kept as start and span, but the dialog shows its end: 12 + 8 = 20.
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1124)->text(), "20");
        EXPECT_EQ(platform::FindControlAs<QLabel>(&d, 1134)->text(), QStringLiteral("気温"));
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1119)->text(), "35");
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1121)->text(), "-15");
        // The empty third slot: no name, 0 and 0.
        EXPECT_EQ(platform::FindControlAs<QLabel>(&d, 1136)->text(), "");
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1131)->text(), "0");
        Set(d, 1119, "40");
        Set(d, 1131, "99");
        Click(d, 1133);
    });
    EXPECT_EQ(result, 1133);
    const auto& ch = settings::CurrentSite()->record.channels;
    EXPECT_EQ(ch[2].scaleMax, 40);
    // The empty slot stores nothing.
    for (int c = 4; c < 28; ++c) EXPECT_NE(ch[static_cast<std::size_t>(c)].scaleMax, 99) << c;

    EXPECT_EQ(Run(true, [](QDialog& d) { Click(d, 3); }), 3);
    EXPECT_EQ(Run(false, [](QDialog& d) {
                  EXPECT_EQ(platform::FindControlAs<QPushButton>(&d, 1133), nullptr);
                  Click(d, 1);
              }),
              1);
    // Cancelling gives 0 and drops what was typed: the header line still reads as it was set at
    // the top of the test.
    EXPECT_EQ(Run(false, [](QDialog& d) {
                  Set(d, 1125, "changed");
                  Click(d, 2);
              }),
              0);
    EXPECT_EQ(platform::Cp932ToUtf8(review::HeaderLines().line[0]), "国道12号");
}

TEST_F(GraphDialogTest, AScaleOutsideSixteenBitsIsRefusedAndTheDialogStays) {
    int result = Run(true, [](QDialog& d) {
        Set(d, 1119, "40000");
        Click(d, 1);
        // Button 1 ends a dialog with 1 when its fields are accepted, so 0 here means that the
        // refused entry has kept it open.
        EXPECT_EQ(d.result(), 0);
        Set(d, 1119, "ＡＢ");
        Click(d, 1);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"-32768 から 32767 までの整数を入力してください。",
                                                           "-32768 から 32767 までの整数を入力してください。"}));
    EXPECT_EQ(settings::CurrentSite()->record.channels[2].scaleMax, 35);
    // Full-width digits are the number.
    Run(true, [](QDialog& d) {
        Set(d, 1119, QStringLiteral("－１２"));
        Set(d, 1120, QStringLiteral("－２０"));
        Click(d, 1);
    });
    EXPECT_EQ(settings::CurrentSite()->record.channels[2].scaleMax, -12);
}

TEST_F(GraphDialogTest, HeaderLinesHoldTwoHundredFiftyBytes) {
    Run(false, [](QDialog& d) {
        Set(d, 1126, QString(200, QChar(0x3042)));  // あ: two bytes each
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1126)->text().size(), 125);
        Set(d, 1127, QString("a") + QString(200, QChar(0x3042)));
        // A double-byte character is never cut in half.
        EXPECT_EQ(platform::FindControlAs<QLineEdit>(&d, 1127)->text().size(), 125);
        Click(d, 1);
    });
    // 125 characters of two bytes fill the limit exactly. In the next line the one byte of the
    // letter a shifts the count: 1 + 124 x 2 = 249, and one more character would make 251.
    EXPECT_EQ(review::HeaderLines().line[1].size(), 250u);
    EXPECT_EQ(review::HeaderLines().line[2].size(), 249u);
}

TEST_F(GraphDialogTest, SavingTwiceFromEitherDialogKeepsTheRowsByteForByte) {
    const std::string path = dir_.File("090105101500.CSV");
    std::string rows;
    for (int i = 0; i < 50; ++i) rows += "2009/01/05 10:15:" + std::to_string(10 + i % 50) + ",      E,   3.25\r\n";
    // The test types into the first four header lines only; L5 and L6 must come through each save
    // unchanged.
    const std::string header = "L1\r\nold2\r\nold3\r\nold4\r\nL5\r\nL6\r\n";
    testsupport::WriteFileBytes(path, header + rows);
    testsupport::WriteFileBytes(dir_.File("rows"), rows);
    review::KpFilePath() = path;
    review::HeaderLines().line = {"L1", "old2", "old3", "old4", "L5", "L6"};

    // The first save changes the header's length and the later ones start from a file already
    // rewritten, so rows cut or shifted by any of them show up in the comparison below.
    for (bool kp : {true, false, true}) {
        Run(kp, [kp](QDialog& d) {
            Set(d, 1125, kp ? "H1" : "T1");
            Set(d, 1126, QStringLiteral("見出し"));
            Set(d, 1127, "F1");
            Set(d, 1128, "");
            Click(d, 1129);
            // Saving leaves the dialog open.
            EXPECT_EQ(d.result(), 0);
            Click(d, 2);
        });
        std::vector<std::string> lines;
        ASSERT_TRUE(platform::ReadTextLines(path, lines));
        ASSERT_EQ(lines.size(), 56u);
        EXPECT_EQ(lines[0], kp ? "H1" : "T1");
        EXPECT_EQ(platform::Cp932ToUtf8(lines[1]), "見出し");
        EXPECT_EQ(lines[2], "F1");
        EXPECT_EQ(lines[3], "");
        EXPECT_EQ(lines[4], "L5");
        EXPECT_EQ(lines[5], "L6");
        testsupport::WriteFileBytes(dir_.File("tail"), testsupport::RunCommand("tail -n +7 '" + path + "'"));
        EXPECT_EQ(testsupport::RunCommand("cmp '" + dir_.File("rows") + "' '" + dir_.File("tail") + "' && echo same"),
                  "same\n");
    }
    // The site was saved with its scales.
    std::string list;
    // ReadFileWhole gives 0 on success; the list is looked for in the temporary directory that
    // SetUp made the program directory.
    EXPECT_EQ(platform::ReadFileWhole(dir_.File(settings::kSiteListFile), list), 0);
    // Without a KP file nothing is saved.
    review::KpFilePath() = dir_.File("gone.CSV");
    EXPECT_EQ(review::RewriteKpFileHeader(), -1);
}

}  // namespace
