/*
 * Keeps the hooks in one function-local registry, built on first use, which reading, editing and
 * resetting all go through.
 */
#include "app/shellhooks.h"

#include "platform/hooks.h"

namespace app {
namespace {
platform::Registry<ShellHooks>& Storage() {
    static platform::Registry<ShellHooks> hooks("shell hooks");
    return hooks;
}
}  // namespace

const ShellHooks& Hooks() { return Storage().Get(); }
ShellHooks& EditHooks() { return Storage().Edit(); }
void ResetShellHooks() { Storage().Reset(); }

}  // namespace app
