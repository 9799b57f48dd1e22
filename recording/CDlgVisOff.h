#pragma once
// The visibility-offset dialog (resource 1026): the offset in mV, -1000..1000.

#include "recording/CNumberDlg.h"

namespace recording {

class CDlgVisOff : public CNumberDlg {
    Q_OBJECT
public:
    explicit CDlgVisOff(QWidget* parent = nullptr);

    double offset = 0.0;  // mV; exchanged with edit 1130

protected:
    double& Value() override { return offset; }
};

}  // namespace recording
