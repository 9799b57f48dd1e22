#pragma once
// Set-up that must run once the QApplication exists and before any window is built, and the
// dialog units of the dialog templates. Part of platform_ui (QtGui fonts).

class QFont;
class QFontMetrics;

namespace platform {

// Numbers are always written and parsed with a decimal point: QApplication has just set the
// user's locale, so LC_NUMERIC goes back to "C". Also maps the Windows face names the dialogs
// and drawings ask for onto the installed IPA fonts.
void ApplyStartupSettings();

// Dialog units of a dialog font in pixels: x = du * average char width / 4, y = du * height / 8.
int DialogUnitsX(const QFontMetrics& fm, int du);
int DialogUnitsY(const QFontMetrics& fm, int du);

}  // namespace platform
