#include "app/CZelApp.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QSettings>
#include <QTranslator>

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/CZelDoc.h"
#include "app/commandids.h"
#include "app/commandrules.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "collect/collect_ui.h"
#include "comm/CDlgCnct.h"
#include "common/displaystate.h"
#include "common/messages_ui.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "review/forms_ui.h"

namespace app {
namespace {
CZelApp* g_app = nullptr;

// The class library's standard switches that start the program without its picture.
bool SplashFromCommandLine(const QStringList& args) {
    for (int i = 1; i < args.size(); ++i) {
        QString a = args[i].toLower();
        if (a == "/nologo" || a == "-nologo" || a == "/embedding" || a == "-embedding" || a == "/automation" ||
            a == "-automation")
            return false;
    }
    return true;
}
}  // namespace

CZelApp::CZelApp() : printer_(QPrinter::HighResolution) { g_app = this; }

CZelApp::~CZelApp() {
    frame_.reset();
    if (g_app == this) g_app = nullptr;
}

CZelApp* CZelApp::Instance() { return g_app; }

QPrinter& ApplicationPrinter() {
    if (g_app) return g_app->printer();
    static QPrinter fallback(QPrinter::HighResolution);
    return fallback;
}

namespace {
QPointer<QTranslator> g_qtTranslator;
}

bool InstallQtTranslation() {
    if (g_qtTranslator) return true;
    QCoreApplication* qt = QCoreApplication::instance();
    if (!qt) return false;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* t = new QTranslator(qt);
    // "qt_ja" gathers the modules' catalogues; "qtbase_ja" holds the dialogs' own texts.
    if (!t->load(QStringLiteral("qt_ja"), dir) && !t->load(QStringLiteral("qtbase_ja"), dir)) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    g_qtTranslator = t;
    return true;
}

void RemoveQtTranslation() {
    if (!g_qtTranslator) return;
    QCoreApplication::removeTranslator(g_qtTranslator);
    delete g_qtTranslator;
}

void InstallWindowForms() {
    platform::InstallWindowForms();
    common::InstallWindowForms();
    comm::InstallWindowForms();
    collect::InstallWindowForms();
    review::InstallWindowForms();
}

void CloseOnSignal() {
    // The frame is asked itself: closing all windows stops at the first that refuses (the
    // message window of a running step), and the frame would never hear of it. Its close ends
    // the program, at once or, while it waits for the link, once the link has settled; the
    // program's end then closes the other windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<CMainFrame*>(w); frame && frame->isVisible()) {
            frame->close();
            return;
        }
    }
    QApplication::closeAllWindows();
    QApplication::quit();
}

bool CZelApp::InitInstance() {
    const ShellHooks& h = Hooks();
    platform::CallHook(h.readVersionFile);
    const QStringList args = QCoreApplication::arguments();
    CSplashWnd::EnableSplashScreen(SplashFromCommandLine(args));

    profile_ = OpenProfile();
    recent_.Load(*profile_);

    RegisterCommands();
    if (qApp) qApp->installEventFilter(this);

    doc_ = std::make_unique<CZelDoc>();
    if (!doc_->OnNewDocument()) return false;
    frame_ = std::make_unique<CMainFrame>();
    if (frame_->Create() != 0) {
        frame_.reset();
        return false;
    }
    frame_->show();
    // The keyboard goes to the frame, not to the start-up picture above it.
    frame_->activateWindow();
    return true;
}

int CZelApp::ExitInstance() {
    if (qApp) qApp->removeEventFilter(this);
    if (profile_) recent_.Save(*profile_);
    return 0;
}

bool CZelApp::eventFilter(QObject* watched, QEvent* event) {
    // Only the window-level deliveries, so one key press is seen once.
    if (watched->isWidgetType() || watched->isWindowType()) CSplashWnd::PreTranslateAppMessage(watched, event);
    return QObject::eventFilter(watched, event);
}

void CZelApp::RegisterCommands() {
    CommandTable& t = Commands();
    t.SetHandler(kCmdFilePrintSetup, [this] { OnFilePrintSetup(); });
    t.SetHandler(kCmdAppAbout, [this] { OnAppAbout(); });
    t.SetHandler(kCmdAppExit, [this] {
        if (frame_) frame_->close();
    });
}

void CZelApp::OnFilePrintSetup() {
    QPrintDialog dialog(&printer_, platform::DialogParent());
    dialog.setWindowTitle(QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    const int r = platform::Ui().RunModal(dialog);
    printSetupResult = r == QDialog::Accepted ? 1 : 2;
    common::Display().drawRequest.store(common::kDrawFull);
}

void CZelApp::OnAppAbout() {
    CAboutDlg dialog(platform::DialogParent());
    dialog.OnInitDialog();
    platform::Ui().RunModal(dialog);
    common::Display().drawRequest.store(common::kDrawFull);
}

bool CZelApp::OnUpdateAppAbout() const { return CommandAllowed(kCmdAppAbout, CurrentConditions()); }

}  // namespace app
