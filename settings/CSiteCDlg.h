#pragma once
// The site list dialog: the 100 entries of the site list, as the site chooser shows them, with
// buttons to edit (the site settings dialog) or delete the selected site.

#include "settings/CSiteSel.h"

namespace settings {

class CSiteCDlg : public CSiteSel {
    Q_OBJECT
public:
    explicit CSiteCDlg(QWidget* parent = nullptr);

    // Both are refused with a message while the site settings are protected and not released.
    void OnEditSite();
    void OnDeleteSite();
};

// The site settings command (app::kCmdSiteSettings): the site list dialog with the current
// entry selected; OK selects the chosen entry, Cancel reloads the current site.
void OnSiteSettingsCommand();

}  // namespace settings
