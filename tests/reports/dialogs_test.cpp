// The report dialogs: the daily dialog's bars step their days and write them into the edits,
// its OK refuses a day outside 1..31 and stays open; the monthly and annual dialogs carry their
// flags; each asker maps a choice into its dialog and back.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/ui_qt.h"
#include "reports/CDayPrDlg.h"
#include "reports/CMonPrDlg.h"
#include "tests/support/isolation.h"

namespace {

using reports::CDayPrDlg;

class ReportDialogTest : public testsupport::IsolatedTest {};

TEST_F(ReportDialogTest, TheDailyBarsStepTheirDays) {
    CDayPrDlg d;
    d.startDay = 1;
    d.endDay = 30;
    d.OnInitDialog();
    auto* start = platform::FindControlAs<QScrollBar>(&d, 1012);
    auto* end = platform::FindControlAs<QScrollBar>(&d, 1015);
    auto* startEdit = platform::FindControlAs<QLineEdit>(&d, 1013);
    auto* endEdit = platform::FindControlAs<QLineEdit>(&d, 1014);
    ASSERT_TRUE(start && end && startEdit && endEdit);
    EXPECT_EQ(start->minimum(), 1);
    EXPECT_EQ(start->maximum(), 31);
    EXPECT_EQ(end->value(), 30);
    EXPECT_EQ(startEdit->text(), "1");
    struct Step {
        QScrollBar* bar;
        QAbstractSlider::SliderAction action;
        const char* start;
        const char* end;
    };
    const Step steps[] = {
        {start, QAbstractSlider::SliderSingleStepAdd, "2", "30"}, {start, QAbstractSlider::SliderPageStepAdd, "7", "30"},
        {start, QAbstractSlider::SliderSingleStepSub, "6", "30"}, {start, QAbstractSlider::SliderPageStepSub, "1", "30"},
        {start, QAbstractSlider::SliderSingleStepSub, "1", "30"},  // at the range's end nothing moves
        {end, QAbstractSlider::SliderPageStepAdd, "1", "31"},      // clamped to 31
        {end, QAbstractSlider::SliderToMinimum, "1", "31"},        // not a step of the dialog
    };
    for (const Step& s : steps) {
        s.bar->triggerAction(s.action);
        EXPECT_EQ(startEdit->text().toStdString(), s.start);
        EXPECT_EQ(endEdit->text().toStdString(), s.end);
    }
    EXPECT_EQ(end->value(), 31);
    // Typing does not move the bar.
    startEdit->setText("20");
    EXPECT_EQ(start->value(), 1);
}

TEST_F(ReportDialogTest, OkRefusesADayOutsideTheMonthRange) {
    struct Case {
        const char* start;
        const char* end;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {{"32", "1", "1 から 31 までの整数を入力してください。"},
                          {"1", "0", "1 から 31 までの整数を入力してください。"},
                          {"ab", "1", "整数を入力してください。"},
                          {"３", "５", nullptr}};
    for (const Case& c : cases) {
        CDayPrDlg d;
        d.startDay = d.endDay = 1;
        d.OnInitDialog();
        platform::FindControlAs<QLineEdit>(&d, 1013)->setText(QString::fromUtf8(c.start));
        platform::FindControlAs<QLineEdit>(&d, 1014)->setText(QString::fromUtf8(c.end));
        platform::FindControlAs<QCheckBox>(&d, 1010)->setChecked(true);
        d.accept();
        if (c.message) {
            EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{c.message}) << c.start;
            EXPECT_NE(d.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.startDay, 3);
            EXPECT_EQ(d.endDay, 5);
            EXPECT_EQ(d.textFile, 1);
        }
    }
}

TEST_F(ReportDialogTest, TheAskersCarryTheChoiceThroughTheirDialogs) {
    std::vector<std::string> captions;
    ui_.modalHandler = [&](QDialog& d) {
        captions.push_back(d.windowTitle().toStdString());
        for (int id : {1008, 1009, 1010}) {
            auto* box = platform::FindControlAs<QCheckBox>(&d, id);
            EXPECT_NE(box, nullptr) << id;
            if (box) box->setChecked(!box->isChecked());
        }
        if (auto* e = platform::FindControlAs<QLineEdit>(&d, 1014)) e->setText("9");
        platform::FindControlAs<QPushButton>(&d, 1)->click();
        return d.result();
    };
    reports::ReportChoice c;
    c.preview = true;
    ASSERT_TRUE(reports::AskDailyReport(c));
    EXPECT_EQ(c.startDay, 1);
    EXPECT_EQ(c.endDay, 9);
    EXPECT_TRUE(c.textFile && c.setUpFirst && !c.preview);
    reports::ReportChoice m;
    ASSERT_TRUE(reports::AskMonthlyReport(m));
    EXPECT_TRUE(m.textFile && m.setUpFirst && m.preview);
    reports::ReportChoice y;
    ASSERT_TRUE(reports::AskAnnualReport(y));
    EXPECT_EQ(captions, (std::vector<std::string>{"日報印刷の設定", "月報印刷の設定", "年報印刷の設定"}));
    ui_.modalHandler = [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(reports::AskMonthlyReport(m));
}

}  // namespace
