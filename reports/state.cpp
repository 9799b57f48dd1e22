#include "reports/state.h"

namespace reports {

void ResetReportsState() {
    detail::ResetDailyReport();
    detail::ResetMonthlyReport();
    detail::ResetAnnualReport();
}

}  // namespace reports
