// The data list in a list control: its columns and cell texts, the pages of 10000 rows with the
// beeps at either end, and the print-range dialog's bars and edits.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>

#include "platform/cp932.h"
#include "platform/sound.h"
#include "platform/ui_qt.h"
#include "review/CDspPrDlg.h"
#include "review/datalist.h"
#include "review/datalist_ui.h"
#include "review/datalistmodel.h"
#include "tests/review/graphtest.h"

namespace {

using graphtest::InstallRecords;

class BeepCount final : public platform::SoundSeam {
public:
    void Beep(int f, int ms) override {
        EXPECT_EQ(f, 1000);
        EXPECT_EQ(ms, 250);
        ++count;
    }
    int count = 0;
};

class DataListTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        platform::InstallSound(&beeps);
        graphtest::Publish(graphtest::GraphSite());
    }
    void TearDown() override {
        platform::InstallSound(nullptr);
        IsolatedTest::TearDown();
    }
    // The frame's page command in the list display.
    int Page(int code) {
        const int r = review::PageDataList(code);
        if (r == 0) {
            review::List().listFilled = 0;
            review::FillDataList(&view);
        }
        return r;
    }
    BeepCount beeps;
    QTreeView view;
};

TEST_F(DataListTest, ColumnsAndCellsOfThePage) {
    InstallRecords({2009, 1, 5, 23, 59, 58}, 3, 1, [](int i, store::ChannelValues& v) {
        v[0] = 90;
        v[2] = -3.04 + i;
        v[7] = 5;  // unused channel
    });
    review::StartDataListPages();
    review::FillDataList(&view);
    review::DataListModel* model = review::DataListModelOf(&view);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(review::List().listFilled, 1);
    EXPECT_EQ(review::List().pageRows, 3);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 29);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("  年月日     時間"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("気温"));
    EXPECT_EQ(model->CellText(0, 0), QStringLiteral("2009/01/05 23:59:58"));
    EXPECT_EQ(model->CellText(2, 0), QStringLiteral("2009/01/06 00:00:00"));
    EXPECT_EQ(model->CellText(0, 1), QStringLiteral("       E"));
    EXPECT_EQ(model->CellText(0, 3), QStringLiteral("    -3.0"));
    EXPECT_EQ(model->CellText(1, 3), QStringLiteral("    -2.0"));
    EXPECT_EQ(model->CellText(0, 8), QStringLiteral("        "));  // unused: blank
    EXPECT_EQ(model->data(model->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(view.columnWidth(0), 120);
    EXPECT_EQ(view.columnWidth(1), 60);
    EXPECT_FALSE(view.isColumnHidden(6));
    EXPECT_TRUE(view.isColumnHidden(8));
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(16, 80, 96));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(240, 240, 240));
    // Filled: asked again, the list keeps its page.
    review::List().page = 1;
    review::FillDataList(&view);
    EXPECT_EQ(model->firstRecord(), 0);
}

TEST_F(DataListTest, AMultipleOfTenThousandEndsWithAnEmptyPageThenABeep) {
    InstallRecords({2009, 1, 5, 0, 0, 0}, 20000, 1, [](int i, store::ChannelValues& v) { v[2] = i % 40; });
    review::StartDataListPages();
    review::FillDataList(&view);
    EXPECT_EQ(Page(review::kPagePrevious), -1);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(Page(review::kPageNext), 0);
    EXPECT_EQ(review::List().pageRows, 10000);
    EXPECT_EQ(review::DataListModelOf(&view)->CellText(0, 0), QStringLiteral("2009/01/05 02:46:40"));
    EXPECT_EQ(Page(review::kPageNext), 0);
    EXPECT_EQ(review::List().page, 2);
    EXPECT_EQ(review::List().pageRows, 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(Page(review::kPageNext), -1);
    EXPECT_EQ(review::List().page, 2);
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(Page(review::kPagePrevious), 0);
    EXPECT_EQ(review::List().pageRows, 10000);
    EXPECT_EQ(Page(4711), -1);
    EXPECT_EQ(beeps.count, 2);
}

TEST_F(DataListTest, ThePrintRangeDialogStepsItsDays) {
    review::CDspPrDlg dlg;
    dlg.startDay = 5;
    dlg.endDay = 30;
    dlg.OnInitDialog();
    auto* startEdit = platform::FindControlAs<QLineEdit>(&dlg, 1013);
    auto* startBar = platform::FindControlAs<QScrollBar>(&dlg, 1012);
    auto* endEdit = platform::FindControlAs<QLineEdit>(&dlg, 1014);
    auto* endBar = platform::FindControlAs<QScrollBar>(&dlg, 1015);
    ASSERT_TRUE(startEdit && startBar && endEdit && endBar);
    EXPECT_EQ(startBar->minimum(), 1);
    EXPECT_EQ(startBar->maximum(), 31);
    EXPECT_EQ(startBar->value(), 5);
    EXPECT_EQ(endEdit->text(), "30");
    struct Step {
        QAbstractSlider::SliderAction action;
        QString start;
    };
    const Step steps[] = {{QAbstractSlider::SliderSingleStepAdd, "6"},
                          {QAbstractSlider::SliderPageStepAdd, "11"},
                          {QAbstractSlider::SliderPageStepSub, "6"},
                          {QAbstractSlider::SliderSingleStepSub, "5"},
                          {QAbstractSlider::SliderToMaximum, "5"}};
    for (const Step& s : steps) {
        startBar->triggerAction(s.action);
        EXPECT_EQ(startEdit->text(), s.start) << s.action;
        EXPECT_EQ(startBar->value(), s.start.toInt()) << s.action;
    }
    endBar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // 35 is held at 31
    EXPECT_EQ(endEdit->text(), "31");
    dlg.accept();
    EXPECT_EQ(dlg.startDay, 5);
    EXPECT_EQ(dlg.endDay, 31);
    // Out of range, the dialog stays with the class library's message.
    endEdit->setText("32");
    dlg.accept();
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"1 から 31 までの整数を入力してください。"}));
    EXPECT_EQ(dlg.endDay, 31);
    endEdit->setText("１２");
    EXPECT_TRUE(dlg.DoDataExchange(true));
    EXPECT_EQ(dlg.endDay, 12);
}

}  // namespace
