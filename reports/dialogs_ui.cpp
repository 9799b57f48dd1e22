/*
 * Copies a check box into a 0/1 integer when saving, otherwise checks the box for a nonzero value.
 */
#include "reports/dialogs_ui.h"

#include <QCheckBox>

namespace reports {

void ExchangeCheck(QCheckBox* box, int& value, bool save) {
    if (save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

}  // namespace reports
