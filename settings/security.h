#pragma once
// The password protection of the commands: twenty flags, one a function group, say which
// groups are locked; a locked command stays disabled until the password has been entered once
// (the security-released flag, kept for the rest of the run). Read and changed on the
// user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

constexpr int kSecurityFlagCount = 20;
// The flags' file in the program directory: the twenty flags as little-endian 32-bit integers,
// in the order of the record (a binary image despite its name).
constexpr const char* kSecurityFile = "secuflag.ini";
constexpr std::size_t kSecurityFileBytes = 80;

// The flags of this run (all 0 until "secuflag.ini" is read).
SecurityFlags& Security();

// 1 once the password was entered, or from the start when the system settings turn security off.
bool SecurityReleased();
void SetSecurityReleased(bool released);

// The gate of one flag: false (locked) when the flag is set and security is not released.
bool CheckSecurity(std::int32_t flag);

// The field of a flag by its member name ("connect"), or by its place in the file (0..19);
// null for a name or place that no flag has.
std::int32_t SecurityFlags::*SecurityFlagField(const char* name);
std::int32_t SecurityFlags::*SecurityFlagAt(int index);
// CheckSecurity of the named flag; a name no flag has locks nothing.
bool CheckSecurityByName(const char* flag);

// The 80-byte image of the flags, and the flags of an image: a short image gives the flags it
// holds whole and leaves the rest 0.
std::string EncodeSecurityFlags(const SecurityFlags& flags);
SecurityFlags DecodeSecurityFlags(std::string_view image);
// Reads "secuflag.ini" into the flags of this run: 0, or -1 when it cannot be read (the flags
// stay as they are; a missing file is not logged). A file shorter than 80 bytes is logged.
int ReadSecuFlags();
// Replaces "secuflag.ini" whole with the flags of this run: 0, or -1 (logged; the flags stay in
// effect for the run).
int WriteSecuFlags();

namespace detail {
void ResetSecurityState();
}

}  // namespace settings
