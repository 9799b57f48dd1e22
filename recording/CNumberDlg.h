#pragma once
// The base of the recording's number dialogs (the KP, the visibility offset): one number edit
// with its unit and OK/Cancel, laid out in dialog units. The value is shown with up to 15
// significant digits; a typed text is read in the C locale (full-width digits and signs as
// their ASCII forms); a refused entry shows the class library's message, the edit takes the
// focus with its text selected and the dialog stays open.

#include <QDialog>
#include <optional>
#include <utility>

class QLineEdit;

namespace recording {

// save false: the edit shows value. save true: value := the edit's number; false (message
// shown, value unchanged) when the text is no number or lies outside range.
bool ExchangeDouble(QLineEdit* edit, double& value, bool save,
                    std::optional<std::pair<double, double>> range = std::nullopt);

class CNumberDlg : public QDialog {
    Q_OBJECT
public:
    // Rectangles in dialog units: x, y, width, height.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Layout {
        const char* title = "";
        int width = 0, height = 0;
        const char* label = nullptr;  // the caption before the edit, when there is one
        Box labelBox;
        int editId = 0;
        Box editBox;
        const char* unit = "";
        Box unitBox;
        Box okBox, cancelBox;
    };

    // Shows the value (call after setting it).
    void OnInitDialog() { DoDataExchange(false); }
    // false when the entry is refused (its message is shown and the dialog stays open).
    bool DoDataExchange(bool save) { return ExchangeDouble(edit_, Value(), save, range_); }
    void accept() override;

protected:
    CNumberDlg(const Layout& layout, std::optional<std::pair<double, double>> range, QWidget* parent);
    // The member the edit is exchanged with.
    virtual double& Value() = 0;

private:
    QLineEdit* edit_;
    std::optional<std::pair<double, double>> range_;
};

}  // namespace recording
