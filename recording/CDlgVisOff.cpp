/*
 * Gives CNumberDlg a layout and the store's millivolt limits; the base does the exchange and the
 * refusals.
 */
#include "recording/CDlgVisOff.h"

#include "store/kpmarkers.h"

namespace recording {
namespace {

CNumberDlg::Layout OffsetLayout() {
    CNumberDlg::Layout l;
    l.title = "視程入力電圧の調整";
    l.width = 160;
    l.height = 62;
    // A non-null label makes the base create a caption; it ends at 10 + 44 = 54, short of the edit
    // at 58.
    l.label = "オフセット値";
    l.labelBox = {10, 14, 44, 10};
    l.editId = 1130;
    l.editBox = {58, 12, 64, 14};
    l.unit = "mV";
    l.unitBox = {128, 14, 24, 10};
    l.okBox = {22, 38, 50, 14};
    l.cancelBox = {88, 38, 50, 14};
    return l;
}

}  // namespace

CDlgVisOff::CDlgVisOff(QWidget* parent) : CNumberDlg(OffsetLayout(), std::make_pair(store::kVisibilityOffsetMinMv, store::kVisibilityOffsetMaxMv), parent) {}

}  // namespace recording
