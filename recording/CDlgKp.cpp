/*
 * Lays out the KP dialog in dialog units and hands the marker store's km limits to CNumberDlg,
 * which shows, reads and range-checks the number.
 */
#include "recording/CDlgKp.h"

#include "store/kpmarkers.h"

namespace recording {
namespace {

CNumberDlg::Layout KpLayout() {
    CNumberDlg::Layout l;
    l.title = "KPの設定";
    l.width = 146;
    l.height = 58;
    l.editId = 1118;
    l.editBox = {14, 10, 88, 14};
    l.unit = "km";
    l.unitBox = {108, 12, 24, 10};
    l.okBox = {14, 34, 50, 14};
    l.cancelBox = {82, 34, 50, 14};
    return l;
}

}  // namespace

CDlgKp::CDlgKp(QWidget* parent) : CNumberDlg(KpLayout(), std::make_pair(store::kKpMinKm, store::kKpMaxKm), parent) {}

}  // namespace recording
