/*
 * Builds a one-number dialog from a Layout and moves the number between its edit and the derived
 * class's member. OnInitDialog writes the member into the edit; OK runs accept, which reads it
 * back through ExchangeDouble and closes the dialog only on success. Cancel goes to reject and
 * leaves the member alone.
 */
#include "recording/CNumberDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace recording {
namespace {

std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

void Refuse(QLineEdit* edit, const std::string& message) {
    platform::Ui().ShowMessage(message, platform::MsgIcon::Warning);
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

bool ExchangeDouble(QLineEdit* edit, double& value, bool save, std::optional<std::pair<double, double>> range) {
    if (!save) {
        edit->setText(QString::fromStdString(Number(value)));
        return true;
    }
    // Full-width digits, signs, points and blanks typed in the Japanese input mode are the same
    // number to the user.
    const std::string text = edit->text().normalized(QString::NormalizationForm_KC).trimmed().toStdString();
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // refuse a good number.
    errno = 0;
    const double v = std::strtod(begin, &end);
    // The whole text must be consumed: "12km" stops after 12 and is refused, as is 1e999, which
    // overflows.
    if (text.empty() || end != begin + text.size() || errno == ERANGE) {
        Refuse(edit, "数値を入力してください。");
        return false;
    }
    if (range && !(v >= range->first && v <= range->second)) {  // NaN lies in no range
        Refuse(edit, Number(range->first) + " から " + Number(range->second) + " までの数値を入力してください。");
        return false;
    }
    value = v;
    return true;
}

// The edit starts empty: Value() is still pure virtual while the base is being constructed, so the
// caller sets the member and then calls OnInitDialog.
CNumberDlg::CNumberDlg(const Layout& l, std::optional<std::pair<double, double>> range, QWidget* parent)
    : QDialog(parent), range_(range) {
    setWindowTitle(QString::fromUtf8(l.title));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // Dialog units are converted with these metrics, so the font has to be set first.
    QFontMetrics fm(font());
    auto place = [&](QWidget* w, const Box& b) {
        w->setGeometry(platform::DialogUnitsX(fm, b.x), platform::DialogUnitsY(fm, b.y), platform::DialogUnitsX(fm, b.w),
                       platform::DialogUnitsY(fm, b.h));
    };
    setFixedSize(platform::DialogUnitsX(fm, l.width), platform::DialogUnitsY(fm, l.height));

    if (l.label) place(new QLabel(QString::fromUtf8(l.label), this), l.labelBox);
    edit_ = new QLineEdit(this);
    platform::SetControlId(edit_, l.editId);
    place(edit_, l.editBox);
    place(new QLabel(QString::fromUtf8(l.unit), this), l.unitBox);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    place(ok, l.okBox);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    place(cancel, l.cancelBox);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The OK button reaches this override because accept is virtual; returning early keeps the dialog
// open.
void CNumberDlg::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

}  // namespace recording
