/*
 * Undoes the start-up's wiring as well as the splash and translation state, and overwrites the
 * command table with a newly constructed one.
 */
#include "app/state.h"

#include "app/CSplashWnd.h"
#include "app/CZelApp.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"

namespace app {

void ResetAppState() {
    if (CSplashWnd::Instance()) CSplashWnd::HideSplashScreen();
    CSplashWnd::EnableSplashScreen(true);
    RemoveQtTranslation();
    ResetShellHooks();
    Commands() = CommandTable{};
    ResetViewCreationSteps();
}

}  // namespace app
