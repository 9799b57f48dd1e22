#pragma once
// The data line: the one text record of the terminal's replies, its stored transfers and every
// data file. Current form "YYYY/MM/DD hh:mm:ss," then the fields; old form "YY/MM/DD hh:mm:ss,".
// Fields hold at most 20 characters; an empty field or one ending in a blank is missing.
//
// Everything here is a pure function of its arguments: the parser returns what it found and
// its callers publish it (live values, trend ring, record tables).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/siterecord.h"

namespace common {
struct DateTimeRecord;
}

namespace store {

constexpr double kMissing = -32767.0;
constexpr int kChannels = settings::kChannels;
constexpr int kTrendColumns = 600;
constexpr std::size_t kFieldMax = 20;

// One value per channel (or per column of a line), kMissing when missing.
using ChannelValues = std::array<double, kChannels>;
ChannelValues MissingValues();

// Rebuilt lines: 12 columns in 78 characters or 28 in 190, the last comma replaced by "\n".
constexpr std::size_t kRebuiltLength12 = 78;
constexpr std::size_t kRebuiltLength28 = 190;

// True when offset 4 is '/' (a four-digit year).
bool IsCurrentForm(std::string_view line);

// The channel count of a file line by ranges of its length (line ends and a trailing comma
// allowed): <= 54 -> 7, <= 65 -> 10, <= 80 -> 12, <= 90 -> 15, <= 105 -> 18, <= 145 -> 26, else 28.
int DetectChannelCount(std::string_view line);
// The channel count of a terminal line by its exact length (51, 62, 77, 87, 102, 142, 189):
// 0 and channels set, or -1 and channels 12 for any other length.
int DetectChannelCountExact(std::string_view line, int& channels);

// The trend-ring column of a line's time stamp, (minute mod 10) x 60 + second, or -1 when the
// stamp's characters there are not digits (a damaged reply never indexes the ring).
int TrendColumnOf(std::string_view line);

// The 28 fields of a line as the terminal sends it, in column order (no channel map). A field
// of 20 characters without its comma takes the 21st character as its separator; a NUL, CR, LF
// or the end of the text ends the fields.
ChannelValues SplitRecordFields(std::string_view line);

// The old-form rearrangement into the current columns (fields moved up, the two pairs of
// alternative columns decided by the '.' at offsets 41 and 48/49, directions as degrees).
// The current form is left alone. Returns the column count of the rebuilt line: 12 when
// channels <= 12, else 28. Old lines carry at most 26 channels; a larger count is taken as 26.
int FixOldFormatFields(std::string_view line, int channels, ChannelValues& columns);

// One column's text with its comma, in the column's fixed format and width; a missing value,
// a value that is not finite and a value too wide for its column are all blanks.
std::string FormatHourlyColumn(float value, int column);

// True when rebuilding line (map false) through the channel map with columns columns would give
// the line itself: the current form, exactly columns fields each in its column's width and
// printf form (at most six digits, so the single-precision value writes back the same text),
// no field holding -32767, and a field that no channel among the first columns names blank.
// named[c] tells whether column c is named (TargetColumn of such a channel). The merge copies
// such a line as it is instead of reading and writing each of its numbers.
using NamedColumns = std::array<bool, kChannels>;
NamedColumns RebuildNamedColumns(const settings::SiteRecord& site, int columns);
bool LineInRebuiltForm(std::string_view line, int columns, const NamedColumns& named);

// The stamp of the line (current form as it is, the old form with its century: "19" for years
// starting with '8' or '9', else "20") followed by count columns of the channel values placed
// by the channel map (column i with directColumns 1, else input - 1; the first channel that
// brings a value wins a column), each column followed by ','.
std::string BuildRecordText(std::string_view line, const ChannelValues& values, int count,
                            const settings::SiteRecord& site);

// "YYYY/MM/DD hh:mm:ss," of a time (the stamp of a line this system makes up itself; with
// BuildRecordText and MissingValues() it gives a line of missing values for a lost second).
std::string RecordStamp(const common::DateTimeRecord& time);

struct ParsedRecord {
    bool ok = false;          // false: no time stamp in the line, nothing else is set
    ChannelValues values{};   // raw values by channel, through the channel input map
    std::string text;         // the rebuilt line: 78 or 190 characters ending in "\n"
    int fieldCount = 12;      // 12 or 28
    int trendColumn = -1;     // see TrendColumnOf
};

// Parses a line into its raw channel values and rebuilds its text. channels is the count the
// caller measured (DetectChannelCount or DetectChannelCountExact). With map true the values
// are taken through ChannelRecord.input (a line as received); with map false and directColumns
// 1 column i goes to channel i. An input outside 1..28 maps nothing.
ParsedRecord ParseRecord(std::string_view line, int channels, bool map, const settings::SiteRecord& site);

// The source column of channel i when parsing (map as for ParseRecord) and the target column
// when rebuilding; -1 when the channel's input names no column.
int SourceColumn(const settings::SiteRecord& site, int channel, bool map);
int TargetColumn(const settings::SiteRecord& site, int channel);

// 16-point directions. 1..16 -> whole degrees (16 -> 0), else kMissing. The way back from
// degrees to a code is common::DegreesToDirectionCode.
int DirectionCodeToDegrees(double code);
// The code of a direction name by its last three characters ("NNE" 1 .. "  N" 16, "  C" 17);
// 18 for anything else.
int ParseWindDirectionName(std::string_view text);

// The six fields of a data file line's time: "yy/mm/dd hh:mm:ss" when offset 2 is '/' (the
// year keeps two digits), else "yyyy/mm/dd hh:mm:ss". Digits are not checked. False for a text
// too short for its form.
bool ParseRecordTime(std::string_view line, common::DateTimeRecord& time);
// A data file line holds a record: a time with day 1..31 and hour 0..24.
bool IsRecordLine(std::string_view line);

// The 28 fields of a data file line in column order: after the time and its comma, fields up
// to a comma, CR, LF or the end, at most 20 characters; a field ending in N, E, S, W or C is a
// direction name (as degrees); the fields end at the first field not followed by a comma.
ChannelValues ReadDataFileFields(std::string_view line);

// Where each of the 28 fields of a data file line starts and ends (as ReadDataFileFields reads
// them); begin == npos for a field the line does not carry.
struct FieldSpan {
    std::size_t begin = std::string_view::npos;
    std::size_t end = std::string_view::npos;
};
std::array<FieldSpan, kChannels> DataFileFieldSpans(std::string_view line);

}  // namespace store
