#include "settings/CSecuSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace settings {
namespace {

struct Box {
    int id;
    const char* caption;
};

// In the order of the flags.
constexpr Box kBoxes[kSecurityFlagCount] = {
    {1095, "データ回収"},   {1098, "開始/終了"},      {1100, "状態表示"},     {1099, "条件設定"},
    {1092, "接続/切断"},    {1004, "保守"},           {1097, "データ表示"},   {1094, "ファン制御"},
    {1103, "グラフ<6ヶ月>"}, {1102, "グラフ表示"},     {1105, "日報出力"},     {1104, "天気マーク設定"},
    {1106, "月報出力"},     {1107, "年報出力"},       {1096, "瞬時データ保存"}, {1093, "画面切り替え"},
    {1088, "観測地点選択"}, {1090, "観測地点印刷"},   {1089, "観測地点設定"}, {1091, "システム設定"},
};

struct Group {
    const char* title;
    std::initializer_list<int> ids;
    int x, y, w, h;  // dialog units
};

const Group kGroups[] = {
    {"設定", {1088, 1089, 1090, 1091}, 7, 22, 90, 70},
    {"自動回収", {1098, 1099, 1100}, 104, 22, 90, 56},
    {"通信", {1092, 1093, 1094, 1095, 1096, 1004}, 201, 22, 93, 98},
    {"表示", {1097, 1102, 1103}, 7, 98, 90, 56},
    {"帳票出力", {1104, 1105, 1106, 1107}, 104, 84, 90, 70},
};

const char* CaptionOf(int id) {
    for (const Box& b : kBoxes)
        if (b.id == id) return b.caption;
    return "";
}

}  // namespace

int CSecuSet::CheckBoxId(int index) {
    return index >= 0 && index < kSecurityFlagCount ? kBoxes[index].id : 0;
}

CSecuSet::CSecuSet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ｾｷｭﾘﾃｨの設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(301), dy(201));
    auto* text = new QLabel(QStringLiteral("パスワードにより保護する機能にチェックマークを付けてください。"), this);
    text->setGeometry(dx(7), dy(7), dx(287), dy(10));
    for (const Group& g : kGroups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.title), this);
        box->setGeometry(dx(g.x), dy(g.y), dx(g.w), dy(g.h));
        auto* column = new QVBoxLayout(box);
        for (int id : g.ids) {
            auto* check = new QCheckBox(QString::fromUtf8(CaptionOf(id)), box);
            platform::SetControlId(check, id);
            column->addWidget(check);
        }
        column->addStretch();
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setDefault(true);
    ok->setGeometry(dx(187), dy(180), dx(50), dy(14));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(244), dy(180), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSecuSet::DoDataExchange(bool save) {
    for (int i = 0; i < kSecurityFlagCount; ++i) {
        auto* check = platform::FindControlAs<QCheckBox>(this, kBoxes[i].id);
        if (!check) continue;
        std::int32_t& flag = flags.*SecurityFlagAt(i);
        if (save)
            flag = check->isChecked() ? 1 : 0;
        else
            check->setChecked(flag != 0);
    }
}

void CSecuSet::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

void RunSecuritySettings() {
    CSecuSet dlg(platform::DialogParent());
    dlg.flags = Security();
    dlg.OnInitDialog();
    if (platform::Ui().RunModal(dlg) != QDialog::Accepted) return;
    Security() = dlg.flags;
    WriteSecuFlags();
}

}  // namespace settings
