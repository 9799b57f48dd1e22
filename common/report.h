#pragma once
// The output layer of the printed lists and reports: lines of text written either at a moving
// current position on the device context of the print pass (output mode 1, the printer or its
// preview) or as bytes appended to the report file being built in memory (output mode 3), and
// the page numbers the print loop works through. Texts are CP932 bytes.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

constexpr std::int16_t kReportToPrinter = 1;
constexpr std::int16_t kReportToFile = 3;
// A new line moves the current position this many logical units down.
constexpr int kReportLineHeight = 8;

struct ReportOptions {
    // 1: show the print preview instead of printing at once; 1: run the printer set-up first.
    // Set at start-up with the system settings, then kept as the report dialogs leave them.
    std::int32_t preview = 0;
    std::int32_t setUpFirst = 0;
    // 1 printer (or preview), 3 report file. Each printing feature sets it before it writes.
    std::int16_t outputMode = kReportToPrinter;
    // The report file of mode 3 while it is written: its bytes exactly as they will be on disk
    // (CR LF line ends, no page separator). The report writes it whole when it is complete.
    std::string textFile;
    // The last page of the next print or preview.
    std::int16_t pageCount = 1;
    // The page the print loop is rendering, from 1.
    std::int16_t currentPage = 1;
};

ReportOptions& Report();

// Mode 3: one byte to the report file; mode 1: nothing.
void ReportWriteChar(char byte);
// Mode 3: the bytes to the report file. Mode 1: the text at the current position; the position
// moves past it, so writes continue the line.
void ReportWrite(std::string_view text);
void ReportWriteText(std::string_view text);
// Mode 3: CR LF. Mode 1: the current position to x 0, one line further down.
void ReportNewLine();
// Mode 3: nothing. Mode 1: the current position to x 0 of the same line.
void ReportCarriageReturn();

namespace detail {
// The options at their start values (part of ResetCommonState).
void ResetReportOptions();
}  // namespace detail

}  // namespace common
