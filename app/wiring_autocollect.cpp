// Automatic collection in the shell: the schedule's load at the view's creation, the frame's
// start and stop commands with their toolbars, the status window, the tick hook, and the beep's
// tone player.

#include <QApplication>

#include "app/CMainFrame.h"
#include "app/CZelApp.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "app/wiring.h"
#include "collect/CAutDlg.h"
#include "collect/autocollect.h"
#include "platform/sound_qt.h"

namespace app {
namespace {

// The program's frame (a frame built without the application object, as the shell's tests do,
// is found among the windows).
CMainFrame* Frame() {
    if (CZelApp* a = CZelApp::Instance(); a && a->frame()) return a->frame();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<CMainFrame*>(w)) return f;
    return nullptr;
}

// The frame's start and stop: the saved mode and its toolbar (129 while on).
void SwitchAutoCollection(bool on) {
    collect::SetAutoCollectionMode(on, collect::SaveReport::Box);
    if (CMainFrame* f = Frame()) f->LoadToolBar(on ? 129 : 128);
    if (collect::CAutDlg* w = collect::AutoCollectionWindow()) w->OnInitDialog();
}

}  // namespace

void WireAutoCollection() {
    platform::InstallSound(&platform::ProgramSound());
    SetViewCreationStep("LoadAutoCollection", [] { collect::LoadAutoCollection(); });

    ShellHooks& h = EditHooks();
    h.runTimerHook = [] { return collect::RunTimerHook(); };
    h.autoCollectionOn = [] { return collect::AutoCollectionOn(); };

    CommandTable& t = Commands();
    t.SetHandler(kCmdStartAutoCollection, [] { SwitchAutoCollection(true); });
    t.SetHandler(kCmdStopAutoCollection, [] { SwitchAutoCollection(false); });
    t.SetHandler(kCmdAutoCollectionStatus, [] {
        CMainFrame* f = Frame();
        collect::ShowAutoCollectionWindow(f);
    });
}

}  // namespace app
