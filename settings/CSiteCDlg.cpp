/*
 * Extends the site chooser with buttons that edit or delete the selected entry. Both handlers
 * first ask the security check, then make the chosen entry the list's current one while the work
 * runs, and put the remembered entry back at the end. This is needed because the site dialog and
 * the delete routine are not told an index. The command runs the dialog through RunSiteChoice, as
 * the plain chooser does.
 */
#include "settings/CSiteCDlg.h"

#include <QPushButton>

#include "common/messages.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "settings/CSiteSDlg.h"
#include "settings/security.h"
#include "settings/sitelist.h"

namespace settings {
namespace {

// The edit and delete buttons are locked with the site settings command.
bool SiteSettingsReleased() {
    if (CheckSecurity(Security().siteSettings)) return true;
    platform::Ui().ShowMessage("パスワードを入力してください。", platform::MsgIcon::Warning);
    return false;
}

}  // namespace

CSiteCDlg::CSiteCDlg(QWidget* parent) : CSiteSel(parent, "観測情報の設定", "観測情報名") {
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    // Also moves the OK and Cancel buttons made by the base class, ids 1 and 2, so that all four
    // share one row. At 46 units wide they cover 7 to 53, 56 to 102, 107 to 153 and 156 to 202.
    auto place = [&](int id, int x) {
        if (QWidget* w = platform::FindControl(this, id)) w->setGeometry(dx(x), dy(120), dx(46), dy(14));
    };
    auto* edit = new QPushButton(QStringLiteral("詳細設定(&S)"), this);
    platform::SetControlId(edit, 3);
    auto* del = new QPushButton(QStringLiteral("削除(&D)"), this);
    platform::SetControlId(del, 4);
    place(3, 7);
    place(4, 56);
    place(1, 107);
    place(2, 156);
    connect(edit, &QPushButton::clicked, this, &CSiteCDlg::OnEditSite);
    connect(del, &QPushButton::clicked, this, &CSiteCDlg::OnDeleteSite);
}

void CSiteCDlg::OnEditSite() {
    if (!SiteSettingsReleased()) return;
    const int index = SelectedIndex();
    if (index < 0) return;
    SiteList& list = Sites();
    const std::int16_t remembered = list.currentSite;
    list.currentSite = static_cast<std::int16_t>(index);
    CSiteSDlg::RunForCurrentSite(this);
    RefreshEntry(index);
    // The record still holds the edited site; the command reloads when this dialog ends.
    list.currentSite = remembered;
}

void CSiteCDlg::OnDeleteSite() {
    if (!SiteSettingsReleased()) return;
    const int index = SelectedIndex();
    if (index < 0) return;
    // Zero is the answer that confirms; with anything else the entry is left alone.
    if (common::AskOkCancel("  削除してもよろしいですか ？？  ") != 0) return;
    SiteList& list = Sites();
    const std::int16_t remembered = list.currentSite;
    list.currentSite = static_cast<std::int16_t>(index);
    if (DeleteSiteFile(kSiteListFile) != 0) common::err_disp("観測地点リスト(kessit.dat)を保存できません。");
    // Done after a failed delete as well, so the line shows what the list in memory now holds.
    RefreshEntry(index);
    list.currentSite = remembered;
}

void OnSiteSettingsCommand() {
    CSiteCDlg dlg(platform::DialogParent());
    RunSiteChoice(dlg);
}

}  // namespace settings
