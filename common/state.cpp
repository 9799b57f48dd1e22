#include "common/state.h"

#include "common/datetime.h"
#include "common/devicecontext.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/messages.h"
#include "common/readouttexts.h"
#include "common/report.h"

namespace common {

void ResetCommonState() {
    if (g_disp_is_open()) g_disp_close();
    SetProgramDir("");
    SetCurrentTime({});
    ResetDisplayState();
    SetReadoutTexts({});
    detail::ResetMonthTableAccess();
    SetCurrentDeviceContext(nullptr);
    detail::ResetReportOptions();
}

}  // namespace common
