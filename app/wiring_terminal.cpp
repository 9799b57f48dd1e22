// The terminal's maintenance and collection commands enter the command table here; their
// enabling rules are the frame's. The disconnect switches the fan off through the shell hook.
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "comm/terminal.h"
#include "comm/terminalcommands.h"

namespace app {

void WireTerminal() {
    CommandTable& t = Commands();
    t.SetHandler(kCmdFanOn, [] { comm::OnFanOnCommand(); });
    t.SetHandler(kCmdFanOff, [] { comm::OnFanOffCommand(); });
    t.SetHandler(kCmdCollectAllData, [] { comm::OnCollectAllDataCommand(); });
    t.SetHandler(kCmdCollectDayData, [] { comm::OnCollectDayDataCommand(); });
    t.SetHandler(kCmdSetTerminalDate, [] { comm::OnSetTerminalDateCommand(); });
    t.SetHandler(kCmdSetTerminalTime, [] { comm::OnSetTerminalTimeCommand(); });
    t.SetHandler(kCmdSetMeasurementMode, [] { comm::OnSetMeasurementModeCommand(); });
    t.SetHandler(kCmdClearTerminalData, [] { comm::OnClearTerminalDataCommand(); });
    EditHooks().turnFanOff = [] { comm::TurnFanOff(); };
}

}  // namespace app
