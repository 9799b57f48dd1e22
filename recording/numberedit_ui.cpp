/*
 * Shows a double in a line edit or reads it back, with a warning and refocus when the text is
 * refused. ExchangeDouble is the entry point: save picks the direction, and the result tells the
 * caller whether the edit's number was taken.
 */
#include "recording/numberedit_ui.h"

#include <QLineEdit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui.h"

namespace recording {
namespace {

// Fifteen digits hide binary rounding: 0.1 shows as 0.1, not 0.10000000000000001.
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
    errno = 0;
    const double v = std::strtod(begin, &end);
    // Trailing text refuses the entry: for "3.5x" end stops at the x, short of the text's end.
    if (text.empty() || end != begin + text.size() || errno == ERANGE) {
        Refuse(edit, "数値を入力してください。");
        return false;
    }
    if (range && (v < range->first || v > range->second)) {
        Refuse(edit, Number(range->first) + " から " + Number(range->second) + " までの数値を入力してください。");
        return false;
    }
    value = v;
    return true;
}

}  // namespace recording
