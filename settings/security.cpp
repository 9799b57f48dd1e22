/*
 * Holds the lock flags and the released state of the run, and moves the flags between memory and
 * their file. One table of names and member pointers serves lookup by name, lookup by index,
 * encoding and decoding, so its order is the file layout. ReadSecuFlags replaces the flags and
 * WriteSecuFlags saves them, while the released state is not written to the file. The globals have
 * no lock of their own.
 */
#include "settings/security.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "common/errorlog.h"
#include "platform/binimage.h"
#include "platform/files.h"

namespace settings {

namespace {
SecurityFlags g_flags;
bool g_released = false;

// Pairs a name with a pointer to member, so the same entry works on a SecurityFlags object being
// coded as well as on g_flags.
struct FlagField {
    const char* name;
    std::int32_t SecurityFlags::*field;
};

// In the order of the file.
constexpr FlagField kFields[] = {
    {"collectData", &SecurityFlags::collectData},       {"autoStartStop", &SecurityFlags::autoStartStop},
    {"autoStatus", &SecurityFlags::autoStatus},         {"autoConditions", &SecurityFlags::autoConditions},
    {"connect", &SecurityFlags::connect},               {"maintenance", &SecurityFlags::maintenance},
    {"dataDisplay", &SecurityFlags::dataDisplay},       {"fanControl", &SecurityFlags::fanControl},
    {"sixMonthGraph", &SecurityFlags::sixMonthGraph},   {"graphDisplay", &SecurityFlags::graphDisplay},
    {"dailyReport", &SecurityFlags::dailyReport},       {"weatherMarks", &SecurityFlags::weatherMarks},
    {"monthlyReport", &SecurityFlags::monthlyReport},   {"annualReport", &SecurityFlags::annualReport},
    {"secondRecording", &SecurityFlags::secondRecording}, {"screenSwitch", &SecurityFlags::screenSwitch},
    {"siteSelect", &SecurityFlags::siteSelect},         {"sitePrint", &SecurityFlags::sitePrint},
    {"siteSettings", &SecurityFlags::siteSettings},     {"systemSettings", &SecurityFlags::systemSettings},
};
// The loops and SecurityFlagAt index the table up to this count; the check catches a missing entry
// but not two swapped ones.
static_assert(std::size(kFields) == kSecurityFlagCount);
}  // namespace

SecurityFlags& Security() { return g_flags; }

bool SecurityReleased() { return g_released; }

void SetSecurityReleased(bool released) { g_released = released; }

bool CheckSecurity(std::int32_t flag) { return flag == 0 || g_released; }

std::int32_t SecurityFlags::*SecurityFlagField(const char* name) {
    if (!name) return nullptr;
    for (const FlagField& f : kFields)
        if (std::strcmp(f.name, name) == 0) return f.field;
    return nullptr;
}

std::int32_t SecurityFlags::*SecurityFlagAt(int index) {
    if (index < 0 || index >= kSecurityFlagCount) return nullptr;
    return kFields[index].field;
}

bool CheckSecurityByName(const char* flag) {
    std::int32_t SecurityFlags::*field = SecurityFlagField(flag);
    // A name that no flag has locks nothing: the rule is then decided by its own conditions.
    return !field || CheckSecurity(g_flags.*field);
}

std::string EncodeSecurityFlags(const SecurityFlags& flags) {
    platform::BinWriter w(kSecurityFileBytes);
    // Entry i goes to byte 4 x i: connect, at index 4, fills bytes 16 to 19.
    for (int i = 0; i < kSecurityFlagCount; ++i) w.PutI32(4 * static_cast<std::size_t>(i), flags.*kFields[i].field);
    return w.ImageString();
}

SecurityFlags DecodeSecurityFlags(std::string_view image) {
    SecurityFlags flags;
    platform::BinReader r(image);
    // A short file keeps the flags it holds whole; the rest stay 0 (unlocked).
    for (int i = 0; i < kSecurityFlagCount; ++i) {
        const std::size_t off = 4 * static_cast<std::size_t>(i);
        // With a 10-byte image, flags 0 and 1 fit (bytes 0 to 7); flag 2 would need bytes up to
        // 11, so the loop stops.
        if (off + 4 > image.size()) break;
        flags.*kFields[i].field = r.I32(off);
    }
    return flags;
}

int ReadSecuFlags() {
    std::string image;
    const int error = platform::ReadFilePrefix(common::ProgramPath(kSecurityFile), kSecurityFileBytes, image);
    if (error != 0) {
        // No file is the normal case of a system without protection.
        if (error != ENOENT)
            common::WriteErrorLog(std::string(kSecurityFile) + " 読込エラー: " + platform::FileErrorText(error));
        return -1;
    }
    // A short file is still used and counts as read; flags beyond its end become 0 even if they
    // were set before.
    if (image.size() < kSecurityFileBytes)
        common::WriteErrorLog(std::string(kSecurityFile) + " が短すぎます: " + std::to_string(image.size()) + " バイト");
    g_flags = DecodeSecurityFlags(image);
    return 0;
}

int WriteSecuFlags() {
    const std::string path = common::ProgramPath(kSecurityFile);
    if (platform::WriteWholeFile(path, EncodeSecurityFlags(g_flags)) != 0) {
        // errno is saved at once, since building the log text may change it.
        const int e = errno;
        common::WriteErrorLog(std::string(kSecurityFile) + " 書込エラー: " + std::strerror(e));
        return -1;
    }
    return 0;
}

namespace detail {
void ResetSecurityState() {
    g_flags = SecurityFlags{};
    g_released = false;
}
}  // namespace detail

}  // namespace settings
