#include "common/report.h"

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "platform/cp932.h"

namespace common {
namespace {

ReportOptions g_options;

}  // namespace

ReportOptions& Report() { return g_options; }

void ReportWrite(std::string_view text) {
    if (g_options.outputMode != kReportToPrinter) return;
    GfxDrawTextAtCursor(platform::Cp932ToUtf8(text));
}

void ReportWriteText(std::string_view text) { ReportWrite(text); }

void ReportNewLine() {
    if (g_options.outputMode != kReportToPrinter) return;
    if (DeviceContext* dc = CurrentDeviceContext()) dc->currentPosition = QPoint(0, dc->currentPosition.y() + kReportLineHeight);
}

void ReportCarriageReturn() {
    if (g_options.outputMode != kReportToPrinter) return;
    if (DeviceContext* dc = CurrentDeviceContext()) dc->currentPosition.setX(0);
}

namespace detail {
void ResetReportOptions() { g_options = ReportOptions{}; }
}  // namespace detail

}  // namespace common
