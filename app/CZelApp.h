#pragma once
// The application object: start-up, the registry profile with the recent-file list, the
// application's printer with its set-up command, and the About box.

#include <QObject>
#include <QPrinter>
#include <memory>

#include "app/profile.h"

class QSettings;

namespace app {

class CMainFrame;
class CZelDoc;

class CZelApp : public QObject {
    Q_OBJECT
public:
    CZelApp();
    ~CZelApp() override;

    // Start-up; false ends the program.
    bool InitInstance();
    int ExitInstance();

    void OnFilePrintSetup();
    void OnAppAbout();
    bool OnUpdateAppAbout() const;

    // The result of the last printer set-up dialog: 1 OK, 2 Cancel, 0 before it ever ran.
    int printSetupResult = 0;

    QPrinter& printer() { return printer_; }
    CMainFrame* frame() const { return frame_.get(); }
    CZelDoc* document() const { return doc_.get(); }
    RecentFileList& recentFiles() { return recent_; }

    static CZelApp* Instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RegisterCommands();

    QPrinter printer_;
    std::unique_ptr<QSettings> profile_;
    RecentFileList recent_;
    std::unique_ptr<CZelDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
};

// The application's printer (the one the printer set-up changes); a program-wide one when no
// application object exists.
QPrinter& ApplicationPrinter();

// Qt's own dialogs (printer set-up, file chooser, print preview) in Japanese, like the rest of
// the program: loads Qt's Japanese translation from the system's Qt translations. False when it
// is not installed (the dialogs stay in English). RemoveQtTranslation undoes it.
bool InstallQtTranslation();
void RemoveQtTranslation();

// The widget forms of the windows that the areas below the shell open through the seam
// (platform::UiForms): the wait cursor, the message windows, the connecting dialog.
void InstallWindowForms();

// What a termination signal does: closes the windows as the user would (the frame disconnects
// first, or waits for a running connect or disconnect) and ends the program.
void CloseOnSignal();

}  // namespace app
