/*
 * Puts the settings back to their start values by calling each owner's reset in turn and
 * publishing a default site record with empty roles.
 */
#include "settings/state.h"

#include "settings/hooks.h"
#include "settings/password.h"
#include "settings/security.h"
#include "settings/sitefile.h"

namespace settings {

void ResetSettingsState() {
    detail::ResetSettingsHooks();
    detail::ResetSiteListState();
    PublishSite(DefaultSiteRecord(), ElementRoles{});
    detail::ResetSystemSettingsState();
    detail::ResetSecurityState();
    detail::ResetPasswordState();
}

}  // namespace settings
