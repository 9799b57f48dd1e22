#include "common/report.h"

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "platform/cp932.h"

namespace common {
namespace {

ReportOptions g_options;

bool ToFile() { return g_options.outputMode == kReportToFile; }
bool ToPrinter() { return g_options.outputMode == kReportToPrinter; }

}  // namespace

ReportOptions& Report() { return g_options; }

void ReportWriteChar(char byte) {
    if (ToFile()) g_options.textFile.push_back(byte);
}

void ReportWrite(std::string_view text) {
    if (ToFile()) {
        g_options.textFile.append(text);
        return;
    }
    if (ToPrinter()) GfxDrawTextAtCursor(platform::Cp932ToUtf8(text));
}

void ReportWriteText(std::string_view text) { ReportWrite(text); }

void ReportNewLine() {
    if (ToFile()) {
        g_options.textFile.append("\r\n");
        return;
    }
    if (!ToPrinter()) return;
    if (DeviceContext* dc = CurrentDeviceContext()) dc->currentPosition = QPoint(0, dc->currentPosition.y() + kReportLineHeight);
}

void ReportCarriageReturn() {
    if (!ToPrinter()) return;
    if (DeviceContext* dc = CurrentDeviceContext()) dc->currentPosition.setX(0);
}

namespace detail {
void ResetReportOptions() { g_options = ReportOptions{}; }
}  // namespace detail

}  // namespace common
