/*
 * Runs the site settings dialog on the current site's record in memory. The header and terminal
 * fields wait in a form until OK, when accept checks them on a copy of the record and
 * RunForCurrentSite stores and saves them. The channel dialog, the layout sheets and the site copy
 * are opened from here, and the channel list or the fields are refreshed from the record where
 * they may have changed. The form must be loaded from the record before OnInitDialog fills the
 * controls.
 */
#include "settings/CSiteSDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/messages.h"
#include "platform/cp932.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "settings/CGrpPg.h"
#include "settings/CMonPg.h"
#include "settings/CSigChDlg.h"
#include "settings/CSiteSel.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"

namespace settings {
namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

QStringList Items(const std::vector<std::string>& items) {
    QStringList out;
    for (const std::string& s : items) out << Q(s);
    return out;
}

// A list the user cannot change (or one whose stored value no item names) keeps its field.
int ComboIndex(const QComboBox* box, int kept) { return box->currentIndex() >= 0 ? box->currentIndex() : kept; }

}  // namespace

CSiteSDlg::CSiteSDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("観測情報の設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // Taken after setFont, since the whole layout below is scaled by the metrics of the dialog's
    // font.
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(327), dy(139));

    auto label = [&](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(dx(x), dy(y + 2), dx(w), dy(10));
        return l;
    };
    auto edit = [&](int id, int x, int y, int w, int maxChars) {
        auto* e = new QLineEdit(this);
        platform::SetControlId(e, id);
        // A limit in characters; the bytes a text takes are checked on OK.
        e->setMaxLength(maxChars);
        e->setGeometry(dx(x), dy(y), dx(w), dy(12));
        return e;
    };
    auto combo = [&](int id, int x, int y, int w, const std::vector<std::string>& items) {
        auto* c = new QComboBox(this);
        platform::SetControlId(c, id);
        c->addItems(Items(items));
        c->setGeometry(dx(x), dy(y), dx(w), dy(13));
        return c;
    };
    auto check = [&](int id, const char* text, int x, int y) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        platform::SetControlId(c, id);
        c->setGeometry(dx(x), dy(y), dx(190), dy(10));
        return c;
    };
    auto button = [&](int id, const char* text, int x, int y, int w) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        platform::SetControlId(b, id);
        b->setGeometry(dx(x), dy(y), dx(w), dy(14));
        return b;
    };

    label("観測情報", 7, 7, 52);
    name_ = edit(1005, 62, 7, 96, 20);
    code_ = edit(1006, 162, 7, 45, 6);
    // The hidden controls must still be created: DoDataExchange fills and reads them like the
    // visible ones and does not test the pointers. Their values thus make the same way through the
    // form as the others.
    label("電話番号", 7, 7, 52)->hide();
    telephone_ = edit(1007, 62, 7, 96, 18);
    telephone_->hide();
    connection_ = combo(1008, 162, 7, 45, ConnectionTypeItems());
    connection_->hide();
    label("ファイル出力先", 7, 24, 55);
    folder_ = edit(1010, 62, 24, 117, 120);
    auto* browse = button(1111, "参照", 182, 23, 25);
    label("保存間隔", 7, 41, 52);
    saveInterval_ = combo(1012, 62, 41, 60, SaveIntervalItems());
    // The save interval, port and speed lists are disabled, so they only show what is stored.
    // Saving still reads them, and gets back the item that was set.
    saveInterval_->setEnabled(false);
    label("通信ポｰト", 7, 57, 52);
    port_ = combo(1013, 62, 57, 60, PortItems());
    port_->setEnabled(false);
    label("通信速度", 7, 73, 52);
    baud_ = combo(1014, 62, 73, 60, BaudItems());
    baud_->setEnabled(false);
    oldTerminal_ = check(1085, "旧ﾀｲﾌﾟのﾃﾞｰﾀﾀｰﾐﾅﾙを使用する", 7, 90);
    directColumns_ = check(1107, "接続先ﾁｬﾝﾈﾙ変更をﾌｧｲﾙに反映する", 7, 102);
    smallSnow_ = check(1106, "積雪ﾃﾞｰﾀの1cmを無効とする", 120, 41);
    smallSnow_->hide();
    extendedReports_ = check(1108, "拡張ﾁｬﾝﾈﾙを帳票出力する", 120, 53);
    extendedReports_->hide();
    reverseKp_ = check(1135, "ＫＰ間を逆走する", 120, 65);
    reverseKp_->hide();
    auto* monitor = button(4, "ﾓﾆﾀｰ画面設定", 7, 118, 62);
    auto* graph = button(5, "ｸﾞﾗﾌ画面設定", 72, 118, 62);
    auto* copy = button(6, "ｺﾋﾟｰ", 137, 118, 40);

    label("チャンネル", 212, 5, 60);
    channels_ = new QListWidget(this);
    platform::SetControlId(channels_, 1009);
    channels_->setSelectionMode(QAbstractItemView::SingleSelection);
    channels_->setGeometry(dx(212), dy(16), dx(108), dy(82));
    auto* detail = button(3, "詳細設定(&S)", 212, 100, 108);
    auto* ok = button(1, "OK", 212, 118, 52);
    ok->setDefault(true);
    auto* cancel = button(2, "ｷｬﾝｾﾙ", 268, 118, 52);

    connect(detail, &QPushButton::clicked, this, &CSiteSDlg::OnChannelDetail);
    // The signal carries the clicked item, which the slot does not take; Qt drops the extra
    // argument. The handler goes by the list's current row instead.
    connect(channels_, &QListWidget::itemDoubleClicked, this, &CSiteSDlg::OnChannelDetail);
    connect(monitor, &QPushButton::clicked, this, &CSiteSDlg::OnMonitorSettings);
    connect(graph, &QPushButton::clicked, this, &CSiteSDlg::OnGraphSettings);
    connect(copy, &QPushButton::clicked, this, &CSiteSDlg::OnCopySite);
    connect(browse, &QPushButton::clicked, this, &CSiteSDlg::OnBrowseFolder);
    connect(ok, &QPushButton::clicked, this, &CSiteSDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CSiteSDlg::RunForCurrentSite(QWidget* parent) {
    // An unused entry starts from the defaults.
    if (LoadSiteFile() != 0) SetDefaultSiteSettings();
    CSiteSDlg dlg(parent);
    dlg.LoadFromSite();
    dlg.OnInitDialog();
    const int result = platform::Ui().RunModal(dlg);
    // After Cancel nothing is saved here, but the record is not put back either. Channels stored
    // while stepping may already have changed it, and the site list command relies on a reload
    // when its own dialog ends.
    if (result != QDialog::Accepted) return result;
    Refusal refusal;
    // The fields live only in the dialog's form until this call, so it has to come before the file
    // is saved.
    if (!dlg.StoreToSite(refusal)) return result;
    if (SaveSiteFile(kSiteListFile) != 0)
        common::err_disp("観測情報を保存できません（観測地点ファイルまたは観測地点リスト kessit.dat）。");
    return result;
}

void CSiteSDlg::LoadFromSite() {
    // The form is edited and the second copy stays as loaded; StoreSiteForm is given both, here
    // and in the trial run in accept.
    form_ = LoadSiteForm(SiteCopy());
    shown_ = form_;
}

bool CSiteSDlg::StoreToSite(Refusal& refusal) {
    bool stored = false;
    // The lambda works on the live record and reports through the captured variable, which stays
    // false unless StoreSiteForm accepts the form.
    ModifySite([&](SiteRecord& rec) { stored = StoreSiteForm(form_, shown_, rec, refusal); });
    return stored;
}

void CSiteSDlg::OnInitDialog() {
    FillChannelList(0);
    DoDataExchange(false);
}

// Rebuilds the lines from the live record, so it shows channel changes at once, before the site is
// saved. A row outside the list, such as the -1 of a list without a current row, selects the first
// line.
void CSiteSDlg::FillChannelList(int select) {
    channels_->clear();
    channels_->addItems(Items(ChannelListLines(CurrentSite()->record)));
    channels_->setCurrentRow(select >= 0 && select < channels_->count() ? select : 0);
    channels_->update();
}

void CSiteSDlg::DoDataExchange(bool save) {
    if (save) {
        form_.name = name_->text().toStdString();
        form_.code = code_->text().toStdString();
        form_.telephone = telephone_->text().toStdString();
        form_.connectionIndex = ComboIndex(connection_, form_.connectionIndex);
        form_.folder = folder_->text().toStdString();
        form_.saveIntervalIndex = ComboIndex(saveInterval_, form_.saveIntervalIndex);
        // The port travels as text, not as an index. A stored text that is not among the items
        // makes findText return -1, which shows an empty box; on saving, that -1 leaves portText
        // as it was instead of replacing it with an empty text.
        if (port_->currentIndex() >= 0) form_.portText = port_->currentText().toStdString();
        form_.baudIndex = ComboIndex(baud_, form_.baudIndex);
        // Any value other than zero shows as checked and comes back as exactly 1: a stored 5 is
        // read back as 1, a stored 0 stays 0.
        form_.oldTerminal = oldTerminal_->isChecked() ? 1 : 0;
        form_.directColumns = directColumns_->isChecked() ? 1 : 0;
        form_.smallSnow = smallSnow_->isChecked() ? 1 : 0;
        form_.extendedReports = extendedReports_->isChecked() ? 1 : 0;
        form_.reverseKp = reverseKp_->isChecked() ? 1 : 0;
        return;
    }
    name_->setText(Q(form_.name));
    code_->setText(Q(form_.code));
    telephone_->setText(Q(form_.telephone));
    connection_->setCurrentIndex(form_.connectionIndex);
    folder_->setText(Q(form_.folder));
    saveInterval_->setCurrentIndex(form_.saveIntervalIndex);
    port_->setCurrentIndex(port_->findText(Q(form_.portText)));
    baud_->setCurrentIndex(form_.baudIndex);
    oldTerminal_->setChecked(form_.oldTerminal != 0);
    directColumns_->setChecked(form_.directColumns != 0);
    smallSnow_->setChecked(form_.smallSnow != 0);
    extendedReports_->setChecked(form_.extendedReports != 0);
    reverseKp_->setChecked(form_.reverseKp != 0);
}

// Three checks run in order: the fields, the site code, then the output folder. Each failure
// returns with the dialog open and the focus on the entry at fault. The live record is not touched
// here; StoreToSite does that after the dialog has ended.
void CSiteSDlg::accept() {
    DoDataExchange(true);
    Refusal refusal;
    SiteRecord probe = SiteCopy();
    if (!StoreSiteForm(form_, shown_, probe, refusal)) {
        ShowRefusal(this, refusal);
        return;
    }
    // The form holds UTF-8 as it came from the control, while the code is checked in CP932, so it
    // is converted first.
    std::string code = platform::Utf8ToCp932(form_.code);
    if (CheckSiteCode(code) != 0) {
        common::err_disp("観測地点コード（ファイル名）が重複または不当です。");
        code_->setFocus();
        code_->selectAll();
        return;
    }
    // Only the test and the creation use the resolved path; form_.folder keeps the text as typed.
    // The folder is created before the dialog closes, so a failure can still send the user back to
    // the field.
    const std::string folder = ResolveOutputFolder(form_.folder);
    if (!FolderExists(folder)) {
        if (common::AskOkCancel("ファイル出力先が存在しません。作成しますか ？？  ") != 0) {
            folder_->setFocus();
            return;
        }
        if (CreateOutputFolder(folder) != 0) {
            common::err_disp("ファイル出力先のフォルダを作成できません。");
            folder_->setFocus();
            return;
        }
    }
    QDialog::accept();
}

void CSiteSDlg::OnChannelDetail() {
    // Rows count from 0 and channels from 1, so row 4 opens channel 5. Without a current row the
    // -1 is raised to 0 and channel 1 opens.
    const int line = std::max(0, channels_->currentRow());
    CSigChDlg dlg(this);
    dlg.channel = line + 1;
    dlg.LoadChannel();
    dlg.OnInitDialog();
    int select = line;
    if (platform::Ui().RunModal(dlg) == QDialog::Accepted) {
        // The user may have stepped on inside the dialog, so the row follows its last channel.
        // Opened on channel 5 and stepped forward to 7, it gives row 6. After Cancel the row it
        // was opened from is selected again.
        select = dlg.channel - 1;
        Refusal refusal;
        // OK has only checked the last channel's entries against a copy; this call is what puts
        // them into the record. It needs the dialog object still alive, since the form is a member
        // of it.
        dlg.StoreChannel(refusal);
    }
    // Stepping stored the channels it left, so names may have changed either way.
    FillChannelList(select);
}

void CSiteSDlg::OnMonitorSettings() {
    CMonPg sheet(this);
    sheet.OnInitDialog();
    // The result is not looked at, because nothing is taken over from the sheet here: there is no
    // form field of this dialog to refresh.
    platform::Ui().RunModal(sheet);
}

void CSiteSDlg::OnGraphSettings() {
    CGrpPg sheet(this);
    sheet.OnInitDialog();
    platform::Ui().RunModal(sheet);
}

void CSiteSDlg::OnCopySite() {
    CSiteSel chooser(this);
    // The chooser opens on the current site's own entry. Its selection must be set before
    // OnInitDialog, which looks for the matching line.
    chooser.selection = GetCurrentSiteEntry();
    chooser.OnInitDialog();
    if (platform::Ui().RunModal(chooser) != QDialog::Accepted) return;
    // Entry numbers count from 1 and 0 means there is no entry to copy, while CopySiteSettings
    // takes an index from 0. Entry 12 is therefore passed as 11.
    const int number = EntryNumber(chooser.selection);
    if (number == 0) return;
    CopySiteSettings(number - 1);
    // Both copies of the form and all controls are loaded again from the record, so entries typed
    // before the copy and not yet stored are replaced.
    LoadFromSite();
    DoDataExchange(false);
    // The current row is read as the argument, before FillChannelList clears the list, so the
    // selection survives the rebuild.
    FillChannelList(channels_->currentRow());
}

void CSiteSDlg::OnBrowseFolder() {
    QFileDialog browser(this);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setOption(QFileDialog::DontUseNativeDialog, true);
    const std::string now = ResolveOutputFolder(folder_->text().toStdString());
    // The browser starts in the folder now entered if it exists; otherwise its own starting folder
    // is kept.
    if (FolderExists(now)) browser.setDirectory(Q(now));
    if (platform::Ui().RunModal(browser) != QDialog::Accepted) return;
    const QStringList chosen = browser.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return;
    // Only the folder field changes: what was typed into the others stays.
    folder_->setText(chosen.front());
}

}  // namespace settings
