#include "app/shellhooks.h"

namespace app {

ShellHooks& Hooks() {
    static ShellHooks hooks;
    return hooks;
}

}  // namespace app
