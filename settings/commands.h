#pragma once
// The two view commands of the settings area; the frame's command table calls them. Part of
// settings_ui (the dialogs).

namespace settings {

// Site selection (app::kCmdSiteSelect): runs the site chooser and selects the chosen site.
void OnSiteSelectCommand();
// System settings (app::kCmdSystemSettings): runs the system settings dialog and saves on OK.
void OnSystemSettingsCommand();

}  // namespace settings
