#pragma once
// The password protection of the commands: twenty flags, one a function group, say which
// groups are locked; a locked command stays disabled until the password has been entered once
// (the security-released flag, kept for the rest of the run). Read and changed on the
// user-interface thread only.

#include <cstdint>

namespace settings {

struct SecurityFlags {
    // In the order of "secuflag.ini" (offset 4 x (number - 1)).
    std::int32_t collectData = 0;
    std::int32_t autoStartStop = 0;
    std::int32_t autoStatus = 0;
    std::int32_t autoConditions = 0;
    std::int32_t connect = 0;
    std::int32_t maintenance = 0;
    std::int32_t dataDisplay = 0;
    std::int32_t fanControl = 0;
    std::int32_t sixMonthGraph = 0;
    std::int32_t graphDisplay = 0;
    std::int32_t dailyReport = 0;
    std::int32_t weatherMarks = 0;
    std::int32_t monthlyReport = 0;
    std::int32_t annualReport = 0;
    std::int32_t secondRecording = 0;
    std::int32_t screenSwitch = 0;
    std::int32_t siteSelect = 0;
    std::int32_t sitePrint = 0;
    std::int32_t siteSettings = 0;
    std::int32_t systemSettings = 0;
};

// The flags of this run (all 0 until "secuflag.ini" is read).
SecurityFlags& Security();

// 1 once the password was entered, or from the start when the system settings turn security off.
bool SecurityReleased();
void SetSecurityReleased(bool released);

// The gate of one flag: false (locked) when the flag is set and security is not released.
bool CheckSecurity(std::int32_t flag);

namespace detail {
void ResetSecurityState();
}

}  // namespace settings
