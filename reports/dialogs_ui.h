#pragma once
// The helpers the report dialogs share.

class QCheckBox;

namespace reports {

// A check box and its 0/1 member, either way.
void ExchangeCheck(QCheckBox* box, int& value, bool save);

}  // namespace reports
