// report-out: one report of a month file, without dialogs, through the program's own code, for
// checks from outside.
//
//   report-out daily|monthly|annual MONTHFILE [--from D] [--to D] [--pdf OUT.pdf]
//
// Run in a program folder: the site list, the current site's file, the system settings and the
// condition files are read from there as the program reads them, and MONTHFILE is loaded as
// the program's start-up load does (its weather marks with it). Without --pdf the report's
// text files are written next to MONTHFILE, as with the dialog's text-file check box; with --pdf
// its pages are printed into that PDF (A4 landscape, at the printer resolution of the system
// settings). The daily report prints days --from to --to (1 and the month's last day when not
// given). Exit 0 on success; otherwise a message on the standard error and 1.

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/printmapping.h"
#include "app/wiring.h"
#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/report.h"
#include "platform/files.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "review/dataload.h"
#include "reports/reportcommon.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/monthtable.h"

namespace {

// Every box goes to the standard error; a tool has no one to answer a question.
class StderrUi final : public platform::UiSeam {
public:
    void ShowMessage(const std::string& text, platform::MsgIcon) override {
        std::fprintf(stderr, "report-out: %s\n", text.c_str());
        ++messages;
    }
    bool AskOkCancel(const std::string& text) override {
        ShowMessage(text, platform::MsgIcon::Question);
        return false;
    }
    int AskYesNoCancel(const std::string& text) override {
        ShowMessage(text, platform::MsgIcon::Question);
        return -1;
    }
    int RunModal(QDialog&) override { return platform::kDialogRejected; }
    int messages = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: report-out daily|monthly|annual MONTHFILE [--from D] [--to D] [--pdf OUT.pdf]\n");
    return 1;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "report-out: %s\n", text.c_str());
    return 1;
}

bool ParseDay(const char* text, int& day) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 31) return false;
    day = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string kind = argv[1];
    int command = 0;
    if (kind == "daily")
        command = app::kCmdDailyReport;
    else if (kind == "monthly")
        command = app::kCmdMonthlyReport;
    else if (kind == "annual")
        command = app::kCmdAnnualReport;
    else
        return Usage();
    std::string monthFile = argv[2];
    int from = 0, to = 0;
    std::string pdf;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        if (a == "--from" && command == app::kCmdDailyReport) {
            if (!ParseDay(argv[++i], from)) return Fail(std::string("no day of 1..31: ") + argv[i]);
        } else if (a == "--to" && command == app::kCmdDailyReport) {
            if (!ParseDay(argv[++i], to)) return Fail(std::string("no day of 1..31: ") + argv[i]);
        } else if (a == "--pdf") {
            pdf = argv[++i];
        } else {
            return Usage();
        }
    }

    // No window is shown: without a display the pages are still laid out with the fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    platform::ApplyStartupSettings();
    static StderrUi ui;
    static platform::QtBridge bridge;
    platform::InstallUi(&ui);
    platform::InstallBridge(&bridge);
    app::WireAreas();

    // The program folder's settings, as the view's creation loads them.
    common::SaveWorkDir();
    settings::LoadSiteList();
    settings::SetDefaultSiteSettings();
    settings::LoadSystemSettings();
    store::InitBlankMonthTable();
    settings::LoadSiteFile();
    monthFile = common::ProgramPath(platform::ToForwardSlashes(monthFile));
    if (store::LoadMonthDataFile(monthFile, 1) != 0) return Fail("cannot load the month file " + monthFile);
    review::FinishDataLoad(1);
    if (ui.messages != 0) return 1;

    std::int16_t yy = 0, mm = 0;
    reports::ReportYearMonth(monthFile, yy, mm);
    if (from == 0) from = 1;
    if (to == 0) to = std::max(from, reports::ReportMonthDays(yy, mm));
    const auto ask = [&](reports::ReportChoice& c) {
        c.startDay = from;
        c.endDay = to;
        c.textFile = pdf.empty();
        c.setUpFirst = false;
        c.preview = false;
        return true;
    };
    const int prepared = app::PrepareReport(command, ask);
    if (ui.messages != 0) return 1;
    if (pdf.empty()) return prepared == -1 ? 0 : 1;
    if (prepared != 0) return 1;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setResolution(app::EffectivePrinterDpi(settings::GetSystemSettings().printerDpi));
    app::CZelView view;
    common::Display().drawJob.store(command);
    view.OnBeginPrinting(printer);
    const bool printed = view.RenderPages(printer);
    view.OnEndPrinting(false);
    if (!printed) return Fail("cannot print into " + pdf);
    return ui.messages != 0 ? 1 : 0;
}
