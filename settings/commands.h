#pragma once
// The two view commands of the settings area; the frame's command table calls them.

namespace settings {

// Site selection (command 32771): runs the site chooser and selects the chosen site.
void OnSiteSelectCommand();
// System settings (command 32814): runs the system settings dialog and saves on OK.
void OnSystemSettingsCommand();

}  // namespace settings
