#include "settings/security.h"

namespace settings {

namespace {
SecurityFlags g_flags;
bool g_released = false;
}  // namespace

SecurityFlags& Security() { return g_flags; }

bool SecurityReleased() { return g_released; }

void SetSecurityReleased(bool released) { g_released = released; }

bool CheckSecurity(std::int32_t flag) { return flag == 0 || g_released; }

namespace detail {
void ResetSecurityState() {
    g_flags = SecurityFlags{};
    g_released = false;
}
}  // namespace detail

}  // namespace settings
