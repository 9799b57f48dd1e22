#pragma once
// The KP dialog (resource 1024): the KP in km, within the range the marker file keeps.

#include "recording/CNumberDlg.h"

namespace recording {

class CDlgKp : public CNumberDlg {
    Q_OBJECT
public:
    explicit CDlgKp(QWidget* parent = nullptr);

    double kp = 0.0;  // km; exchanged with edit 1118

protected:
    double& Value() override { return kp; }
};

}  // namespace recording
