// The reports' part of the wiring: commands 32809 (daily), 32807 (monthly) and 32808 (annual)
// prepare their report, run the printer set-up when asked and print or preview its pages,
// which the view's print pass draws; the report options' start-up defaults and the condition
// files' reader for the settings.
#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/wiring.h"
#include "common/conditionfile.h"
#include "common/displaystate.h"
#include "common/report.h"
#include "reports/CDayPrDlg.h"
#include "reports/CMonPrDlg.h"
#include "reports/annual.h"
#include "reports/daily.h"
#include "reports/monthly.h"
#include "settings/hooks.h"

namespace app {
namespace {

// Ties a command to its two steps: prepare receives the ask callback as an argument, so a caller
// of PrepareReport can pass another one than the table's.
struct ReportKind {
    int command;
    int (*prepare)(const reports::ReportAsk& ask);
    bool (*ask)(reports::ReportChoice& choice);
};
const ReportKind kReports[] = {
    {kCmdDailyReport, reports::PrepareDailyReport, reports::AskDailyReport},
    {kCmdMonthlyReport, reports::PrepareMonthlyReport, reports::AskMonthlyReport},
    {kCmdAnnualReport, reports::PrepareAnnualReport, reports::AskAnnualReport},
};

// The result points into the static table and stays valid; an unknown command gives nullptr.
const ReportKind* KindOf(int command) {
    for (const ReportKind& k : kReports)
        if (k.command == command) return &k;
    return nullptr;
}

CZelView* View() {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->view() : nullptr;
}

}  // namespace

// An unknown command gives -1, which RunReport treats like any failed preparation: nothing is
// printed.
int PrepareReport(int command, const reports::ReportAsk& ask) {
    const ReportKind* kind = KindOf(command);
    return kind ? kind->prepare(ask) : -1;
}

// Returns -1 when preparation fails, the printer set-up is not accepted or there is no view;
// otherwise the result of the print or preview.
int RunReport(int command, const reports::ReportAsk& ask, CZelView* view) {
    int result = -1;
    if (PrepareReport(command, ask) == 0) {
        CZelApp* app = CZelApp::Instance();
        bool go = true;
        // Read after the preparation, so a choice stored while preparing counts. Without an
        // application object the set-up is skipped and printing goes on.
        if (common::Report().setUpFirst == 1 && app) {
            app->OnFilePrintSetup();
            go = app->printSetupResult == 1;
        }
        if (go && view) {
            // Set before printing starts, because the print pass draws the page of the current
            // job.
            common::Display().drawJob.store(command);
            result = common::Report().preview == 1 ? view->DoPrintPreview() : view->DoPrint();
        }
    }
    // Reached on failure and cancel too, so the view is redrawn in full either way.
    common::Display().drawRequest.store(common::kDrawFull);
    return result;
}

void WireReports() {
    CommandTable& t = Commands();
    for (const ReportKind& k : kReports) {
        // View() is called when the command runs, not here, so the frame need not exist yet at
        // wiring time.
        t.SetHandler(k.command, [command = k.command, ask = k.ask] { RunReport(command, ask, View()); });
    }
    ShellHooks& h = EditHooks();
    h.printDrawers[common::kJobDailyReport] = [](common::DeviceContext&) { reports::OutputDailyReport(); };
    h.printDrawers[common::kJobMonthlyReport] = [](common::DeviceContext&) { reports::OutputMonthlyReport(); };
    h.printDrawers[common::kJobAnnualReport] = [](common::DeviceContext&) { reports::OutputAnnualReport(); };

    // Changes a copy of the current hooks and sets it back, which keeps the hooks other wiring has
    // installed.
    settings::SettingsHooks sh = settings::Hooks();
    sh.setReportDefaults = [] {
        common::Report().preview = 1;
        common::Report().setUpFirst = 1;
    };
    sh.readConditionFile = [](const std::string& name, const std::string& siteCode, std::vector<double>& values) {
        const common::ConditionFileShape shape = common::ConditionFileFor(name);
        if (shape.values == 0) return false;
        // The file is read into a 16-bit buffer first, so values stays untouched on failure; on
        // success its old contents are replaced, 5 and -2 becoming 5.0 and -2.0.
        std::vector<std::int16_t> read(static_cast<std::size_t>(shape.values), 0);
        if (common::ReadConditionFile(name, siteCode, read.data(), shape.values) != 0) return false;
        values.assign(read.begin(), read.end());
        return true;
    };
    settings::SetSettingsHooks(sh);
}

}  // namespace app
