#include "review/CDlgGrpBase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "platform/cp932.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace review {
namespace {

// An integer edit within min..max; refused with the range message (the edit focused) otherwise.
bool ExchangeInt(QLineEdit* edit, std::int32_t& value, long min, long max, bool save) {
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    // Full-width digits typed in the Japanese input mode are the same number.
    bool ok = false;
    const long v = edit->text().normalized(QString::NormalizationForm_KC).trimmed().toLong(&ok);
    if (!ok || v < min || v > max) {
        platform::Ui().ShowMessage(std::to_string(min) + " から " + std::to_string(max) + " までの整数を入力してください。",
                                   platform::MsgIcon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

// A line edit holds at most kGraphLineBytes CP932 bytes: what is typed past them is cut.
void HoldCp932Bytes(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const std::string cp932 = platform::Utf8ToCp932(text.toStdString());
        if (cp932.size() <= kGraphLineBytes) return;
        const std::string cut(platform::Cp932Cut(cp932, kGraphLineBytes));
        edit->setText(QString::fromStdString(platform::Cp932ToUtf8(cut)));
    });
}

QString FromCp932(const std::string& text) { return QString::fromStdString(platform::Cp932ToUtf8(text)); }
std::string ToCp932(const QLineEdit* edit) { return platform::Utf8ToCp932(edit->text().toStdString()); }

}  // namespace

CDlgGrpBase::CDlgGrpBase(bool kp, QWidget* parent) : QDialog(parent), kp_(kp) {
    setWindowTitle(QStringLiteral("KPｸﾞﾗﾌ表示"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(330), dy(206));
    auto label = [&](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(dx(x), dy(y), dx(w), dy(10));
        return l;
    };
    auto edit = [&](int id, int x, int y, int w) {
        auto* e = new QLineEdit(this);
        platform::SetControlId(e, id);
        e->setGeometry(dx(x), dy(y), dx(w), dy(13));
        return e;
    };

    label(kp_ ? QStringLiteral("距離　表示範囲　　　　 開始") : QStringLiteral("時間　表示範囲　　　　 開始"), 10, 12, 124);
    rangeStart_ = edit(kp_ ? 1123 : 1132, 136, 10, 36);
    label(kp_ ? QStringLiteral("Km 　　～　　　 終了") : QStringLiteral("　　 　　～　 　 終了"), 176, 12, 80);
    rangeEnd_ = edit(kp_ ? 1124 : 1133, 258, 10, 36);
    if (kp_) label(QStringLiteral("Km"), 298, 12, 20);

    static const int kMaxIds[3] = {1119, 1130, 1131}, kMinIds[3] = {1120, 1121, 1122}, kNameIds[3] = {1134, 1135, 1136};
    for (int g = 0; g < 3; ++g) {
        const int y = 34 + 18 * g;
        names_[static_cast<std::size_t>(g)] = label(QString(), 10, y + 2, 96);
        platform::SetControlId(names_[static_cast<std::size_t>(g)], kNameIds[g]);
        label(QStringLiteral("最小値"), 112, y + 2, 30);
        min_[static_cast<std::size_t>(g)] = edit(kMinIds[g], 144, y, 44);
        label(QStringLiteral("～　　最大値"), 194, y + 2, 50);
        max_[static_cast<std::size_t>(g)] = edit(kMaxIds[g], 246, y, 44);
    }
    label(QStringLiteral("ﾍｯﾀﾞｰ"), 10, 94, 40);
    label(QStringLiteral("▲"), 300, 94, 12);
    lines_[0] = edit(1125, 10, 106, 310);
    lines_[1] = edit(1126, 10, 121, 310);
    label(QStringLiteral("ﾌｯﾀｰ"), 10, 138, 40);
    lines_[2] = edit(1127, 10, 150, 310);
    lines_[3] = edit(1128, 10, 165, 310);
    for (QLineEdit* e : lines_) HoldCp932Bytes(e);

    auto button = [&](const QString& text, int id, int x, void (CDlgGrpBase::*slot)()) {
        auto* b = new QPushButton(text, this);
        platform::SetControlId(b, id);
        b->setGeometry(dx(x), dy(186), dx(56), dy(14));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("保存"), 1129, 10, &CDlgGrpBase::OnSave);
    button(QStringLiteral("印刷"), 3, 72, &CDlgGrpBase::OnPrintGraph);
    button(QStringLiteral("再描画"), 1, 134, &CDlgGrpBase::OnOK)->setDefault(true);
    if (kp_) {
        auto* copy = button(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへCOPY"), 1133, 196, &CDlgGrpBase::OnCopyToClipboard);
        copy->setGeometry(dx(196), dy(186), dx(72), dy(14));
    }
    button(QStringLiteral("ｷｬﾝｾﾙ"), 2, 272, &QDialog::reject);
}

void CDlgGrpBase::OnInitDialog() {
    fields = InitGraphDialogFields();
    DoDataExchange(false);
}

bool CDlgGrpBase::DoDataExchange(bool save) {
    std::string* texts[4] = {&fields.header1, &fields.header2, &fields.footer1, &fields.footer2};
    if (!save) {
        for (int k = 0; k < 4; ++k) lines_[static_cast<std::size_t>(k)]->setText(FromCp932(*texts[k]));
        for (int g = 0; g < 3; ++g) names_[static_cast<std::size_t>(g)]->setText(FromCp932(fields.names[static_cast<std::size_t>(g)]));
    } else {
        for (int k = 0; k < 4; ++k) *texts[k] = std::string(platform::Cp932Cut(ToCp932(lines_[static_cast<std::size_t>(k)]), kGraphLineBytes));
    }
    if (kp_) {
        constexpr long lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
        if (!ExchangeInt(rangeStart_, fields.rangeStart, lo, hi, save) || !ExchangeInt(rangeEnd_, fields.rangeEnd, lo, hi, save))
            return false;
    } else if (save) {
        fields.rangeStartText = rangeStart_->text().toStdString();
        fields.rangeEndText = rangeEnd_->text().toStdString();
    } else {
        rangeStart_->setText(QString::fromStdString(fields.rangeStartText));
        rangeEnd_->setText(QString::fromStdString(fields.rangeEndText));
    }
    // A channel's graph scale is 16 bits: an entry outside them is refused, never cut.
    for (int g = 0; g < 3; ++g) {
        const auto i = static_cast<std::size_t>(g);
        if (!ExchangeInt(max_[i], fields.max[i], -32768, 32767, save) || !ExchangeInt(min_[i], fields.min[i], -32768, 32767, save))
            return false;
    }
    return true;
}

void CDlgGrpBase::StoreFields() {
    if (kp_)
        StoreKpGraphFields(fields);
    else
        StoreTimeGraphFields(fields);
}

void CDlgGrpBase::OnOK() {
    if (!DoDataExchange(true)) return;
    StoreFields();
    done(QDialog::Accepted);
}

void CDlgGrpBase::OnPrintGraph() {
    if (!DoDataExchange(true)) return;
    StoreFields();
    done(3);
}

void CDlgGrpBase::OnCopyToClipboard() {
    if (!DoDataExchange(true)) return;
    StoreFields();
    done(1133);
}

void CDlgGrpBase::OnSave() {
    if (!DoDataExchange(true)) return;
    StoreFields();
    SaveGraphSettings();
}

int RunGraphSettingsDialog(bool kp) {
    std::unique_ptr<CDlgGrpBase> dlg;
    if (kp)
        dlg = std::make_unique<CDlgKpGrp>(platform::DialogParent());
    else
        dlg = std::make_unique<CDlgTmGrp>(platform::DialogParent());
    dlg->OnInitDialog();
    return platform::Ui().RunModal(*dlg);
}

}  // namespace review
