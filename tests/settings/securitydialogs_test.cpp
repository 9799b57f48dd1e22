// The security settings dialog and the password dialogs, driven as the user would.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "platform/ui_qt.h"
#include "settings/CPasswordDlg.h"
#include "settings/CSecuSet.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;

namespace {

class SecurityDialogTest : public settingstest::PasswordStoreTest {
protected:
    static void Type(QDialog& d, int id, const char* text) {
        auto* e = platform::FindControlAs<QLineEdit>(&d, id);
        ASSERT_NE(e, nullptr) << id;
        e->setText(QString::fromUtf8(text));
    }
    static void Click(QDialog& d, int id) { platform::FindControlAs<QPushButton>(&d, id)->click(); }
    // The prompt's text, without the line breaks of its layout; each of its lines fits the label,
    // so none is wrapped again where the line happens to end (inside a word).
    static QString Prompt(QDialog& d) {
        auto* label = platform::FindControlAs<QLabel>(&d, CPasswordDlg::kIdPrompt);
        const QFontMetrics fm(label->font());
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            EXPECT_LE(fm.horizontalAdvance(line), label->width()) << line.toStdString();
        return label->text().remove(QLatin1Char('\n'));
    }
};

TEST_F(SecurityDialogTest, CheckingOnlySiteSelectionWritesEightyBytesWithOneAtOffset64) {
    Security().connect = 1;
    ui_.modalHandler = [](QDialog& d) {
        auto* connect = platform::FindControlAs<QCheckBox>(&d, 1092);
        EXPECT_TRUE(connect && connect->isChecked());
        for (QCheckBox* box : d.findChildren<QCheckBox*>()) box->setChecked(false);
        platform::FindControlAs<QCheckBox>(&d, 1088)->setChecked(true);
        EXPECT_EQ(platform::FindControlAs<QCheckBox>(&d, 1088)->text(), QStringLiteral("観測地点選択"));
        EXPECT_EQ(d.findChildren<QCheckBox*>().size(), 20);
        Click(d, 1);
        return d.result();
    };
    RunSecuritySettings();
    std::string expected(80, '\0');
    expected[64] = 1;
    EXPECT_EQ(Bytes(kSecurityFile), expected);
    EXPECT_EQ(Security().siteSelect, 1);
    EXPECT_EQ(Security().connect, 0);

    // Cancel keeps the flags and the file.
    ui_.modalHandler = [](QDialog& d) {
        platform::FindControlAs<QCheckBox>(&d, 1091)->setChecked(true);
        Click(d, 2);
        return d.result();
    };
    RunSecuritySettings();
    EXPECT_EQ(Security().systemSettings, 0);
    EXPECT_EQ(Bytes(kSecurityFile), expected);
}

TEST_F(SecurityDialogTest, FirstPasswordAskedTwiceThenTheDialogUnlocksWithIt) {
    ui_.modalHandler = [](QDialog& d) {
        EXPECT_EQ(Prompt(d), QStringLiteral("このﾌﾟﾛｸﾞﾗﾑはﾊﾟｽﾜｰﾄﾞにより保護されています。ﾊﾟｽﾜｰﾄﾞを入力してください。"));
        Type(d, CPasswordDlg::kIdEntry, "pw-1");
        Click(d, 1);
        EXPECT_EQ(Prompt(d), QString::fromUtf8(kPasswordConfirmPrompt));
        EXPECT_TRUE(platform::FindControlAs<QLineEdit>(&d, CPasswordDlg::kIdEntry)->text().isEmpty());
        Type(d, CPasswordDlg::kIdEntry, "pw-2");
        Click(d, 1);
        EXPECT_EQ(Prompt(d), QString::fromUtf8(kPasswordPrompt));
        Type(d, CPasswordDlg::kIdEntry, "pw-1");
        Click(d, 1);
        Type(d, CPasswordDlg::kIdEntry, "pw-1");
        Click(d, 1);
        return d.result();
    };
    EXPECT_EQ(RunPasswordDialog(), 1);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{kPasswordMismatchText});
    EXPECT_TRUE(CheckStoredPassword("pw-1"));

    ui_.modalHandler = [](QDialog& d) {
        Type(d, CPasswordDlg::kIdEntry, "pw-2");
        Click(d, 1);
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        Click(d, 2);
        return d.result();
    };
    EXPECT_EQ(RunPasswordDialog(), 0);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{kPasswordWrongText});
}

TEST_F(SecurityDialogTest, ChangeDialogRefusesAWrongCurrentAndAnEmptyNewPassword) {
    ASSERT_TRUE(StorePassword("old"));
    ui_.modalHandler = [](QDialog& d) {
        Type(d, CPasswordChangeDlg::kIdCurrent, "bad");
        Type(d, CPasswordChangeDlg::kIdNew, "n1");
        Type(d, CPasswordChangeDlg::kIdConfirm, "n1");
        Click(d, 1);
        Type(d, CPasswordChangeDlg::kIdCurrent, "old");
        Type(d, CPasswordChangeDlg::kIdNew, "");
        Type(d, CPasswordChangeDlg::kIdConfirm, "");
        Click(d, 1);
        Type(d, CPasswordChangeDlg::kIdNew, "n1");
        Type(d, CPasswordChangeDlg::kIdConfirm, "n1");
        Click(d, 1);
        return d.result();
    };
    EXPECT_TRUE(RunPasswordChange());
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{kPasswordWrongText, kPasswordEmptyText}));
    EXPECT_TRUE(CheckStoredPassword("n1"));
}

}  // namespace
