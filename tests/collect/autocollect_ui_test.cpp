// The automatic-collection windows through their controls: the condition dialog's fields,
// refusals, scroll bars and clear; the status window's rows, colours, mode switch, the password
// gate of its "設定" button, the refusals of "手動回収" and its close.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "collect/CAutDlg.h"
#include "collect/CAutStDlg.h"
#include "collect/autocollect.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "settings/security.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"
#include "tests/collect/autocollecttest.h"
#include "tests/support/fakes.h"
#include "tests/support/isolation.h"

namespace {

using collect::CAutDlg;
using collect::CAutStDlg;
using collect::ScheduleEntry;

// Fixture for the window tests. Each test fills the shared schedule or state, opens a window,
// works it by control id and then checks three places: the widgets, the collect globals and the
// saved files. Modal dialogs never wait for a user, because they are handed to ui_.modalHandler,
// which acts as the user and returns the result.
class AutoCollectUiTest : public autocollecttest::AutoCollectFixture {
protected:
    void SetUp() override {
        AutoCollectFixture::SetUp();
        settings::Sites().names[0] = "001." + platform::Utf8ToCp932("札幌");
        settings::Sites().names[1] = "002." + platform::Utf8ToCp932("旭川");
    }
    void TearDown() override {
        // The status window is shared between calls, so one left by a test that stopped early is
        // destroyed while the base fixture still stands.
        collect::DestroyAutoCollectionWindow();
        AutoCollectFixture::TearDown();
    }

    // Runs the condition dialog of row through fill; returns what the dialog ended with.
    bool EditRow(int row, const std::function<void(CAutStDlg&)>& fill) {
        // The handler holds fill by reference, which works because EditScheduleEntry runs the
        // dialog to its end before EditRow returns.
        ui_.modalHandler = [&](QDialog& d) {
            // A cast to a reference throws if some other dialog opens, so fill never works on the
            // wrong window.
            auto& dlg = dynamic_cast<CAutStDlg&>(d);
            fill(dlg);
            return dlg.result();
        };
        return collect::EditScheduleEntry(row, nullptr);
    }

};

QLineEdit* Edit(QWidget& d, int id) { return platform::FindControlAs<QLineEdit>(&d, id); }
// QAbstractButton covers push buttons and radio buttons alike. Qt ignores click() on a disabled
// button, so a gated button would do nothing here.
void Click(QWidget& d, int id) { platform::FindControlAs<QAbstractButton>(&d, id)->click(); }

TEST_F(AutoCollectUiTest, SettingsStoreTheFiveFieldsAndTheSite) {
    CAutDlg w;
    w.OnInitDialog();
    // The row must be chosen before the settings button is clicked, since it decides which entry
    // the dialog edits.
    w.list()->setCurrentItem(w.list()->topLevelItem(4));
    EXPECT_EQ(collect::AutoState().selectedRow, 4);
    ui_.modalHandler = [&](QDialog& d) {
        // Rows count from 0 but the item number from 1, so row 4 shows "5".
        EXPECT_EQ(Edit(d, 1065)->text(), "5");
        platform::FindControlAs<QComboBox>(&d, 1016)->setCurrentIndex(1);
        Edit(d, 1066)->setText("10");
        Edit(d, 1068)->setText("30");
        Edit(d, 1018)->setText("22");
        Edit(d, 1019)->setText("5");
        Edit(d, 1021)->setText("45");
        platform::FindControlAs<QComboBox>(&d, 1063)->setCurrentIndex(1);
        Click(d, 1);
        return d.result();
    };
    Click(w, 1);
    // In order: site 1, first time 10:30, second time 22:05, hourly minute 45, switched on, then
    // -1 and an empty time because no collection has a result yet.
    const ScheduleEntry want{1, 10, 30, 22, 5, 45, 1, -1, ""};
    EXPECT_EQ(collect::Schedule().entries[4], want);
    // Decoding the file proves that OK saved the entry and did not just change it in memory.
    EXPECT_EQ(collect::DecodeSchedule(File("kesata.dat")).entries[4], want);
    // Computed at once: 10:30 counts as passed, so the hourly 10:45 is next.
    EXPECT_EQ(collect::AutoState().nextEntry, 4);
    EXPECT_EQ(collect::AutoState().nextKind, collect::kKindLastData);
    EXPECT_EQ(Edit(w, 1103)->text(), "項番05 (26/12/19 10:45)");
    EXPECT_EQ(w.list()->topLevelItem(4)->text(0), "05 旭川　");
    EXPECT_EQ(w.list()->topLevelItem(4)->text(1), "ON ");
    EXPECT_EQ(w.list()->topLevelItem(4)->text(3), "10:30");
    EXPECT_EQ(w.list()->topLevelItem(4)->text(4), "22:05");
    EXPECT_EQ(w.list()->topLevelItem(4)->text(5), "45");
}

TEST_F(AutoCollectUiTest, RefusedEntriesKeepTheDialogOpenAndTheFileUnchanged) {
    // A valid entry to start from: 06:00 set, the second time and the hourly minute unset (-1).
    // Each case below changes one field of it, so a refusal has one cause.
    collect::Schedule().entries[2] = {0, 6, 0, -1, -1, -1, 1, -1, ""};
    ASSERT_EQ(collect::SaveSchedule(collect::SaveReport::Box), 0);
    const std::string before = File("kesata.dat");
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {1066, "24", "-1 から 23 までの整数を入力してください。"},
        {1068, "60", "-1 から 59 までの整数を入力してください。"},
        {1021, "-2", "-1 から 59 までの整数を入力してください。"},
        {1019, "ab", "整数を入力してください。"},
        {1065, "51", "1 から 50 までの整数を入力してください。"},
        {1068, "-1", "時と分は両方を設定するか、両方を -1 にしてください。"},  // 06:-- has no minute
        {1018, "7", "時と分は両方を設定するか、両方を -1 にしてください。"},   // B 07:--
    };
    for (const Case& c : cases) {
        bool stayedOpen = false;
        const bool ok = EditRow(2, [&](CAutStDlg& d) {
            Edit(d, c.id)->setText(QString::fromUtf8(c.text));
            Click(d, 1);
            // Read before reject(), which would hide whether OK had closed the dialog.
            stayedOpen = d.result() != QDialog::Accepted;
            d.reject();
        });
        EXPECT_FALSE(ok) << c.id << " " << c.text;
        EXPECT_TRUE(stayedOpen) << c.id << " " << c.text;
        // Comparing the whole list also proves that exactly one message was shown, with none
        // carried over from the case before.
        EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{c.message}) << c.id << " " << c.text;
    }
    EXPECT_EQ(collect::Schedule().entries[2], (ScheduleEntry{0, 6, 0, -1, -1, -1, 1, -1, ""}));
    EXPECT_EQ(File("kesata.dat"), before);
}

TEST_F(AutoCollectUiTest, ScrollBarsStepTheirEditWithinRange) {
    collect::Schedule().entries[0] = {0, 22, 58, -1, -1, -1, 1, -1, ""};
    EditRow(0, [&](CAutStDlg& d) {
        QScrollBar* hour = d.bar(0);
        QScrollBar* minute = d.bar(1);
        // The bar reaches down to -1 because that is the value for "not set", one step below hour
        // 0.
        EXPECT_EQ(hour->minimum(), -1);
        EXPECT_EQ(hour->maximum(), 23);
        // triggerAction goes the way of a click on the bar's arrow, so the dialog's own handling
        // runs. 22 steps to 23, and the second step stays there.
        hour->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(d.edit(0)->text(), "23");
        hour->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(d.edit(0)->text(), "23");
        // A page step from 58 would pass the end, so it stops at 59.
        minute->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(d.edit(1)->text(), "59");
        // The step starts from what the user typed.
        d.edit(1)->setText("3");
        // From the typed 3 a page step down ends at -1. Had the bar kept its old 59, the result
        // would be far higher.
        minute->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(d.edit(1)->text(), "-1");
        EXPECT_EQ(minute->value(), -1);
        minute->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(d.edit(1)->text(), "-1");
        // Moving the slider to a position, as opposed to stepping it, must reach the edit too.
        d.bar(4)->setSliderPosition(30);
        d.bar(4)->triggerAction(QAbstractSlider::SliderMove);
        EXPECT_EQ(d.edit(4)->text(), "30");
        d.reject();
    });
}

TEST_F(AutoCollectUiTest, ClearEmptiesTheEntryOfTheItemNumberAndSavesIt) {
    collect::Schedule().entries[7] = {1, 6, 0, 18, 0, 15, 1, 0, "26/12/19 06:00"};
    collect::Schedule().entries[8] = {0, 7, 0, -1, -1, -1, 1, -1, ""};
    EditRow(7, [&](CAutStDlg& d) {
        EXPECT_EQ(platform::FindControlAs<QLabel>(&d, 1070)->text(), "一括回収");  // no site file
        // The dialog was opened for row 7, but the typed number decides: 9 means entries[8], and
        // entries[7] must survive.
        Edit(d, 1065)->setText("9");
        Click(d, 1064);
        EXPECT_EQ(Edit(d, 1066)->text(), "-1");
        EXPECT_EQ(Edit(d, 1065)->text(), "9");
        EXPECT_EQ(platform::FindControlAs<QComboBox>(&d, 1016)->currentIndex(), -1);
        // Cancelling afterwards does not bring the entry back, as the clear has already been
        // saved.
        d.reject();
    });
    EXPECT_EQ(collect::Schedule().entries[8], ScheduleEntry{});
    EXPECT_EQ(collect::Schedule().entries[7].site, 1);
    EXPECT_EQ(collect::DecodeSchedule(File("kesata.dat")).entries[8], ScheduleEntry{});
}

TEST_F(AutoCollectUiTest, SettingsButtonFollowsTheConditionsGate) {
    struct Case {
        int flag;
        bool released, enabled;
    };
    // The button is disabled in one case alone: the gate is set and the security has not been
    // released.
    for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{1, true, true}}) {
        settings::Security().autoConditions = c.flag;
        settings::SetSecurityReleased(c.released);
        // A new window for each case, so that OnInitDialog meets the flags just set.
        CAutDlg w;
        w.OnInitDialog();
        EXPECT_EQ(platform::FindControl(&w, 1)->isEnabled(), c.enabled) << c.flag << c.released;
    }
}

TEST_F(AutoCollectUiTest, RowsColoursAndModeSwitch) {
    collect::Schedule().entries[0] = {0, 6, 0, -1, -1, -1, 1, 0, "26/12/19 06:00"};
    // Switched off (seventh value 0) with result 2. Were it on, its hourly minute 5 would make
    // 11:05 today the next collection, ahead of entry 0.
    collect::Schedule().entries[1] = {1, -1, -1, -1, -1, 5, 0, 2, "26/12/19 07:05"};
    CAutDlg w;
    w.OnInitDialog();
    // There is a row for every entry, filled or not.
    ASSERT_EQ(w.list()->topLevelItemCount(), 50);
    const auto colour = [](int entry) { return QColor(common::DefaultPalette()[static_cast<std::size_t>(entry)]); };
    EXPECT_EQ(w.list()->palette().color(QPalette::Base), colour(0));
    // The result column is coloured by outcome: result 0 takes palette entry 5, result 2 takes
    // entry 2.
    EXPECT_EQ(w.list()->topLevelItem(0)->foreground(2).color(), colour(5));
    EXPECT_EQ(w.list()->topLevelItem(1)->foreground(2).color(), colour(2));
    EXPECT_EQ(w.list()->topLevelItem(1)->foreground(0).color(), colour(7));
    EXPECT_EQ(w.list()->topLevelItem(1)->text(2), "通信障害(26/12/19 07:05)      ");
    EXPECT_EQ(w.list()->topLevelItem(2)->text(0), "03 ");
    EXPECT_TRUE(platform::FindControlAs<QRadioButton>(&w, 1105)->isChecked());
    EXPECT_EQ(Edit(w, 1103)->text(), QString(25, ' '));
    EXPECT_EQ(collect::AutoState().selectedRow, -1);

    // Zeroed first, so that the 1 read below must come from the mode switch.
    common::Display().toolbarRequest.store(0);
    Click(w, 1104);
    EXPECT_TRUE(collect::AutoCollectionOn());
    EXPECT_EQ(w.list()->palette().color(QPalette::Base), colour(12));
    // It is 10:30, so today's 06:00 has passed and entry 0 is next due on the 20th.
    EXPECT_EQ(Edit(w, 1103)->text(), "項番01 (26/12/20 06:00)");
    EXPECT_EQ(collect::DecodeCollectionState(File("kesats.dat")).autoOn, 1);
    EXPECT_EQ(common::Display().toolbarRequest.load(), 1);

    // The manual collection is refused while the mode is on: beep and message, nothing else.
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    // A copy, not a reference: the comparison after the click needs the state as it was.
    const collect::CollectionState state = collect::AutoState();
    Click(w, 3);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"自動回収が起動されています。"});
    EXPECT_EQ(sound_.Beeps(), (std::vector<std::pair<int, int>>{{1000, 1000}}));
    EXPECT_EQ(collect::AutoState(), state);

    Click(w, 1105);
    EXPECT_FALSE(collect::AutoCollectionOn());
    EXPECT_EQ(collect::DecodeCollectionState(File("kesats.dat")).autoOn, 0);
    EXPECT_EQ(w.list()->palette().color(QPalette::Base), colour(0));
}

TEST_F(AutoCollectUiTest, CancelledManualCollectionChangesNothing) {
    collect::Schedule().entries[3] = {0, 6, 0, -1, -1, -1, 1, -1, ""};
    // Values that entry 3 would not produce, so any overwriting by the cancelled collection would
    // show.
    collect::AutoState().nextEntry = 9;
    collect::AutoState().nextKind = collect::kKindLastData;
    CAutDlg w;
    w.OnInitDialog();
    Click(w, 3);  // no row chosen: nothing
    EXPECT_TRUE(ui_.Questions().empty());
    w.list()->setCurrentItem(w.list()->topLevelItem(3));
    // The answer is queued before the click because the question is asked and answered inside it.
    ui_.PushOkCancel(false);
    Click(w, 3);
    EXPECT_EQ(ui_.Questions(), std::vector<std::string>{"  よろしいですか ？？  "});
    EXPECT_EQ(collect::AutoState().nextEntry, 9);
    EXPECT_EQ(collect::AutoState().nextKind, collect::kKindLastData);
    EXPECT_TRUE(File("kesats.dat").empty());
    EXPECT_TRUE(sound_.Beeps().empty());
}

// A site whose terminal offers both kinds gets the list with all data offered: OK as it stands
// collects all data.
TEST_F(AutoCollectUiTest, ManualCollectionOffersAllDataFirst) {
    settings::Sites().codes[0] = "SITE_A";
    // The file name is built from the site's code. With this record present the list is offered in
    // place of the plain question.
    testsupport::WriteFileBytes(dir_.File("SITE_A_site.dat"), settings::EncodeSiteFile(settings::DefaultSiteRecord()));
    collect::Schedule().entries[3] = {0, 6, 0, -1, -1, -1, 1, -1, ""};
    std::vector<int> offered;
    // The installed forms are copied and one is replaced, so the others go on working.
    platform::UiForms forms = platform::Forms();
    forms.chooseFromList = [&offered](const std::vector<std::string>& items, int defaultItem) {
        EXPECT_EQ(items, (std::vector<std::string>{" 一括回収 ", " 24ｈ回収 "}));
        offered.push_back(defaultItem);
        return -1;  // cancelled: nothing is collected
    };
    platform::SetForms(std::move(forms));
    CAutDlg w;
    w.OnInitDialog();
    w.list()->setCurrentItem(w.list()->topLevelItem(3));
    Click(w, 3);
    // One element also means that the list was opened once.
    EXPECT_EQ(offered, std::vector<int>{1});
    EXPECT_TRUE(File("kesats.dat").empty());
}

TEST_F(AutoCollectUiTest, StatusWindowIsOneAndCloseDestroysIt) {
    CAutDlg* w = collect::ShowAutoCollectionWindow(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(collect::ShowAutoCollectionWindow(nullptr), w);
    common::Display().drawRequest.store(0);
    // QPointer turns null when the object is deleted, which makes the deferred deletion visible.
    QPointer<CAutDlg> watch(w);
    Click(*w, 2);
    // The window is forgotten at once, although the object itself is deleted later.
    EXPECT_EQ(collect::AutoCollectionWindow(), nullptr);
    EXPECT_EQ(common::Display().drawRequest.load(), common::kDrawFull);
    // No event loop runs in the test, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    // A result recorded with no window updates no row.
    collect::RecordCollectionResult(0);
}

}  // namespace
