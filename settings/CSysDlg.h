#pragma once
// The system settings dialog: terminal and GPS ports, camera resolution, printer resolution.
// The settings without a control are carried through unchanged.

#include <QDialog>
#include <string>

class QComboBox;

namespace settings {

class CSysDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSysDlg(QWidget* parent = nullptr);

    double calmLimit = 0;
    int monthModeIndex = -1;
    int dirLabelIndex = -1;
    int printScaleFlag = 0;
    int securityOffFlag = 0;
    std::string printerDpiText;  // UTF-8 as typed, full-width digits made half-width
    int collectDays = 0;
    int gpsBaud = -1;
    int gpsPort = -1;
    int kpLpMark = 0;
    int cameraGps = 0;
    int cameraRes = -1;
    int loggerPort = -1;

    void OnInitDialog() { DoDataExchange(false); }
    // false when an entry is refused (its message is shown and the dialog stays open).
    bool DoDataExchange(bool save);
    void accept() override;

    // The resolution a printer text gives: its leading integer, 0 when it has none.
    static long LeadingInteger(const std::string& text);

private:
    QComboBox* loggerPortBox_;
    QComboBox* gpsPortBox_;
    QComboBox* cameraResBox_;
    QComboBox* printerDpiBox_;
};

}  // namespace settings
