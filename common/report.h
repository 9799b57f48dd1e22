#pragma once
// The output layer of the printed lists and reports: lines of text written at a moving current
// position on the device context of the print pass (output mode 1, the printer or its
// preview), and the page numbers the print loop works through. Texts are CP932 bytes.
// User-interface thread only.

#include <cstdint>
#include <string_view>

namespace common {

constexpr std::int16_t kReportToPrinter = 1;
// A new line moves the current position this many logical units down.
constexpr int kReportLineHeight = 8;

struct ReportOptions {
    // 1 printer (or preview). Each printing feature sets it before it writes.
    std::int16_t outputMode = kReportToPrinter;
    // The last page of the next print or preview.
    std::int16_t pageCount = 1;
    // The page the print loop is rendering, from 1.
    std::int16_t currentPage = 1;
};

ReportOptions& Report();

// The text at the current position; the position moves past it, so writes continue the line.
void ReportWrite(std::string_view text);
void ReportWriteText(std::string_view text);
// The current position to x 0, one line further down.
void ReportNewLine();
// The current position to x 0 of the same line.
void ReportCarriageReturn();

namespace detail {
// The options at their start values (part of ResetCommonState).
void ResetReportOptions();
}  // namespace detail

}  // namespace common
