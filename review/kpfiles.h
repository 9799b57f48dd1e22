#pragma once
// KP files: the distance form of a recording, a comma-separated CP932 text file (CR LF) made
// from the loaded data file, with one row a 0.01 km step of the KP (mode 0) or one row a record
// (mode 1); their loading into KpRows for the KP graph and the KP data list. Line 1 holds the
// first row's date in full-width digits, lines 2-4 the graphs' print header and footer lines
// (empty until a graph dialog saves them), line 5 the channel names, line 6 their units; each
// row is the record's time (19 characters) and the 28 values of seven characters, 243 in all.
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.h"
#include "review/graphs.h"
#include "review/kprows.h"

namespace review {

// The current KP file: the one a conversion created last or the one chosen last for loading.
std::string& KpFilePath();

// The step of a KP (km) in whole hundredths: ceil(km x 100) on an ascending route, floor on a
// descending one, both within 1e-6 so that a KP on an exact hundredth (10.05, which binary holds
// a little above 1005 / 100) is that step.
std::int32_t KpStep(double km, bool descending);

// The name of a conversion's file: the data file's path with its extension (or, without one,
// its end) replaced by "CSV"; section 2, 3, ... of one conversion add "_2", "_3", ... before it.
std::string KpFileName(const std::string& dataPath, int section);

// The six header lines (CP932, no line ends): line 1 of a time; lines 5 and 6 of the site.
std::string KpFileLine1(const common::DateTimeRecord& time);
std::string KpFileLine5();
std::string KpFileLine6();
// The row of a record of the loaded data file (243 characters, no line end).
std::string KpFileRow(int record);

// The step functions of a conversion, on the record table in use. CreateKpFile opens the file
// of the next section (its header from record r's time; GraphHeaderLines 1, 5 and 6 set) and
// makes it the current KP file; a file that cannot be created leaves the section without one,
// so its rows and its question go nowhere. WriteKpRow writes record r's row to the open file;
// WriteKpRowChecked only when r has a wind direction (or the site has no wind-direction
// channel). CloseKpFile closes it and asks whether to keep it ("区間：" from start to end steps
// as km); Cancel deletes it. A failed write shows "KPファイル書き込み　エラー" and deletes it.
void CreateKpFile(int record);
void WriteKpRow(int record);
void WriteKpRowChecked(int record);
void CloseKpFile(std::int32_t startStep, std::int32_t endStep);
// The conversion of the loaded data file in mode 0 or 1 (the data file is loaded, the mode
// chosen). The route descends when KP mark 1 lies below mark 0, or, with fewer than two marks,
// when the last record's KP is below the first's. Records without a KP are passed over: they
// neither open a section nor move the step.
void ConvertLoadedRecords(int mode);

// What a conversion asks: the conversion dialog's mode (nothing for Cancel).
using KpModeQuestion = std::function<std::optional<int>()>;
// The command: a data file chosen and loaded (OpenDataFile), the mode asked, the conversion
// under the message window "  ファイル変換中  ".
void ConvertToKpFiles(const KpModeQuestion& askMode);

// The rows of a KP file's text: six header lines, then up to 30000 rows. A line longer than
// 255 characters is read as its first 255 (the rest is no line of its own); a line shorter
// than its time (19 characters) is no row; fields past a line's end are missing. A field ending
// in N, E, S or W is a 16-point name (in degrees), one ending in a blank is missing.
void ParseKpFileText(std::string_view text, GraphHeaderLines& headers, KpRows& rows);
// The command: a KP file chosen (starting in folder; nothing for Cancel) becomes the current KP
// file and, when it can be read, is loaded into KpRows and the header lines under the message
// window "  ファイル読み取り中  ". A file that cannot be read keeps the rows loaded before.
using KpFileChooser = std::function<std::optional<std::string>(const std::string& folder)>;
void LoadKpFile(const KpFileChooser& choose);

// The KP data list's column widths in characters: the time column 18, channels 0..27.
int KpListColumnChars(int column);
// Rows of the KP list's page: the row count less page x 10000, 0..10000 (a page past the rows
// lists nothing).
int KpListPageRows();

// Back to the start: no KP file, none open.
void ResetKpFiles();

}  // namespace review
