#pragma once
// The bitmaps and icons of res/, linked into the application library.

namespace app {

// Makes the ":/res/..." files available; safe to call more than once.
void InitResources();

}  // namespace app
