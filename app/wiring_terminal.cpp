// The terminal's maintenance and collection commands enter the command table here; their
// enabling rules are the frame's. The disconnect switches the fan off through the shell hook.
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "collect/terminalcommands.h"
#include "comm/terminal.h"

namespace app {

void WireTerminal() {
    CommandTable& t = Commands();
    t.SetHandler(kCmdFanOn, [] { collect::OnFanOnCommand(); });
    t.SetHandler(kCmdFanOff, [] { collect::OnFanOffCommand(); });
    t.SetHandler(kCmdCollectAllData, [] { collect::OnCollectAllDataCommand(); });
    t.SetHandler(kCmdCollectDayData, [] { collect::OnCollectDayDataCommand(); });
    t.SetHandler(kCmdSetTerminalDate, [] { collect::OnSetTerminalDateCommand(); });
    t.SetHandler(kCmdSetTerminalTime, [] { collect::OnSetTerminalTimeCommand(); });
    t.SetHandler(kCmdSetMeasurementMode, [] { collect::OnSetMeasurementModeCommand(); });
    t.SetHandler(kCmdClearTerminalData, [] { collect::OnClearTerminalDataCommand(); });
    EditHooks().turnFanOff = [] { comm::TurnFanOff(); };
}

}  // namespace app
