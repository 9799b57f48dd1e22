#pragma once
// The value texts every screen and file shares: a channel value as its seven characters, the
// 16-point directions and their names, the full-width digits of printed headers, the blank
// handling of fixed-width text fields, the two number parsers and the date fields of the two
// forms of a data-line date. Texts are 8-bit (CP932 for the full-width forms); numbers are
// written and read in the C locale whatever the process locale says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

constexpr double kMissingValue = -32767.0;
constexpr int kMissingCode = -32767;
constexpr double kRoundingBias = 2e-6;
constexpr std::size_t kValueChars = 7;

// Channel output formats.
constexpr int kFormatOff = 0;          // shown without decimals
constexpr int kFormatDecimals0 = 1;    // 1..6: 0..5 decimals
constexpr int kFormatDirection = 7;    // degrees shown as a 16-point name
constexpr int kFormatClock = 8;        // hhmm shown as "  hh:mm"

// value + 2e-6 when value >= 0, value - 2e-6 otherwise; goes before every rounding or cut.
double AddRoundingBias(double value);

// Degrees 0..360 to the 16-point code 1..16 (north = 16, covering 0 to below 11.25 and 348.75
// to 360); kMissingCode outside 0..360 and for a value that is not a number.
int DegreesToDirectionCode(double degrees);

// The 7-character name of a code, truncated to an integer first: 1 "    NNE" .. 16 "      N",
// 17 "      C" (calm); any other code names north.
std::string GetDirectionName(double code);

// Exactly 7 characters for a channel value in the channel's output format:
// - the missing value -32767 gives 7 blanks;
// - otherwise the value gets the rounding bias, then 1..6 give "%7.0f".."%7.5f", 7 the name of
//   its 16-point code, 8 "  %02d:%02d" from the value read as hhmm, any other format "%7.0f".
// A text longer than 7 characters keeps its first 7 when that loses decimals only (123456.78
// in format 2 reads "123456."); a number whose whole part does not fit, and a clock text that
// does not fit, give the 7 blanks of a missing value rather than a cut number that would read
// as another one. A direction outside 0..360 is no direction: 7 blanks too.
std::string FormatChannelValue(double value, int format);

// printf into a string, for the lines of a printed page: at most 511 bytes are kept (a page
// line is far shorter), and an encoding error gives "".
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The full-width forms (CP932, two bytes each) of the first n characters of text, up to its
// end or a NUL: blank, '-', '.', ':', '0'-'9', 'N', 'W', 'S' and 'E'; others are dropped.
std::string ConvertToFullWidth(std::string_view text, std::size_t n);

// The integer right-aligned in width characters (1 to 19; outside that range it is clamped)
// with leading blanks, or its first width characters when it is longer, in full-width forms:
// 2 x width bytes.
std::string FormatIntFullWidth(long long value, int width);

// Exactly n bytes: the source (up to a NUL) cut to n bytes, never inside a double-byte
// character, and filled with blanks.
std::string PadWithBlanks(std::string_view source, std::size_t n);

// out becomes source (at most its first 259 bytes, up to a NUL) without trailing blanks.
void SetTrimmedString(std::string& out, std::string_view source);
void TrimTrailingBlanks(std::string& text);
void RemoveBlanks(std::string& text);

// Removes every blank from text in place; an empty field is the missing value -32767,
// otherwise the number at its start (0 when it does not start with one).
double ParseDoubleField(std::string& text);

// The number at the start of text with every blank removed, read from at most 19 characters;
// 0 for a text with a second '.', an empty text or one that does not start with a number.
double ParseNumber(std::string_view text);

// strtod in the C locale: the number at text (leading white space skipped), end set past it.
double StrToDoubleC(const char* text, char** end);

// Two-digit year and month of "yy/mm..." (position 2 is '/') or "yyyy/mm...". A field that
// the text is too short for reads as -1.
void ParseYearMonth(std::string_view date, std::int16_t& year, std::int16_t& month);
// Day, hour, minute and second of "yy/mm/dd hh:mm:ss" (position 2 is '/') or
// "yyyy/mm/dd hh:mm:ss". A field that the text is too short for reads as -1.
void ParseDayTime(std::string_view text, std::int16_t& day, std::int16_t& hour, std::int16_t& minute,
                  std::int16_t& second);

}  // namespace common
