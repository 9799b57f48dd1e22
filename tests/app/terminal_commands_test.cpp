// The terminal's maintenance commands as the program wires them, sent to the running frame
// against the terminal simulator: each id puts its texts on the line (the simulator's log),
// with the frame's poll suspended around it and given back afterwards.

#include <QCoreApplication>
#include <QDialog>
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "collect/CDateSet.h"
#include "comm/link.h"
#include "common/datetime.h"
#include "settings/sitefile.h"
#include "tests/app/apptest.h"
#include "tools/terminal-sim/terminalsim.h"

namespace {

class TerminalCommandsTest : public apptest::SimFrameTest {
protected:
    // Fewer hours than one collection asks for: the erase may go ahead.
    TerminalCommandsTest() : SimFrameTest({.terminal = FewHours()}) {}
    static sim::TerminalOptions FewHours() {
        sim::TerminalOptions o;
        o.generateHours = 48;
        return o;
    }

    void SetUp() override {
        SimFrameTest::SetUp();
        if (HasFailure()) return;
        const std::string data = dir.path() + "/";
        settings::ModifySite([&](settings::SiteRecord& r) { r.settings.dataDir = data; });
        Connect();
    }
    // The date and time dialogs are taken with the text they propose; the rest run.
    void BeforeFrame() override {
        ui->modalHandler = [](QDialog& d) {
            if (qobject_cast<collect::TerminalTextDlg*>(&d)) {
                d.accept();
                return d.result();
            }
            return d.exec();
        };
    }

    // What the terminal received, without the frame's polls, once it has at least `count` lines
    // (the date and time commands read no reply, so their text may still be on its way).
    std::vector<std::string> Commands(std::size_t count = 0) const {
        std::vector<std::string> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            out.clear();
            for (const std::string& l : term->ReceivedLines())
                if (l != "TEST") out.push_back(l);
            if (out.size() >= count) break;
            ProcessEvents();
        } while (std::chrono::steady_clock::now() < end);
        return out;
    }
};

TEST_F(TerminalCommandsTest, EachCommandPutsItsTextsOnTheLine) {
    struct Case {
        int id;
        std::function<std::vector<std::string>()> expected;
    };
    const Case cases[] = {
        {app::kCmdFanOn, [] { return std::vector<std::string>{"FAN ON"}; }},
        {app::kCmdFanOff, [] { return std::vector<std::string>{"FAN OFF"}; }},
        {app::kCmdSetTerminalDate, [] { return std::vector<std::string>{"DATE=" + common::GetTodayString()}; }},
        {app::kCmdSetMeasurementMode,
         [] {
             std::vector<std::string> set;
             for (int n = 1; n <= 16; ++n) set.push_back("SET=" + std::to_string(n) + ",0");
             return set;
         }},
        {app::kCmdClearTerminalData, [] { return std::vector<std::string>{"DATA 120", "CONNECT", "CLEAR"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        term->ClearLog();
        ASSERT_TRUE(app::Commands().Run(c.id));
        const std::vector<std::string> expected = c.expected();
        EXPECT_EQ(Commands(expected.size()), expected);
        // The line is the poll's again.
        EXPECT_EQ(comm::Link().lineHeld.load(), 0);
    }
    EXPECT_FALSE(term->FanOn());
    EXPECT_TRUE(term->Store().lines.empty());

    // The time goes out as the dialog proposes it: the PC's time, "hh:mm:ss".
    term->ClearLog();
    ASSERT_TRUE(app::Commands().Run(app::kCmdSetTerminalTime));
    const std::vector<std::string> time = Commands(1);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time[0].substr(0, 5), "TIME=");
    EXPECT_EQ(time[0].size(), 13u);
    EXPECT_TRUE(ui->Messages().empty());

    // The disconnect switches a fan that is on off through the shell's hook.
    ASSERT_TRUE(app::Commands().Run(app::kCmdFanOn));
    ASSERT_TRUE(static_cast<bool>(app::Hooks().turnFanOff));
    term->ClearLog();
    ASSERT_EQ(comm::SuspendPolling(0), 0);
    app::Hooks().turnFanOff();
    comm::ResumePolling();
    EXPECT_EQ(Commands(), std::vector<std::string>{"FAN OFF"});
}

}  // namespace
