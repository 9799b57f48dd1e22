/*
 * Shows the system settings for the serial ports, the camera resolution and the printer
 * resolution, and stores them after OK. The command copies the settings into the dialog's members,
 * OnInitDialog comes next, and accept reads the controls back only if the printer resolution is
 * valid. Settings without a control here travel through the members unchanged or reduced to 0 or
 * 1. The settings in memory are replaced before the file is written.
 */
#include "settings/CSysDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/messages.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "settings/commands.h"
#include "settings/hooks.h"
#include "settings/syssettings.h"

namespace settings {
namespace {

// Item 0 is COM1, and the port settings hold the item's index, not the port number: a stored 2
// shows as COM3.
QStringList ComPorts() {
    QStringList ports;
    for (int i = 1; i <= kComPorts; ++i) ports << QStringLiteral("COM%1").arg(i);
    return ports;
}

// Digits, signs and blanks typed with the Japanese input mode on come as their full-width
// forms; they are the same number to the user.
QString HalfWidthNumber(QString text) {
    // Full-width digits lie in one run in the same order as the plain ones, so the distance from
    // the full-width zero gives the digit: the full-width 7 is 7 places on and becomes a plain 7.
    // Other characters stay as they are. The text is a copy, so the caller's string does not
    // change.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u - u'０' + u'0');
        else if (u == u'＋')
            c = QChar(u'+');
        else if (u == u'－')
            c = QChar(u'-');
        else if (u == u'　')
            c = QChar(u' ');
    }
    return text;
}

// Reduces a stored flag to 0 or 1. It is applied on the way into the dialog and on the way out, so
// after OK a stored 5 is written as 1.
int Flag(int v) { return v != 0 ? 1 : 0; }

}  // namespace

CSysDlg::CSysDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("システム設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    // Must follow setFont: the dialog size and each row are scaled by this font's metrics.
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(179), dy(134));

    auto row = [&](const char* label, int y, int id, bool editable, const QStringList& items) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setGeometry(dx(7), dy(y + 2), dx(90), dy(10));
        auto* box = new QComboBox(this);
        platform::SetControlId(box, id);
        box->setEditable(editable);
        // Enter in the field must not add what was typed to the list: a refused value would
        // stay there to be chosen again.
        if (editable) box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items);
        box->setGeometry(dx(100), dy(y), dx(72), dy(14));
        return box;
    };
    loggerPortBox_ = row("データロガー入力設定", 10, 1014, false, ComPorts());
    gpsPortBox_ = row("GPS入力設定", 30, 1013, false, ComPorts());
    cameraResBox_ = row("PCカメラ解像度", 50, 1017, false,
                        {QStringLiteral("640×360"), QStringLiteral("800×450"), QStringLiteral("640×480"),
                         QStringLiteral("960×720")});
    printerDpiBox_ = row("プリンタの解像度(dpi)", 70, 1093, true,
                         {QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("360"),
                          QStringLiteral("400"), QStringLiteral("600")});

    auto* dvGps = new QCheckBox(QStringLiteral("DVの再生時GPSデータをCOMポートに出力する"), this);
    platform::SetControlId(dvGps, 1133);
    dvGps->setGeometry(dx(7), dy(92), dx(165), dy(10));
    dvGps->hide();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(30), dy(112), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(99), dy(112), dx(50), dy(14));
    // The override is still reached, since accept is virtual: the click runs CSysDlg::accept and
    // with it the check of the printer resolution.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the number at the start of a text and ignores what follows: "300dpi" gives 300, a text
// without leading digits gives 0. Leading blanks and a sign are accepted. A number too large for a
// long is held at the nearest limit, so the range check in DoDataExchange refuses it.
long CSysDlg::LeadingInteger(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would be
    // mistaken for one of this call.
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    if (end == begin) return 0;
    if (errno == ERANGE) return v < 0 ? LONG_MIN : LONG_MAX;
    return v;
}

bool CSysDlg::DoDataExchange(bool save) {
    if (!save) {
        loggerPortBox_->setCurrentIndex(loggerPort);
        gpsPortBox_->setCurrentIndex(gpsPort);
        cameraResBox_->setCurrentIndex(cameraRes);
        // The stored resolution need not be one of the items, 1200 for example. Dropping the
        // current item first and then setting the text shows any value as it is.
        printerDpiBox_->setCurrentIndex(-1);
        printerDpiBox_->setEditText(QString::fromStdString(printerDpiText));
        return true;
    }
    // The resolution is tested before any member is written, so a refusal leaves all of them as
    // they were. Full-width digits are turned into plain ones first, because strtol reads only
    // those.
    const std::string dpi = HalfWidthNumber(printerDpiBox_->currentText()).toStdString();
    // The printing scale divides by it: 0 or a value that does not fit a short is refused.
    const long v = LeadingInteger(dpi);
    if (v < 1 || v > 32767) {
        platform::Ui().ShowMessage("プリンタの解像度には 1 から 32767 までの整数を入力してください。",
                                   platform::MsgIcon::Warning);
        printerDpiBox_->setFocus();
        if (printerDpiBox_->lineEdit()) printerDpiBox_->lineEdit()->selectAll();
        return false;
    }
    loggerPort = loggerPortBox_->currentIndex();
    gpsPort = gpsPortBox_->currentIndex();
    cameraRes = cameraResBox_->currentIndex();
    // The text is kept as typed apart from the width of its characters. The command runs
    // LeadingInteger on it again, which gives the same number that passed here.
    printerDpiText = dpi;
    return true;
}

void CSysDlg::accept() {
    // A refused resolution keeps the dialog open, with its message already shown.
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

void OnSystemSettingsCommand() {
    SystemSettings s = GetSystemSettings();
    CSysDlg dlg(platform::DialogParent());
    dlg.calmLimit = s.calmLimit;
    // The month mode and the label start count from 1 in the settings and from 0 in the dialog. A
    // mode of 3 becomes index 2 here and 3 again after OK.
    dlg.monthModeIndex = s.monthMode - 1;
    dlg.dirLabelIndex = s.dirLabelStart - 1;
    dlg.collectDays = s.collectDays;
    dlg.printerDpiText = std::to_string(s.printerDpi);
    dlg.printScaleFlag = Flag(s.printScaleAlt);
    dlg.securityOffFlag = Flag(s.securityOff);
    dlg.kpLpMark = Flag(s.kpLpMark);
    dlg.cameraGps = Flag(s.cameraGps);
    dlg.gpsPort = s.gpsPort;
    dlg.gpsBaud = s.gpsBaud;
    dlg.cameraRes = s.cameraRes;
    dlg.loggerPort = s.loggerPort;
    // Comes after the members are filled, since they are the source for the controls.
    dlg.OnInitDialog();

    if (platform::Ui().RunModal(dlg) == QDialog::Accepted) {
        // s began as a copy of all settings, so a field not assigned below keeps its value.
        s.calmLimit = dlg.calmLimit;
        s.monthMode = static_cast<std::int16_t>(dlg.monthModeIndex + 1);
        s.dirLabelStart = static_cast<std::int16_t>(dlg.dirLabelIndex + 1);
        s.collectDays = static_cast<std::int16_t>(dlg.collectDays);
        // The cast cannot cut the number: OK is reached only with a value from 1 to 32767, which
        // fits 16 bits.
        s.printerDpi = static_cast<std::int16_t>(CSysDlg::LeadingInteger(dlg.printerDpiText));
        s.printScaleAlt = static_cast<std::int16_t>(Flag(dlg.printScaleFlag));
        s.securityOff = static_cast<std::int16_t>(Flag(dlg.securityOffFlag));
        s.kpLpMark = static_cast<std::int8_t>(Flag(dlg.kpLpMark));
        s.cameraGps = static_cast<std::int8_t>(Flag(dlg.cameraGps));
        s.gpsPort = static_cast<std::int16_t>(dlg.gpsPort);
        s.gpsBaud = static_cast<std::int16_t>(dlg.gpsBaud);
        s.cameraRes = static_cast<std::int8_t>(dlg.cameraRes);
        s.loggerPort = static_cast<std::int8_t>(dlg.loggerPort);
        // SaveSystemSettings is given no settings, so the new ones have to be set first. If the
        // save fails, the message appears and the new values stay in force in memory.
        SetSystemSettings(s);
        if (SaveSystemSettings() != 0) common::err_disp("システム設定ファイル(kesgrp.dat)を保存できません。");
    }
    // Runs after Cancel too, so the screen is redrawn whichever way the dialog ended.
    CallHook(Hooks().requestFullRedraw);
}

}  // namespace settings
