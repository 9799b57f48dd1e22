// The enabling rules of the commands as a table: a row a command, a column a condition; every
// menu item, toolbar button and key of the frame has a rule, and a handler registered without
// a rule follows its row.

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <chrono>
#include <set>
#include <string>

#include "app/CMainFrame.h"
#include "app/commandids.h"
#include "app/commandrules.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "common/displaystate.h"
#include "tests/app/apptest.h"

namespace {

using app::CommandAllowed;
using app::CommandConditions;
using comm::LinkStatus;

// The state that each test here starts from. The KP direction is marked as wired because
// kCmdToggleKpDirection is refused without it: its row in kRows expects 1 in the first column, and
// a later case clears this one field to see the command go off.
CommandConditions Base() {
    CommandConditions c;
    c.kpDirectionWired = true;
    return c;
}

// Sets each security flag through the pointer to member that SecurityFlagAt returns, so a flag
// added to that list is covered without a change here. Setting them all at once lets a single
// column show whether a command is locked by any flag; which flag locks which command is left to
// GateLocksOnlyItsOwnFlag.
void SetAllFlags(CommandConditions& c) {
    for (int i = 0; i < settings::kSecurityFlagCount; ++i) c.flags.*settings::SecurityFlagAt(i) = 1;
}

// The columns: each is the base state (nothing connected, playing, recording, locked or
// released) with one change.
struct Column {
    const char* name;
    // A plain function pointer is enough since the lambdas below capture nothing. It edits the
    // state it is handed, so it must be given a new Base() each time.
    void (*apply)(CommandConditions&);
};
// The order is part of the table: entry i is judged by the i-th digit of every row. A column
// added, removed or moved here needs the same change in all rows of kRows and in the heading above
// them.
const Column kColumns[] = {
    {"base", [](CommandConditions&) {}},
    {"flag set", [](CommandConditions& c) { SetAllFlags(c); }},
    {"flag set, released", [](CommandConditions& c) { SetAllFlags(c), c.released = true; }},
    {"securityOff", [](CommandConditions& c) { c.securityOff = true; }},
    {"released", [](CommandConditions& c) { c.released = true; }},
    {"released, securityOff", [](CommandConditions& c) { c.released = c.securityOff = true; }},
    {"connected", [](CommandConditions& c) { c.link = LinkStatus::Connected; }},
    {"playback", [](CommandConditions& c) { c.playback = true; }},
    {"paused", [](CommandConditions& c) { c.playback = c.paused = true; }},
    {"recording", [](CommandConditions& c) { c.recording = true; }},
    {"connected, poll idle", [](CommandConditions& c) { c.link = LinkStatus::Connected, c.pollIdle = true; }},
    {"connected, fan on", [](CommandConditions& c) { c.link = LinkStatus::Connected, c.fanOn = true; }},
    {"automatic mode", [](CommandConditions& c) { c.autoMode = true; }},
    // A still picture waits to be printed: the transport buttons must still take the press
    // that returns to the playback.
    {"draw job 32850", [](CommandConditions& c) { c.drawJob = c.displayMode = common::kModeStillPrint; }},
    // A connect or disconnect in progress enables neither side.
    {"connecting", [](CommandConditions& c) { c.link = LinkStatus::Connecting; }},
};

// One command and its expected answers. For kCmdFanOn the digits at positions 6 and 10, counted
// from 0, are 1, so it is enabled when connected and when connected with the poll idle; position
// 11, connected with the fan on, is 0.
struct Row {
    int id;
    const char* expected;  // one digit a column, 1 enabled
};

// clang-format off
//                                          base F  FR O  R  RO C  P  Z  S  CI CF A  J  busy
const Row kRows[] = {
    {app::kCmdConnect,                     "1  0  1  1  1  1  0  0  0  1  0  0  1  1  0"},
    {app::kCmdDisconnect,                  "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdShowMonitor,                 "1  0  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdShowCamera,                  "1  0  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdFanOn,                       "0  0  0  0  0  0  1  0  0  0  1  0  0  0  0"},
    {app::kCmdFanOff,                      "0  0  0  0  0  0  0  0  0  0  0  1  0  0  0"},
    {app::kCmdCollectAllData,              "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdCollectDayData,              "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdStartRecording,              "0  0  0  0  0  0  0  0  0  0  1  0  0  0  0"},
    {app::kCmdStopRecording,               "0  0  0  0  0  0  0  0  0  1  0  0  0  0  0"},
    {app::kCmdSetTerminalDate,             "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdSetTerminalTime,             "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdSetMeasurementMode,          "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdClearTerminalData,           "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdShowDataList,                "1  0  1  1  1  1  1  0  0  1  1  1  1  1  1"},
    {app::kCmdNextPage,                    "1  1  1  1  1  1  1  0  0  1  1  1  1  1  1"},
    {app::kCmdPrevPage,                    "1  1  1  1  1  1  1  0  0  1  1  1  1  1  1"},
    {app::kCmdStartAutoCollection,         "1  0  1  1  1  1  1  1  1  1  1  1  0  1  1"},
    {app::kCmdStopAutoCollection,          "0  0  0  0  0  0  0  0  0  0  0  0  1  0  0"},
    {app::kCmdUnlockSecurity,              "1  1  0  0  0  0  1  1  1  1  1  1  1  1  1"},
    {app::kCmdChangePassword,              "0  0  1  0  1  0  0  0  0  0  0  0  0  0  0"},
    {app::kCmdSecuritySettings,            "0  0  1  0  1  0  0  0  0  0  0  0  0  0  0"},
    {app::kCmdGpsSimulator,                "1  1  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdSetKp,                       "1  1  1  1  1  1  1  0  0  1  1  1  1  1  1"},
    {app::kCmdStartDvPlayback,             "1  1  1  1  1  1  0  0  0  1  0  0  1  1  0"},
    {app::kCmdStopDvPlayback,              "1  1  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdDvPlay,                      "1  1  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdDvStepBack,                  "0  0  0  0  0  0  0  0  1  0  0  0  0  0  0"},
    {app::kCmdDvStepForward,               "0  0  0  0  0  0  0  0  1  0  0  0  0  0  0"},
    {app::kCmdPrintStillPicture,           "0  0  0  0  0  0  0  0  1  0  0  0  0  0  0"},
    {app::kCmdSaveStillPicture,            "0  0  0  0  0  0  0  0  1  0  0  0  0  0  0"},
    {app::kCmdAdjustVisibility,            "0  0  0  0  0  0  1  0  0  0  1  1  0  0  0"},
    {app::kCmdToggleKpDirection,           "1  1  1  1  1  1  1  0  0  0  1  1  1  1  1"},
    {app::kCmdSiteSelect,                  "1  0  1  1  1  1  0  0  0  1  0  0  1  1  0"},
    {app::kCmdSiteSettings,                "1  0  1  1  1  1  0  0  0  1  0  0  1  1  0"},
    {app::kCmdGraphDailyMean,              "1  0  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdSystemSettings,              "1  0  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdAutoCollectionStatus,        "1  0  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdGraphKpFile,                 "1  1  1  1  1  1  1  0  0  1  1  1  1  1  1"},
    {app::kCmdFileOpen,                    "1  1  1  1  1  1  1  0  0  1  1  1  1  1  1"},
    {app::kCmdFilePrintPreview,            "1  1  1  1  1  1  1  1  1  1  1  1  1  1  1"},
    {app::kCmdAppAbout,                    "0  0  1  0  1  1  0  0  0  0  0  0  0  0  0"},
};
// clang-format on

TEST(CommandRules, TableOfConditions) {
    for (const Row& row : kRows) {
        // The blanks in a row only line it up with the heading. Keeping just the 0 and 1
        // characters turns "1  0  1" into "101", which can be indexed by column.
        std::string digits;
        for (const char* p = row.expected; *p; ++p)
            if (*p == '0' || *p == '1') digits += *p;
        // A row with a digit too few or too many would be compared with the wrong columns or read
        // past its end, so the test stops here and names the command.
        ASSERT_EQ(digits.size(), std::size(kColumns)) << row.id;
        for (std::size_t i = 0; i < std::size(kColumns); ++i) {
            // Built anew for every cell; otherwise the changes of earlier columns would pile up
            // and a column would no longer be the base with one change.
            CommandConditions c = Base();
            kColumns[i].apply(c);
            EXPECT_EQ(CommandAllowed(row.id, c), digits[i] == '1') << row.id << " with " << kColumns[i].name;
        }
    }
}

// The table sets the flags only all together, so it cannot tell a command tied to the wrong flag
// from a right one. Here single flags are set, and neighbours such as the site selection and the
// site settings must stay independent.
TEST(CommandRules, GateLocksOnlyItsOwnFlag) {
    // One flag set: its commands are locked, the others' not.
    CommandConditions c = Base();
    c.flags.connect = 1;
    EXPECT_FALSE(CommandAllowed(app::kCmdConnect, c));
    EXPECT_TRUE(CommandAllowed(app::kCmdShowMonitor, c));
    EXPECT_TRUE(CommandAllowed(app::kCmdSiteSelect, c));
    // Clears the connect flag first; left set, it would still refuse kCmdConnect two lines below.
    c.flags = {};
    c.flags.siteSelect = 1;
    EXPECT_TRUE(CommandAllowed(app::kCmdConnect, c));
    EXPECT_FALSE(CommandAllowed(app::kCmdSiteSelect, c));
    EXPECT_TRUE(CommandAllowed(app::kCmdSiteSettings, c));
    // CommandGate gives the name of the locking flag as text, hence the comparison by content. A
    // command that no flag locks gives nullptr, which agrees with the 1 of kCmdNextPage under
    // "flag set" in the table.
    EXPECT_STREQ(app::CommandGate(app::kCmdGraphZoom), "graphDisplay");
    EXPECT_EQ(app::CommandGate(app::kCmdNextPage), nullptr);
}

// Conditions that have no column in the table, each tried on the commands it matters to. A case
// checks the answer before and after its one change, so a command that is constantly on or
// constantly off cannot pass.
TEST(CommandRules, ConditionsOfTheDataAndTheCamcorder) {
    const struct {
        int id;
        void (*apply)(CommandConditions&);
        bool before, after;
    } cases[] = {
        // The day's collection is refused for a site of the old dialect with extended channels.
        {app::kCmdCollectDayData, [](CommandConditions& c) { c.extendedRefused = true; }, true, false},
        {app::kCmdEditKpCorrection, [](CommandConditions& c) { c.dataFile = true; }, false, true},
        // The commands that start a load stay off while one runs.
        {app::kCmdFileOpen, [](CommandConditions& c) { c.dataLoadRunning = true; }, true, false},
        {app::kCmdCorrectHeading, [](CommandConditions& c) { c.dataLoadRunning = true; }, true, false},
        // The reports and the weather marks read the loaded month.
        {app::kCmdDailyReport, [](CommandConditions& c) { c.dataLoadRunning = true; }, true, false},
        {app::kCmdMonthlyReport, [](CommandConditions& c) { c.dataLoadRunning = true; }, true, false},
        {app::kCmdAnnualReport, [](CommandConditions& c) { c.dataLoadRunning = true; }, true, false},
        {app::kCmdDvRecord, [](CommandConditions& c) { c.playMarker = 4904; }, false, true},
        {app::kCmdDvRecordPause, [](CommandConditions& c) { c.playMarker = 4302; }, false, true},
        {app::kCmdToggleKpDirection, [](CommandConditions& c) { c.kpDirectionWired = false; }, true, false},
    };
    for (const auto& k : cases) {
        CommandConditions c = Base();
        // The day's collection is allowed only in the connected columns of the table. Without the
        // link the answer would be false before the change too, and the refusal for extended
        // channels would prove nothing.
        if (k.id == app::kCmdCollectDayData) c.link = LinkStatus::Connected;
        EXPECT_EQ(CommandAllowed(k.id, c), k.before) << k.id;
        k.apply(c);
        EXPECT_EQ(CommandAllowed(k.id, c), k.after) << k.id;
    }
    // An open data file alone enables the KP correction, as the cases above show; with both
    // conditions present the running load must win.
    CommandConditions c = Base();
    c.dataFile = c.dataLoadRunning = true;
    EXPECT_FALSE(CommandAllowed(app::kCmdEditKpCorrection, c));
}

class CommandRulesFrameTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeFrame(false);
    }
};

TEST_F(CommandRulesFrameTest, EveryMenuItemButtonAndKeyHasARule) {
    // A set, because the same command can be reached from a menu, a button and a key; it is then
    // counted and tested once.
    std::set<int> ids;
    for (QAction* menu : frame->menuBar()->actions())
        for (QAction* item : menu->menu()->actions()) {
            // An item that opens a sub-menu is not taken as a command itself; the entries below it
            // are taken instead. The search goes one level down, so commands nested deeper would
            // not be collected.
            if (item->menu())
                for (QAction* sub : item->menu()->actions()) ids.insert(sub->data().toInt());
            else if (!item->isSeparator())
                ids.insert(item->data().toInt());
        }
    // The frame's tool bar is read after each load, so the three sets of buttons have to be loaded
    // one after another to be seen. Bar 130 is the one shown during playback.
    for (int bar : {128, 129, 130}) {
        frame->LoadToolBar(bar);
        for (QAction* a : frame->toolBar()->actions())
            if (!a->isSeparator()) ids.insert(a->data().toInt());
    }
    std::vector<QKeySequence> keys = {Qt::Key_PageUp, Qt::Key_PageDown};
    // Counts on Qt numbering F1 to F12 consecutively. With the two page keys and the six Ctrl
    // combinations this makes 20 keys.
    for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key) keys.emplace_back(key);
    for (int key : {Qt::Key_F, Qt::Key_P, Qt::Key_Q, Qt::Key_R, Qt::Key_S, Qt::Key_W}) keys.emplace_back(Qt::CTRL | key);
    for (const QKeySequence& key : keys) {
        // Each listed key must be bound to an action; the check has to end the test on a null one
        // because its data is read next.
        QAction* a = frame->KeyAction(key);
        ASSERT_NE(a, nullptr) << key.toString().toStdString();
        ids.insert(a->data().toInt());
    }
    // Guards the loop below, which would pass without testing anything if the menus, bars and keys
    // yielded no commands.
    EXPECT_GE(ids.size(), 38u);
    for (int id : ids) EXPECT_TRUE(app::HasCommandRule(id)) << id;
}

TEST_F(CommandRulesFrameTest, AHandlerRegisteredWithoutARuleFollowsItsRow) {
    int runs = 0;
    app::Commands().SetHandler(app::kCmdStopRecording, [&] { ++runs; });
    bool recording = false;
    // The hook refers to the local variable, so changing recording later changes what the rule
    // sees without installing the hook again.
    app::EditHooks().recording = [&] { return recording; };
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->ActionFor(app::kCmdStopRecording)->isEnabled());
    // The key of a greyed item does nothing even when it is sent.
    EXPECT_FALSE(app::Commands().Run(app::kCmdStopRecording));
    // Changing the state does not by itself redraw the action, so the update pass is run by hand
    // before the action is looked at.
    recording = true;
    frame->UpdateCommandUi();
    EXPECT_TRUE(frame->ActionFor(app::kCmdStopRecording)->isEnabled());
    // A disabled QAction ignores trigger(), so the count of 1 shows both that the pass enabled the
    // action and that the refused Run above never reached the handler.
    frame->KeyAction(QKeySequence(Qt::Key_F6))->trigger();
    EXPECT_EQ(runs, 1);
    // Locked by its flag, the rule is tested again when the command arrives.
    settings::Security().secondRecording = 1;
    // No update pass runs between setting the flag and this call, so the refusal comes from Run
    // itself and not from a greyed action. The table cannot show this lock: its flag columns have
    // no recording, where the command is off anyway.
    EXPECT_FALSE(app::Commands().Run(app::kCmdStopRecording));
    EXPECT_EQ(runs, 1);
}


TEST_F(CommandRulesFrameTest, OpeningAMenuAppliesTheRulesAtOnce) {
    app::Commands().SetHandler(app::kCmdStopRecording, [] {});
    bool recording = false;
    app::EditHooks().recording = [&] { return recording; };
    // Sets the known starting point, a greyed item; from here on the test never calls the pass
    // itself, so later changes must come from the menus or the timer.
    frame->UpdateCommandUi();
    QAction* stop = frame->ActionFor(app::kCmdStopRecording);
    ASSERT_FALSE(stop->isEnabled());
    recording = true;
    QMenu* menu = nullptr;
    for (QAction* m : frame->menuBar()->actions())
        if (m->text() == QStringLiteral("通信(&C)")) menu = m->menu();
    ASSERT_NE(menu, nullptr);
    // The sub-menu "ﾃﾞｰﾀ保存(&R)" holds the item; its own opening runs the pass as well.
    QMenu* sub = nullptr;
    // Takes the last entry that has a sub-menu, which is right as long as this menu holds just the
    // one.
    for (QAction* a : menu->actions())
        if (a->menu()) sub = a->menu();
    ASSERT_NE(sub, nullptr);
    // Emitting the signal runs the connected slots without showing a popup. No events are
    // processed before the check, so the timer cannot be what enabled the item.
    emit sub->aboutToShow();
    EXPECT_TRUE(stop->isEnabled());
    recording = false;
    // The opposite change through the parent menu: its opening must also refresh an item that sits
    // in the sub-menu.
    emit menu->aboutToShow();
    EXPECT_FALSE(stop->isEnabled());
    // And the short timer runs it without any menu.
    recording = true;
    // The loop ends as soon as the item is enabled; the five seconds are only the limit after
    // which the last check reports a failure instead of the test hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop->isEnabled() && std::chrono::steady_clock::now() < end) ProcessEvents();
    EXPECT_TRUE(stop->isEnabled());
}

}  // namespace
