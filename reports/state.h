#pragma once
// The reports' process-wide state: the last prepared report of each kind.

namespace reports {

// No report prepared (test fixtures).
void ResetReportsState();

namespace detail {
void ResetDailyReport();
void ResetMonthlyReport();
void ResetAnnualReport();
}  // namespace detail

}  // namespace reports
