#pragma once
// The command ids of the program, each named once: the menu, the keys, the toolbars, the bar
// buttons and the handlers all send and register these names (app::Commands()). The numbers are
// the resources' own and stay as they are: display modes and print jobs reuse some of them
// (common/displaystate.h).

namespace app {

// The frame's commands (CMainFrame).
constexpr int kCmdToggleKpDirection = 1137;  // the button "起点　→　終点" of bar 1012
constexpr int kCmdShowMonitor = 32774;       // F2
constexpr int kCmdUnused = 32775;
constexpr int kCmdConnect = 32776;     // F1
constexpr int kCmdDisconnect = 32777;  // F4
constexpr int kCmdFanOn = 32778;
constexpr int kCmdFanOff = 32779;
constexpr int kCmdCollectAllData = 32780;  // Ctrl+Q
constexpr int kCmdCollectDayData = 32781;
constexpr int kCmdStartRecording = 32786;  // F5
constexpr int kCmdStopRecording = 32787;   // F6
constexpr int kCmdSetTerminalDate = 32790;
constexpr int kCmdSetTerminalTime = 32791;
constexpr int kCmdShowDataList = 32792;  // F10
constexpr int kCmdNextPage = 32795;      // Page Down
constexpr int kCmdPrevPage = 32797;      // Page Up
constexpr int kCmdStartAutoCollection = 32811;
constexpr int kCmdStopAutoCollection = 32812;
constexpr int kCmdUnlockSecurity = 32819;  // Ctrl+W
constexpr int kCmdChangePassword = 32820;
constexpr int kCmdSecuritySettings = 32823;
constexpr int kCmdSetMeasurementMode = 32825;
constexpr int kCmdClearTerminalData = 32826;
constexpr int kCmdGpsSimulator = 32827;
constexpr int kCmdShowCamera = 32828;  // F3
constexpr int kCmdDvRecord = 32829;
constexpr int kCmdDvRecordPause = 32830;
constexpr int kCmdSetKp = 32833;  // F7
constexpr int kCmdEditKpCorrection = 32834;
constexpr int kCmdConvertKpFile = 32835;
constexpr int kCmdSelectKpFile = 32836;  // F11
constexpr int kCmdShowKpData = 32837;    // F12
constexpr int kCmdStartDvPlayback = 32839;
constexpr int kCmdStopDvPlayback = 32840;
constexpr int kCmdDvStepBack = 32842;
constexpr int kCmdDvPause = 32844;
constexpr int kCmdDvPlay = 32845;
constexpr int kCmdDvStop = 32846;
constexpr int kCmdDvStepForward = 32849;
constexpr int kCmdPrintStillPicture = 32850;
constexpr int kCmdSaveStillPicture = 32851;
constexpr int kCmdAdjustVisibility = 32852;  // F8
constexpr int kCmdCorrectHeading = 32856;

// The view's commands (CZelView).
constexpr int kCmdSiteSelect = 32771;  // the button "観測地点" of bar 1023
constexpr int kCmdSiteSettings = 32772;
constexpr int kCmdGraphDailyMean = 32800;  // Ctrl+F
constexpr int kCmdGraphThreeElements = 32801;
constexpr int kCmdGraphZoom = 32803;  // Ctrl+S
constexpr int kCmdWeatherMarks = 32805;
constexpr int kCmdMonthlyReport = 32807;
constexpr int kCmdAnnualReport = 32808;
constexpr int kCmdDailyReport = 32809;
constexpr int kCmdAutoCollectionStatus = 32813;  // Ctrl+R
constexpr int kCmdSystemSettings = 32814;
constexpr int kCmdPrintSiteSettings = 32818;
constexpr int kCmdGraphDailyConversion = 32824;
constexpr int kCmdGraphKpFile = 32838;
constexpr int kCmdGraphKpAxis = 32855;
constexpr int kCmdRenameDataFile = 32858;
constexpr int kCmdFileOpen = 57601;          // F9, the buttons "ﾌｧｲﾙ"
constexpr int kCmdFilePrint = 57607;         // the print button of the print preview
constexpr int kCmdFilePrintPreview = 57609;  // Ctrl+P

// The application's commands (CZelApp).
constexpr int kCmdFilePrintSetup = 57606;
constexpr int kCmdAppAbout = 57664;
constexpr int kCmdAppExit = 57665;

// The class library's show and hide of the bars.
constexpr int kCmdViewListBar = 59396;
constexpr int kCmdViewInfoBar = 59397;

// Keys bound to ids that no class handles: pressing them does nothing.
constexpr int kCmdEditCopy = 57634;   // Ctrl+C
constexpr int kCmdEditCut = 57635;    // Ctrl+X, Shift+Delete
constexpr int kCmdEditPaste = 57637;  // Ctrl+V, Shift+Insert
constexpr int kCmdEditUndo = 57643;   // Ctrl+Z, Alt+Backspace
constexpr int kCmdLineDown = 32794;
constexpr int kCmdLineUp = 32796;
constexpr int kCmdLineRight = 32798;
constexpr int kCmdLineLeft = 32799;

}  // namespace app
