#pragma once
// The weather marks of the loaded month: one mark a day (clear, fine, cloudy, rain, snow...),
// kept in memory, stored beside the data file in its ".WEA" file, edited in the weather-mark
// dialog and drawn as small symbols by the daily and monthly reports.
//
// The ".WEA" file (CP932 text, CR LF): the header line, then the mark line "00 " with one
// value a day of the month ("-1" no mark, 0..15), comma-separated. An older form of line is
// still read: two digits DD, one separator, the mark of day DD.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

constexpr int kMarkDays = 31;
constexpr int kNoMark = -1;
constexpr int kMarkKinds = 16;       // marks 0..15
constexpr int kDialogNoMark = 16;    // "無表示" in the dialog
constexpr const char* kWeatherMarkHeader = "*** KESTRAN WEATHER DATA ****";

// Entry 0 is day 1; kNoMark or 0..15.
using WeatherMarkTable = std::array<std::int16_t, kMarkDays>;

// The marks in use.
WeatherMarkTable& WeatherMarks();
// Every day without a mark.
void ResetWeatherMarks();

// The year (four digits) and month of the loaded month: those of the record table's first
// record, else the YYMM of the data file name (a month file before any record was taken).
// False when neither names a month 1..12.
bool LoadedMonth(const std::string& dataPath, int& year, int& month);
// The number of days the file operations use: that month's, 31 when no month is known.
int LoadedMonthDays(const std::string& dataPath);

// The text of a ".WEA" file into marks (reset first), with days values on the mark line.
// 0 when read to its end; -1 for a text without a header line or a line of a day outside
// 1..31 (the marks read before it stay). A mark outside -1..15 reads as -1, and so does a day
// the mark line holds no value for.
short ParseWeatherMarkText(std::string_view text, int days, WeatherMarkTable& marks);
// The file's text for the first days entries.
std::string WeatherMarkText(const WeatherMarkTable& marks, int days);

// The ".WEA" file of a data file: its last 4 characters (".DAT") replaced, or the existing file
// of that name in another case; "" for a path too short.
std::string WeatherMarkFilePath(const std::string& dataPath);

// Reads the marks of the data file's ".WEA" into WeatherMarks(): 0, or -1 when the file is
// missing, has no header line or a line of a day outside 1..31 (what was read before stays,
// the rest has no mark).
short ReadWeatherMarkFile(const std::string& dataPath);
// Replaces the ".WEA" whole with the marks of the month's days: 0, or -1 when it cannot be
// written (the old file then stays as it was).
short WriteWeatherMarkFile(const std::string& dataPath);

// The dialog's side: its 31 marks 0..16 (16 no mark), its caption "%04d年 %2d月" of the loaded
// month, and its button texts (8 CP932 bytes; index 16 eight blanks).
std::array<int, kMarkDays> MarksForDialog();
void TakeDialogMarks(const std::array<int, kMarkDays>& marks);
std::string WeatherMarkCaption(const std::string& dataPath);
const char* WeatherMarkButtonText(int mark);
// The radio's label of a mark 0..16 ("快晴" .. "無表示").
const char* WeatherMarkName(int mark);

// The symbol of a mark 0..15 with its cell's top-left corner at (x, y), in logical units, on
// the drawing layer's pass (palette colour 0). Any other value draws nothing. The cell is 16
// units wide and high: the circle's centre at (x + 6, y + 8), radius 6, suffixes right of it.
void DrawWeatherMark(int x, int y, int mark);

}  // namespace store
