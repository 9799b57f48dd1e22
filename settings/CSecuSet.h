#pragma once
// The security settings dialog: one check box a function group; a checked group is locked
// until the password has been entered.

#include <QDialog>

#include "settings/security.h"

namespace settings {

class CSecuSet : public QDialog {
    Q_OBJECT
public:
    explicit CSecuSet(QWidget* parent = nullptr);

    // The flags the boxes show and, after an OK, hold.
    SecurityFlags flags;

    // The check box id of a flag's place in the file (0..19).
    static int CheckBoxId(int index);

    void OnInitDialog() { DoDataExchange(false); }
    void DoDataExchange(bool save);
    void accept() override;
};

// The security settings command: the dialog on the live flags; OK stores the boxes and writes
// "secuflag.ini", Cancel leaves the flags as they were.
void RunSecuritySettings();

}  // namespace settings
