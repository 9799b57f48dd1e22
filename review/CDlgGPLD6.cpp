#include "review/CDlgGPLD6.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "common/CProgressDlg.h"
#include "common/messages.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/datafiledialog.h"
#include "review/daygraphs.h"
#include "settings/sitefile.h"

namespace review {
namespace {

// The load behind the progress window: a step of 10 for the start, 15 a month.
int LoadWithProgress(const std::string& path) {
    std::unique_ptr<common::CProgressDlg> dlg;
    DayGraphProgress p;
    p.open = [&] {
        dlg = std::make_unique<common::CProgressDlg>();
        dlg->Create();
        // Lets the window paint before the reading starts.
        platform::Pause(platform::Millis(500));
    };
    p.step = [&] {
        if (dlg) dlg->StepIt();
    };
    p.setStep = [&](int step) {
        if (dlg) dlg->SetStep(step);
    };
    p.cancelPressed = [&] { return dlg && dlg->CheckCancelButton(); };
    p.confirmCancel = [] { return platform::Ui().AskYesNoCancel("キャンセルしてよろしいですか？") == 1; };
    p.close = [&] {
        if (dlg) dlg->DestroyWindow();
        dlg.reset();
    };
    return LoadDayGraphData(path, p);
}

QString Local(const std::string& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

CDlgGPLD6::CDlgGPLD6(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("６ヶ月データグラフ表示"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(262), dy(76));

    auto* label = new QLabel(QStringLiteral("先頭月データファイル名"), this);
    label->setGeometry(dx(10), dy(10), dx(120), dy(10));
    edit_ = new QLineEdit(this);
    platform::SetControlId(edit_, 1096);
    edit_->setGeometry(dx(10), dy(22), dx(196), dy(13));
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    platform::SetControlId(browse, 3);
    browse->setGeometry(dx(210), dy(21), dx(42), dy(14));
    auto* reload = new QPushButton(QStringLiteral("再読み込み"), this);
    platform::SetControlId(reload, 4);
    reload->setGeometry(dx(10), dy(50), dx(60), dy(14));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(140), dy(50), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(202), dy(50), dx(50), dy(14));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(reload, &QPushButton::clicked, this, [this] { OnReload(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgGPLD6::OnInitDialog() {
    path = DayGraphPath();
    edit_->setText(Local(path));
}

void CDlgGPLD6::OnBrowse() {
    const auto site = settings::CurrentSite();
    // The site's month files are named by its code, the year and the month.
    const std::optional<std::string> chosen =
        ChooseDataFile(settings::DataDirectoryPath(site->record), site->record.settings.siteCode + "*.dat");
    if (!chosen) return;
    path = *chosen;
    edit_->setText(Local(path));
    LoadWithProgress(path);
    edit_->setText(Local(path));
}

void CDlgGPLD6::OnReload() { LoadWithProgress(path); }

int RunDayGraphDialog() {
    CDlgGPLD6 dlg(platform::DialogParent());
    dlg.OnInitDialog();
    if (platform::Ui().RunModal(dlg) != QDialog::Accepted) return -1;
    if (DayGraphPath().empty() || DayGraphLoaded() != 1) {
        common::err_disp("データファイルがローディングされていません。");
        return -1;
    }
    return 0;
}

}  // namespace review
