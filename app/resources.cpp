#include "app/resources.h"

#include <QtGlobal>

// Outside any namespace: the resource initialiser's name is global.
static void InitSorvikResources() { Q_INIT_RESOURCE(sorvik); }

namespace app {

void InitResources() {
    static bool done = false;
    if (!done) {
        InitSorvikResources();
        done = true;
    }
}

}  // namespace app
