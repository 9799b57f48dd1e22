#pragma once
// What the site dialogs do apart from their widgets: the fields of the site settings dialog
// and of the channel detail dialog, the checks of what the user typed, the output folder check
// and creation, and the texts of the lists. The dialogs (CSiteSDlg, CSigChDlg) read their
// controls into these forms and call the functions below, so the rules are tested without a
// window. Texts in the forms are UTF-8 as the controls show them; the record holds CP932.
//
// A field the user left as it was shown keeps the value the record holds, so OK through the
// dialogs without an edit leaves the site file byte for byte: a limit shown rounded, a format,
// port or interval that no list item names, a flag stored as another non-zero value.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings/siterecord.h"

namespace settings {

// A refused entry: the control that gets the focus and the message that names the field and
// what it takes.
struct Refusal {
    int control = 0;
    std::string message;
};

// --- site settings dialog ------------------------------------------------------------------

struct SiteForm {
    std::string name;
    std::string code;
    std::string telephone;
    int connectionIndex = -1;  // connectionType - 1
    std::string folder;
    int saveIntervalIndex = -1;  // saveInterval - 1
    int channelIndex = -1;
    std::string portText;
    int baudIndex = -1;
    int smallSnow = 0;  // 1 when keepSmallSnow is 0
    int oldTerminal = 0;
    int extendedReports = 0;
    int directColumns = 0;
    int reverseKp = 0;
};

// The record's header and settings as the dialog shows them.
SiteForm LoadSiteForm(const SiteRecord& rec);
// Checks the texts (name at most 20 bytes, folder at most 120, characters CP932 has) and
// writes the form into rec; a field equal to shown keeps rec's value. The code is stored in
// its stored form; CheckSiteCode is the caller's. Nothing is written when a field is refused.
bool StoreSiteForm(const SiteForm& form, const SiteForm& shown, SiteRecord& rec, Refusal& refusal);

// The 28 lines of the channel list "ch%02d  %s".
std::vector<std::string> ChannelListLines(const SiteRecord& rec);

// The output folder as typed, resolved as the data directory is (program directory, "\" as
// "/"); ends in "/".
std::string ResolveOutputFolder(const std::string& folderUtf8);
bool FolderExists(const std::string& path);
// Creates the one folder (its parent must exist): 0 or -1.
int CreateOutputFolder(const std::string& path);

// The item texts of the site settings dialog's lists.
const std::vector<std::string>& ConnectionTypeItems();
const std::vector<std::string>& SaveIntervalItems();
const std::vector<std::string>& PortItems();
const std::vector<std::string>& BaudItems();

// --- channel detail dialog -----------------------------------------------------------------

constexpr int kLimitTextMax = 19;

struct ChannelForm {
    int channel = 1;  // 1..28
    std::string name;
    std::string coefA;
    std::string coefB;
    int formatIndex = -1;  // format - 1; formats 0 and 8 have no item
    std::string unit;
    std::string scaleMax;
    std::string scaleMin;
    int convIndex = -1;  // convKind - 1
    std::string upperLimit;
    std::string lowerLimit;
    int measMode = -1;
    std::string input;
    int dayConv = -1;
};

// The channel (1..28) of rec as the dialog shows it: limits as seven-character value texts
// in the channel's format (blanks for no limit), coefficients as the shortest text that reads
// back equal.
ChannelForm LoadChannelForm(const SiteRecord& rec, int channel);
// Checks the form against the rules of each field and writes it into the shown channel of rec;
// a field equal to shown keeps rec's value. Nothing is written when a field is refused.
bool StoreChannelForm(const ChannelForm& form, const ChannelForm& shown, SiteRecord& rec, Refusal& refusal);

// The next and the previous channel, wrapping 28 -> 1 and 1 -> 28.
int NextChannel(int channel);
int PrevChannel(int channel);
// The measuring mode is sent to the terminal for channels 13 to 28 only.
bool MeasModeEditable(int channel);

// A limit text: blanks removed, empty is no limit (-32767); otherwise a number, or for format 7
// a 16-point name ("NNE", ..., "N" reads 0) and for format 8 "hh:mm" (hours x 100 + minutes).
// Nothing for any other text or one longer than 19 characters.
std::optional<double> ParseLimitText(const std::string& utf8, int format);
// The shortest text of a double that reads back as the same value.
std::string ShortestDoubleText(double v);

const std::vector<std::string>& FormatItems();
const std::vector<std::string>& ConvKindItems();
const std::vector<std::string>& MeasModeItems();
const std::vector<std::string>& DayConvItems();

// --- monitor and graph settings sheets ------------------------------------------------------

constexpr int kMonitorPages = 4;
constexpr int kMonitorPanels = 10;
constexpr int kMonitorTrends = 3;
constexpr int kGraphScreens = 10;
constexpr int kGraphsPerScreen = 3;
constexpr int kPanelKindNumeric = 0;
constexpr int kPanelKindGraph = 1;

// Selections are list indexes: 0 the blank item, i element i - 1; -1 no selection.
struct MonitorPageForm {
    int kind = -1;
    std::array<int, kMonitorTrends> trend{-1, -1, -1};
    std::array<int, kMonitorPanels> panel{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
struct MonitorPageEnables {
    std::array<bool, kMonitorPanels> panel{};
    std::array<bool, kMonitorTrends> trend{};
};

// The 29 items of every monitor list: 12 blanks, then "%2d %s" of each channel.
std::vector<std::string> MonitorElementItems(const SiteRecord& rec);
// The 31 items of every graph list: the 29 above and the two pairs.
std::vector<std::string> GraphElementItems(const SiteRecord& rec);

// Panels enabled and trends disabled for kind 0; the reverse for any other kind.
void EnablePanelsByKind(int kind, MonitorPageEnables& enables);
// Disables the three panels after each panel of the stored page that holds element 0.
void DisableCoveredPanels(const MonitorLayout& layout, int page, MonitorPageEnables& enables);
// The page's selections from the stored layout (an entry no item stands for shows none).
MonitorPageForm MonitorPageFromLayout(const MonitorLayout& layout, int page);
// The selections into the stored page: selection - 1, and -1 for a list without a selection.
// A page whose kind no radio button shows keeps its stored kind.
void MonitorPageToLayout(const MonitorPageForm& form, MonitorLayout& layout, int page);
// After panel k (0..9) was chosen: element 0 in the first or second row of its column takes
// the three panels below it (blanked and disabled); any other choice frees them again.
void ApplyFourCellRule(MonitorPageForm& form, int k, MonitorPageEnables& enables);

struct GraphPageForm {
    std::array<int, kGraphsPerScreen> graph{-1, -1, -1};
};
GraphPageForm GraphPageFromTable(const GraphScreenTable& table, int screen);
void GraphPageToTable(const GraphPageForm& form, GraphScreenTable& table, int screen);

// --- site-settings print --------------------------------------------------------------------

// Writes the one page of the site-settings print of the record in memory on the print pass's
// device context through the report output layer.
void PrintSiteSettings();
// The print's line of one channel (1..28), CP932, without the line end.
std::string SitePrintChannelLine(const SiteRecord& rec, int channel);
// The name columns of the print (CP932); a value without a name gives blanks as wide as the
// widest name.
std::string PrintConnectionName(int connectionType);
std::string PrintSaveIntervalName(int saveInterval);
std::string PrintFormatName(int format);
std::string PrintBaudName(int baudIndex);

}  // namespace settings
