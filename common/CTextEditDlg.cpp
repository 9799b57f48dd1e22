#include "common/CTextEditDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/textfile.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace common {

CTextEditDlg::CTextEditDlg(const std::string& path, QWidget* parent) : QDialog(parent), path_(path) {
    setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName() + QStringLiteral(" - ﾃｷｽﾄｴﾃﾞｨﾀ"));
    setMinimumSize(480, 320);
    resize(640, 480);
    auto* column = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    platform::SetControlId(text_, kIdText);
    text_->setFont(platform::DialogFont("ＭＳ ゴシック", 10));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(text_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* save = new QPushButton(QStringLiteral("上書き保存(&S)"), this);
    platform::SetControlId(save, kIdSave);
    auto* close = new QPushButton(QStringLiteral("閉じる(&X)"), this);
    platform::SetControlId(close, 2);
    row->addWidget(save);
    row->addWidget(close);
    column->addLayout(row);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool CTextEditDlg::Load() {
    std::string text;
    if (ReadCp932TextFile(path_, text) < 0) {
        platform::Ui().ShowMessage("ファイルを読み込めません。\n" + path_, platform::MsgIcon::Warning);
        return false;
    }
    text_->setPlainText(QString::fromStdString(text));
    text_->document()->setModified(false);
    return true;
}

bool CTextEditDlg::Save() {
    const int r = WriteCp932TextFile(path_, text_->toPlainText().toStdString());
    if (r == -2) {
        platform::Ui().ShowMessage("保存できない文字が含まれています。", platform::MsgIcon::Warning);
        return false;
    }
    if (r != 0) {
        platform::Ui().ShowMessage("ファイルを保存できません。\n" + path_, platform::MsgIcon::Warning);
        return false;
    }
    text_->document()->setModified(false);
    return true;
}

bool CTextEditDlg::modified() const { return text_->document()->isModified(); }

void CTextEditDlg::reject() {
    if (modified()) {
        const int answer = platform::Ui().AskYesNoCancel("変更内容を保存しますか？");
        if (answer < 0) return;
        if (answer == 1 && !Save()) return;
    }
    QDialog::reject();
}

int RunTextEditor(const std::string& path) {
    CTextEditDlg dlg(path, platform::DialogParent());
    if (!dlg.Load()) return -1;
    platform::Ui().RunModal(dlg);
    return 0;
}

}  // namespace common
