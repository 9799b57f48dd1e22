#pragma once
// The enabling rules of every command of the menus, keys, toolbars and bars: the one place
// where it is decided whether a command may run. A rule first applies the security gate of
// its SecurityFlags entry (locked while the flag is set and security is not released), then
// its own conditions. The command table (app/commandtable.h) asks here for every command that
// was registered without a rule of its own; the frame's update pass greys the items with the
// same answer, and Run() asks again before the handler acts.

#include <cstdint>
#include <vector>

#include "comm/link.h"
#include "settings/security.h"

namespace app {

// What the rules read, gathered once per update pass.
struct CommandConditions {
    settings::SecurityFlags flags;
    bool released = false;     // the security-released flag
    bool securityOff = false;  // SystemSettings.securityOff != 0
    comm::LinkStatus link = comm::LinkStatus::Disconnected;
    bool pollIdle = false;  // LinkState.pollIdle = 1
    bool fanOn = false;     // LinkState.fanOn = 1
    bool playback = false;  // a video plays
    bool paused = false;    // its transport is frozen (play marker 4298)
    int playMarker = 0;
    bool recording = false;  // per-second recording runs
    bool autoMode = false;   // automatic collection is on
    std::int32_t displayMode = 0;
    std::int32_t drawJob = 0;
    bool dataFile = false;           // a data file path exists
    bool dataLoadRunning = false;    // a data file load runs
    bool extendedRefused = false;    // HasExtendedChannels of the site in memory is -1
    bool kpDirectionWired = false;   // the KP direction can be read and set
};

// The conditions of now.
CommandConditions CurrentConditions();

// True when the command has a row in the rules.
bool HasCommandRule(int id);
// The rule of id under c; a command without a row is always enabled.
bool CommandAllowed(int id, const CommandConditions& c);
// Every id that has a row.
std::vector<int> RuledCommandIds();

// The flag name of a command's gate ("connect"), or null when it has none.
const char* CommandGate(int id);

}  // namespace app
