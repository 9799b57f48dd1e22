#pragma once
// The operations of other areas that the application shell calls. The shell is built before
// most of them: each area fills its entries in at start-up (EditHooks, before
// CZelApp::InitInstance), and an entry left empty makes its step do nothing (platform::CallHook),
// so the frame and the view run with defaults. Read-only once the frame runs (platform/hooks.h).

#include <QRgb>
#include <functional>
#include <map>
#include <string>

class QTreeView;

namespace common {
struct DeviceContext;
}

namespace app {

using Drawer = std::function<void(common::DeviceContext& dc)>;
using PointDrawer = std::function<void(common::DeviceContext& dc, int x, int y)>;

struct ShellHooks {
    // Start-up: the version file (its version text shows in the About box), the security flags.
    std::function<void()> readVersionFile;
    std::function<std::string()> versionText;
    std::function<void()> readSecuFlags;
    // The security-released flag; with no security area nothing is locked.
    std::function<bool()> securityReleased;
    // The gate of a command's SecurityFlags entry (by its field name, e.g. "screenSwitch");
    // true when the command may run.
    std::function<bool(const char* flag)> checkSecurity;

    // A connect or disconnect of the terminal link is running: closing the frame waits for it.
    std::function<bool()> linkBusy;

    // Frame timers, in the order the ticks call them.
    std::function<void()> updatePlaybackPosition;
    std::function<bool()> playbackActive;
    std::function<bool()> playbackPaused;
    std::function<int()> playbackPercent;
    std::function<void(int percent)> seekPlaybackPercent;
    std::function<void()> sendGpsTestSentence;  // sends only while the GPS test is on
    std::function<int()> runTimerHook;          // automatic collection
    // CollectionState's automatic-mode flag; the rules of the start and stop commands read it.
    std::function<bool()> autoCollectionOn;
    std::function<void()> startPollThread;
    std::function<void(bool show)> showVideoWindow;
    // The current data file path ("" when none is loaded).
    std::function<std::string()> dataFilePath;

    // KP direction button and its enabling rule.
    std::function<int()> kpDirection;
    std::function<void(int direction)> setKpDirection;
    std::function<bool()> recording;

    // Recording and camera
    std::function<void()> initSecondRecording;    // filled by recording (recording::InitSecondRecording)
    std::function<void()> stopSecondRecording;    // filled by recording; the disconnect calls it
    std::function<void()> startCameraPreview;     // filled by camera
    std::function<void()> stopCameraPreview;      // filled by camera
    std::function<void()> startCameraRecording;   // filled by camera; F5 calls it
    std::function<void()> stopCameraRecording;    // filled by camera; F6 calls it
    std::function<void()> turnFanOff;             // filled by collect (comm::TurnFanOff); the disconnect calls it
    // The camcorder's transport mode (CameraState.playMarker; 4298 paused, 4302 recording,
    // 4904 recording frozen); the rules of the camcorder record commands read it.
    std::function<int()> playMarker;

    // Data list control 1129: the data list command sets the report's page count to 1 and the
    // list's page to 0, then fills the list.
    std::function<void()> startDataListPages;
    std::function<void(QTreeView* list)> fillDataList;
    std::function<int(int column)> dataListColumnChars;
    std::function<void(QTreeView* list, int row)> editDataListRow;

    // View: settings the passes read.
    std::function<int()> printerDpi;
    std::function<int()> printScaleAlt;
    std::function<int()> monthMode;
    std::function<std::string()> dataDirectory;
    std::function<int(const std::string& path, int mode)> loadDataFile;
    std::function<void(int mode)> finishDataLoad;
    std::function<int()> pageCount;
    std::function<void(int page)> setCurrentPage;
    // The drawing layer's pass brackets and palette entries.
    std::function<void()> gfxInit;
    std::function<void()> gfxEnd;
    std::function<void(int colour, QRgb rgb)> setPaletteColor;
    // The monitor pages.
    std::function<int()> monitorPage;
    std::function<void(int page)> drawMonitorPage;
    std::function<void(int page)> updateMonitorPage;
    // The data list's print set-up before a preview in the list display; 0 to go on.
    std::function<int()> setupDataListPrint;
    // The still-picture request of the view's timer.
    std::function<void()> servePictureRequest;

    // What the screen pass draws for a displayMode, the print pass for a drawJob, and the
    // partial paints for a drawRequest (graph cursor, rubber band), at DisplayState.mousePoint.
    std::map<int, Drawer> screenDrawers;
    std::map<int, Drawer> printDrawers;
    std::map<int, PointDrawer> requestDrawers;
    // The page commands outside the monitor display, by displayMode (the data list, the graph
    // screens), with the paging code 6985 back or 6993 on.
    std::map<int, std::function<void(int code)>> pageChangers;
    // The right click in a display with a settings dialog (the time and KP graphs): the
    // dialog's result (1 OK, 3 its print button, 1133 its clipboard button).
    std::map<int, std::function<int()>> graphSettingsDialogs;
    // The graph cursor leaves the view before a zoom band is drawn.
    std::function<void()> hideGraphCursor;
};

// The hooks, for reading.
const ShellHooks& Hooks();
// The hooks, for filling in at start-up; once the frame runs a copy whose changes go nowhere
// (and the refusal is counted).
ShellHooks& EditHooks();
// No hooks (part of the shell's reset).
void ResetShellHooks();

}  // namespace app
