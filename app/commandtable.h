#pragma once
// The command table of the frame and the view: a command id maps to its handler. Menus, toolbar
// buttons, bar buttons and keys all send ids through Run(), which tests the command's enabling
// rule again before the handler acts. The rules are those of app/commandrules.h; areas register
// only their handlers, by the ids' names (app/commandids.h), e.g.
//   app::Commands().SetHandler(kCmdFanOn, OnFanOnCommand);
// and the row's rule stays in force. A command without a handler is disabled.
// Once the frame runs the table is read-only (platform/hooks.h): a change is refused.

#include <functional>
#include <map>
#include <vector>

namespace app {

struct CommandConditions;

class CommandTable {
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    // Without a rule the command follows its row of the rules; a rule given here replaces the
    // row's (for commands the rules do not know, and for tests). False (nothing changes) once
    // the frame runs.
    bool SetHandler(int id, Handler handler, Rule enabled = {});
    bool ClearHandler(int id);
    bool HasHandler(int id) const;
    bool IsEnabled(int id) const;
    // The same with the conditions gathered once (the update pass).
    bool IsEnabled(int id, const CommandConditions& conditions) const;
    // Runs the handler when the rule allows it; false when it did not run.
    bool Run(int id);
    // Runs the handler without the rule, for callers that call a handler directly (the frame's
    // destruction runs the disconnect handler). False when there is none.
    bool InvokeHandler(int id);
    std::vector<int> Ids() const;

private:
    struct Entry {
        Handler handler;
        Rule enabled;
    };
    std::map<int, Entry> entries_;
};

// The program's one command table.
CommandTable& Commands();

}  // namespace app
