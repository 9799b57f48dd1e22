#pragma once
// The site settings dialog: name, code, output folder and terminal options of the site being
// edited and the list of its 28 channels, with the channel details, the monitor and graph
// layouts, the copy of another site's settings and the folder browser. Edits of channels and
// layouts go to the record in memory at once; the header and settings fields on OK.

#include <QDialog>

#include "settings/sitedialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace settings {

class CSiteSDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSiteSDlg(QWidget* parent = nullptr);

    // Loads the current site (the defaults when it has no file), runs the dialog and, on OK,
    // stores the fields and saves the site file and the site list (a failure is shown).
    // Returns the dialog's result.
    static int RunForCurrentSite(QWidget* parent);

    // The fields from / into the record in memory.
    void LoadFromSite();
    bool StoreToSite(Refusal& refusal);
    void OnInitDialog();
    void DoDataExchange(bool save);
    void accept() override;

    void OnChannelDetail();
    void OnMonitorSettings();
    void OnGraphSettings();
    void OnCopySite();
    void OnBrowseFolder();

    const SiteForm& form() const { return form_; }

private:
    void FillChannelList(int select);

    SiteForm form_;
    SiteForm shown_;
    QLineEdit* name_;
    QLineEdit* code_;
    QLineEdit* telephone_;
    QComboBox* connection_;
    QLineEdit* folder_;
    QComboBox* saveInterval_;
    QComboBox* port_;
    QComboBox* baud_;
    QCheckBox* oldTerminal_;
    QCheckBox* directColumns_;
    QCheckBox* smallSnow_;
    QCheckBox* extendedReports_;
    QCheckBox* reverseKp_;
    QListWidget* channels_;
};

}  // namespace settings
