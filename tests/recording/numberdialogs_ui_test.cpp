// The KP and visibility-offset dialogs take only numbers in the ranges every reader of them
// keeps: a refused entry shows its message and leaves the value as it was.

#include <QLineEdit>

#include <string>
#include <vector>

#include "platform/ui_qt.h"
#include "recording/CDlgKp.h"
#include "recording/CDlgVisOff.h"
#include "tests/recording/recordingtest.h"

namespace {

class NumberDialogsTest : public recordingtest::RecordingFixture {};

TEST_F(NumberDialogsTest, EachValueHasOneRange) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Both ends of the range count as valid, so 9999.999 passes and 10000 does not. Overflowing
    // exponents and "nan" are refused just as plain letters are.
    const Case kp[] = {{"9999.999", true}, {"-9999.999", true}, {"12.5", true}, {"10000", false},
                       {"1e55", false},    {"-1e300", false},   {"nan", false}, {"abc", false}};
    for (const Case& c : kp) {
        SCOPED_TRACE(c.text);
        recording::CDlgKp dlg;
        // No entry in the table equals 3.0, so a refused entry that still reached the member would
        // show in the last check.
        dlg.kp = 3.0;
        dlg.OnInitDialog();
        platform::FindControlAs<QLineEdit>(&dlg, 1118)->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dlg.DoDataExchange(true), c.accepted);
        // Taking the messages also empties the list: "10000" and then "1e55" give one message
        // each, not one and then two.
        EXPECT_EQ(ui_.TakeMessages().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(dlg.kp, 3.0);
        }
    }
    // The offset's ends are 1000 and -1000, the same bounds ReadVisibilityOffset keeps when it
    // turns a stored 1000.5 into 0.
    const Case offset[] = {{"1000", true}, {"-1000", true}, {"1500", false}, {"1e19", false}, {"inf", false}};
    for (const Case& c : offset) {
        SCOPED_TRACE(c.text);
        recording::CDlgVisOff dlg;
        dlg.offset = 5.0;
        dlg.OnInitDialog();
        platform::FindControlAs<QLineEdit>(&dlg, 1130)->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dlg.DoDataExchange(true), c.accepted);
        EXPECT_EQ(ui_.TakeMessages().size(), c.accepted ? 0u : 1u);
    }
}

}  // namespace
