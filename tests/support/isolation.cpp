#include "tests/support/isolation.h"

#include "platform/ui.h"

namespace testsupport {

void IsolatedTest::SetUp() {
    ResetAreas();
    ASSERT_FALSE(dir_.path().empty());
    ui_.ClearMessages();
    platform::InstallUi(&ui_);
    platform::InstallBridge(&bridge_);
}

void IsolatedTest::TearDown() {
    for (const std::string& box : ui_.TakeMessages()) ADD_FAILURE() << "unexpected message box: " << box;
    ResetAreas();
}

}  // namespace testsupport
