#pragma once
// The monthly merge: the lines of a collection (the received lines, up to "END") go into the
// month data files "YYMM.DAT" of the current site's data directory, merged with the lines
// already there by their time within the month; a line already in the file wins over a
// received line of the same time. Each month is written whole to the temporary file ".$$$" of
// the data directory, which then takes the month file's name in one rename, so the month file
// is either the old one or the new one, never missing or half written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace settings {
struct SiteRecord;
}

namespace collect {

// The error-log texts of the merge.
constexpr const char* kMergeTempCreateLog = "テンポラリーファイル作成失敗";
constexpr const char* kMergeNoInputLog = "入力ファイルがデータなし";
constexpr const char* kMergeNoTempLog = "テンポラリーファイルのfp==0";
constexpr const char* kMergeWriteLog = "テンポラリーファイルのEOF検出";
constexpr const char* kMergeNotAtEndLog = "入力ﾌｧｲﾙがENDに達していない";
constexpr const char* kMergeCloseLog = "テンポラリーファイルclose失敗";
// Beyond the merge's own texts: the rename of the temporary file failed (the month file stays
// as it was), the month file could not be read, a line without a valid time was left out.
constexpr const char* kMergeRenameLog = "テンポラリーファイルrename失敗";
constexpr const char* kMergeReadLog = "入力ファイル読み取り失敗";
constexpr const char* kMergeBadTimeLog = "データ時刻不正";

// The name of the temporary file in the data directory.
constexpr const char* kMergeTempName = ".$$$";

// The merge key of a line: ((day x 256 + hour) x 256 + minute) x 256 + second.
std::int32_t MergeKey(std::string_view line);
// The line carries a time that can stand in a month file: digits in every field, month 1..12,
// day within the month, hour 1..24 (24 only at 24:00:00 or 24:00:01), minute and second 0..59:
// a time the month table has a place for.
bool HasValidRecordTime(std::string_view line);
// "YYMM.DAT" of a line's month.
std::string MonthFileName(std::string_view line);

// One month's merge on lines in memory: the existing month file's text (empty: none) and the
// received lines of that month (midnight already turned into 24:00, in their order). 0 and the
// new file text, or -1 (the month is abandoned) with the error-log text in *log. Existing and
// received lines are rebuilt through the site's channel map.
struct MonthMergeResult {
    int status = 0;
    std::string text;
    std::string log;
};
MonthMergeResult MergeMonthText(std::string_view existing, const std::vector<std::string>& received,
                                const settings::SiteRecord& site);

// Writes text to the temporary file of folder and renames it over path, each step checked
// (the error-log texts of the merge). 0, or -1 with path as it was and the temporary removed.
int ReplaceMonthFile(const std::string& folder, const std::string& path, std::string_view text);

// Merges the received lines up to "END" into the month files of the current site: 0, or 4 when
// a month could not be written (no line at all counts as such). The months merged before a
// failure stay merged; the failing month and the lines after it are not stored.
int StoreReceivedData();
// The same into the data directory given (a path ending in "/"), with the site's channel map.
int StoreReceivedDataInto(const std::string& folder, const settings::SiteRecord& site);

// Fault injection for tests: called before each step of ReplaceMonthFile (CreateTemp, Write,
// Sync, Close, Rename, SyncFolder); a non-zero errno fails that step. Empty in the program.
void SetMonthFileStepHook(platform::FileStepHook hook);

}  // namespace collect
