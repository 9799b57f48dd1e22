#pragma once
// The record table: every record of the one data file under review, with its time and its 28
// converted channel values, and the loading of a data file's text into it with the test on
// the spacing of the records. The loading is a pure function of the text and the site record,
// so it can run on any thread; the table in use is installed and read on the user-interface
// thread only (graphs, data list, reports, KP correction).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"
#include "store/dataline.h"
#include "store/largeblock.h"

namespace settings {
struct SiteRecord;
}

namespace store {

struct DataRecord {
    common::DateTimeRecord time;  // the year as the line writes it (four digits, two in the old form)
    ChannelValues values{};       // converted values, kMissing when missing
};

// The growable block of records (a day of seconds is some 20 MB).
using RecordVector = std::vector<DataRecord, LargeBlockAllocator<DataRecord>>;

struct RecordTable {
    RecordVector records;  // index 0..count()-1
    std::string path;                 // the file that passed the spacing test; empty otherwise
    int count() const { return static_cast<int>(records.size()); }
};

// The lines of a data file as fgets with a 256-byte buffer hands them over: a line of up to
// 254 characters comes whole (without its CR LF); a longer one comes in pieces of 255, and
// the pieces after the first are marked as the rest of a line.
struct LinePiece {
    std::string_view text;
    bool continuation = false;
};
class LinePieces {
public:
    explicit LinePieces(std::string_view text) : text_(text) {}
    bool Next(LinePiece& piece);
    // Bytes handed over so far.
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;        // start of the next line
    std::string_view content_;   // the current line without its line end
    std::size_t total_ = 0;      // its characters as fgets counts them (the '\n' included)
    std::size_t offset_ = 0;     // characters of it handed over
    bool inLine_ = false;
};

// The channel map and conversions of one load, taken from the site record once.
class RecordParser {
public:
    explicit RecordParser(const settings::SiteRecord& site);
    // The 28 converted values of a data file line (raw fields through the map and the
    // channel conversions).
    void ParseRecordValues(std::string_view line, DataRecord& record) const;

private:
    const settings::SiteRecord& site_;
    std::array<int, kChannels> source_{};  // raw column of each channel, -1 for none
};

// The raw fields of a data file line in column order, as ReadDataFileFields reads them, by
// a faster path for plain decimal numbers.
void ReadRecordFields(std::string_view line, ChannelValues& raw);
// The number of a field as ParseNumber reads it; plain decimals ([sign]digits[.digits],
// blanks anywhere, at most 19 characters) are worked out directly and exactly.
double ParseFieldNumber(std::string_view field);

// The record of a data file line: its time when the day lies in 1..31 and the hour in
// 0..24, then its values. False (record untouched) for a line that holds no record.
bool AddRecordLine(std::string_view line, const RecordParser& parser, DataRecord& record);

// The spacing test on the seconds of the record times: the run of equal seconds after the
// first change of seconds must be followed by other seconds and hold at most 10 records.
// The interval in tenths of a second (1..100), or -1 when the file fails.
int SamplingTenths(const RecordTable& table);

// How a load ended. Failed leaves in the table what was read (the path empty); Cancelled
// leaves the table unspecified, for the caller throws it away.
enum class LoadStatus { Loaded, Failed, Cancelled };

// What a load reports on and is stopped by; both may be empty. progress gets 0..100 and may be
// called from any thread.
struct LoadControl {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(int percent)> progress;
    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Reads a data file's text into table (emptied first): header lines before the first record
// are skipped, then records up to the end, an "END" line or the first line that holds no
// record (which fails the load). Loaded needs at least two records, no refused line and a
// passed spacing test; the path is not set here. Large texts are parsed on several threads.
LoadStatus LoadDataText(std::string_view text, const settings::SiteRecord& site, RecordTable& table,
                        const LoadControl& control = {});

// Reads the file and loads its text; Loaded also sets table.path. A file that cannot be read
// fails with an empty table.
LoadStatus LoadRecordFile(const std::string& path, const settings::SiteRecord& site, RecordTable& table,
                          const LoadControl& control = {});

// --- the table in use (user-interface thread) ---------------------------------------------------

const RecordTable& CurrentRecordTable();
// The table in use for a step that rewrites its records in place (post-processing).
RecordTable& MutableRecordTable();
// Replaces the table in use (a finished load).
void InstallRecordTable(RecordTable&& table);
int RecordCount();
// The path of the loaded file, "" when none passed.
std::string CurrentDataFilePath();

// Accessors; a record or channel outside the table reads as missing (time: all zero) and is
// not written, except that SetRecordTime grows the table to hold its record.
double GetRecordValue(int record, int channel);
void SetRecordValue(int record, int channel, double value);
void GetRecordTime(common::DateTimeRecord& time, int record);
void SetRecordTime(const common::DateTimeRecord& time, int record);
void GetRecordValues(int record, ChannelValues& values);
void SetRecordValues(int record, const ChannelValues& values);
// 0 when one of the channels first..first+7 (first 0: channels 0..9) has a value after the
// unused channels are masked; else -32767. Channels above 27 are not looked at.
int CheckRecordData(int record, int firstChannel, const settings::SiteRecord& site);
int CheckRecordData(int record, int firstChannel);

}  // namespace store
