#pragma once
// The data exchange of a number edit as the dialogs of the recording do it: the value shown
// with up to 15 significant digits, a typed text read in the C locale (full-width digits and
// signs as their ASCII forms), and the class library's refusal messages, after which the edit
// takes the focus with its text selected and the dialog stays open.

#include <optional>
#include <utility>

class QLineEdit;

namespace recording {

// save false: the edit shows value. save true: value := the edit's number; false (message
// shown, value unchanged) when the text is no number or lies outside range.
bool ExchangeDouble(QLineEdit* edit, double& value, bool save,
                    std::optional<std::pair<double, double>> range = std::nullopt);

}  // namespace recording
