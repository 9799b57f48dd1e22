#include "settings/hooks.h"

namespace settings {
namespace {
SettingsHooks& Storage() {
    static SettingsHooks hooks;
    return hooks;
}
}  // namespace

// Filled once at start-up, before any worker thread runs.
void SetSettingsHooks(SettingsHooks hooks) { Storage() = std::move(hooks); }
const SettingsHooks& Hooks() { return Storage(); }

}  // namespace settings
