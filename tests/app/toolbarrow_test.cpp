// The top row of the frame: the loaded toolbar and the credit bar share it while both fit the
// 1028-pixel frame; the playback toolbar is too wide for that, and then the credit bar takes a
// row of its own, so that none of the toolbar's buttons hides behind its extension arrow.

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <memory>

#include "app/CMainFrame.h"
#include "common/displaystate.h"
#include "tests/app/apptest.h"

namespace {

class ToolBarRowTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeFrame();
    }
    // The toolbar's buttons that are not on the bar itself (those in its extension menu).
    int HiddenButtons() const {
        int hidden = 0;
        for (QAction* a : frame->toolBar()->actions()) {
            if (a->isSeparator()) continue;
            QWidget* w = frame->toolBar()->widgetForAction(a);
            if (!w || !w->isVisible()) ++hidden;
        }
        return hidden;
    }
};

TEST_F(ToolBarRowTest, EveryButtonOfEachToolbarShows) {
    ASSERT_EQ(common::Display().displayMode.load(), common::kModeCamera);
    ASSERT_EQ(frame->WindowRect().width(), 1028);
    for (int resource : {128, 129, 130, 128}) {
        frame->LoadToolBar(resource);
        ProcessEvents();
        EXPECT_EQ(HiddenButtons(), 0) << "toolbar " << resource;
        EXPECT_TRUE(frame->creditBar()->isVisible());
        // Toolbar 128 leaves the credit bar beside it.
        if (resource == 128) {
            EXPECT_EQ(frame->creditBar()->y(), frame->toolBar()->y());
        }
    }
}

}  // namespace
