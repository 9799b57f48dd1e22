// The rename command with its dialog: the chooser in the site's data directory, both edits
// showing the chosen base name, the 120-byte limits in CP932, and the renames from the chosen
// file's name whatever the old-name edit shows.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/CDlgRename.h"
#include "review/renamecommand_ui.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "tests/review/renametest.h"

namespace {

using Names = std::vector<std::string>;

class RenameCommandTest : public renametest::RenameFixture {
protected:
    void SetUp() override {
        RenameFixture::SetUp();
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        rec.settings.dataDir = "data";
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
    }
    static QLineEdit* Edit(QDialog& d, int id) { return platform::FindControlAs<QLineEdit>(&d, id); }
};

TEST_F(RenameCommandTest, ChooseRenameAll) {
    Make({"261219100000.DAT", "261219100000.KP", "261219100000.wmv"});
    std::string folder;
    platform::UiForms forms = platform::Forms();
    forms.chooseDataFile = [&](const std::string& f, const std::string&) -> std::optional<std::string> {
        folder = f;
        return Path("261219100000.DAT");
    };
    platform::SetForms(forms);
    std::vector<std::string> shown;
    ui_.modalHandler = [&](QDialog& d) {
        shown = {d.windowTitle().toStdString(), Edit(d, 1138)->text().toStdString(), Edit(d, 1139)->text().toStdString()};
        Edit(d, 1138)->setText(QStringLiteral("something else"));
        Edit(d, 1139)->setText(QStringLiteral("峠の上り"));
        d.accept();
        return d.result();
    };
    review::OnRenameDataFile();
    EXPECT_EQ(folder, Data() + "/");
    EXPECT_EQ(shown, (Names{"データファイル名の変更", "261219100000", "261219100000"}));
    EXPECT_EQ(Files(), (Names{"峠の上り.DAT", "峠の上り.KP", "峠の上り.wmv"}));

    // Cancel in the chooser or the dialog renames nothing.
    ui_.modalHandler = [](QDialog&) { return platform::kDialogRejected; };
    forms.chooseDataFile = [&](const std::string&, const std::string&) -> std::optional<std::string> {
        return Path("峠の上り.DAT");
    };
    platform::SetForms(forms);
    review::OnRenameDataFile();
    forms.chooseDataFile = [](const std::string&, const std::string&) -> std::optional<std::string> { return std::nullopt; };
    platform::SetForms(forms);
    review::OnRenameDataFile();
    EXPECT_EQ(Files(), (Names{"峠の上り.DAT", "峠の上り.KP", "峠の上り.wmv"}));
}

TEST_F(RenameCommandTest, NamesAreLimitedIn932Bytes) {
    review::CDlgRename dlg;
    dlg.oldName = "a";
    dlg.OnInitDialog();
    // 60 double-byte characters are 120 bytes; one more is refused though it is far below 120
    // characters.
    QString sixty;
    for (int i = 0; i < 60; ++i) sixty += QStringLiteral("道");
    Edit(dlg, 1139)->setText(sixty);
    EXPECT_TRUE(dlg.DoDataExchange(true));
    EXPECT_EQ(dlg.newName, sixty.toStdString());
    Edit(dlg, 1139)->setText(sixty + QStringLiteral("x"));
    EXPECT_FALSE(dlg.DoDataExchange(true));
    EXPECT_EQ(ui_.TakeMessages(), Names{"120 文字以内で入力してください。"});
    EXPECT_EQ(dlg.newName, sixty.toStdString());
    // The old-name edit has the same limit.
    Edit(dlg, 1138)->setText(QString(121, QLatin1Char('a')));
    EXPECT_FALSE(dlg.DoDataExchange(true));
    EXPECT_EQ(ui_.TakeMessages().size(), 1u);
}

}  // namespace
