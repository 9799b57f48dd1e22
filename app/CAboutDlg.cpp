/*
 * Builds a fixed grid of labels and an OK button, then fills in the figures in a separate step.
 * The constructor creates the four value labels empty and tags them with control ids; OnInitDialog
 * finds them again by those ids and sets their text. It must therefore run after construction, and
 * the ids in the two functions have to stay in step.
 */
#include "app/CAboutDlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/aboutinfo.h"
#include "app/shellhooks.h"
#include "common/errorlog.h"
#include "platform/hooks.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"

namespace app {
namespace {

// An id of 0 marks a fixed caption that no later code looks up, so it gets no control id.
QLabel* Static(QWidget* parent, int id, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    if (id) platform::SetControlId(l, id);
    return l;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // The metrics must be taken after setFont, because dialog units scale with the font.
    QFontMetrics fm(font());
    setMinimumSize(platform::DialogUnitsX(fm, 219), platform::DialogUnitsY(fm, 159));

    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/res/icon128.png")));
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(Static(this, 0, QStringLiteral("Sorvik　ソルビク")), 0, 1, 1, 2);
    grid->addWidget(Static(this, 1096, QStringLiteral("ＰＣカメラ版")), 1, 1, 1, 2);
    grid->addWidget(Static(this, 1095), 2, 1, 1, 2);
    grid->addWidget(Static(this, 1094), 3, 1, 1, 2);
    grid->addWidget(Static(this, 0, QStringLiteral("メモリー空き容量")), 4, 1);
    grid->addWidget(Static(this, 1085), 4, 2);
    grid->addWidget(Static(this, 0, QStringLiteral("ディスク空き容量")), 5, 1);
    grid->addWidget(Static(this, 1086), 5, 2);
    grid->addWidget(Static(this, 0, QStringLiteral("Copyright (C) Veltor. All rights reserved.")), 6, 1, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 0, 3, Qt::AlignTop);
}

void CAboutDlg::OnInitDialog() {
    auto set = [this](int id, const std::string& text) {
        // An id without a matching label is skipped silently, so a mistyped id shows up as a blank
        // figure.
        if (auto* l = platform::FindControlAs<QLabel>(this, id)) l->setText(QString::fromStdString(text));
    };
    set(1085, TotalMemoryText());
    set(1086, FreeDiskText(common::ProgramDir()));
    common::RestoreWorkDir();
    set(1094, FileTimeText(QCoreApplication::applicationFilePath().toStdString()));
    set(1095, platform::CallHookOr(std::string(), Hooks().versionText));
}

}  // namespace app
