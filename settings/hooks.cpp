/*
 * Keeps the hooks in one function-local registry, created on first use, which setting, reading and
 * resetting all go through.
 */
#include "settings/hooks.h"

namespace settings {
namespace {
platform::Registry<SettingsHooks>& Storage() {
    static platform::Registry<SettingsHooks> hooks("settings hooks");
    return hooks;
}
}  // namespace

bool SetSettingsHooks(SettingsHooks hooks) { return Storage().Set(std::move(hooks)); }
const SettingsHooks& Hooks() { return Storage().Get(); }

void detail::ResetSettingsHooks() { Storage().Reset(); }

}  // namespace settings
