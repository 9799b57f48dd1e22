#pragma once
// The process-wide state of the settings back at its start values: the default site list
// (site 1 current), the default site record and roles, the default system settings, solar
// factor, snow channel and version texts, no security flags and not released, no protected files and no hooks. The test fixtures
// call it around every test, so that no test sees what another one left.

namespace settings {

void ResetSettingsState();

namespace detail {
// The parts of ResetSettingsState kept in the files that own the state.
void ResetSiteListState();
void ResetSystemSettingsState();
}  // namespace detail

}  // namespace settings
