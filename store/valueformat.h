#pragma once
// The value texts every screen and file shares: a channel value as its seven characters, the
// 16-point direction names, the rounding bias that goes before a rounding, and the number
// parser of the data lines. C locale always, whatever the process locale says.

#include <string>
#include <string_view>

namespace settings {
struct ChannelRecord;
}

namespace store {

constexpr double kRoundingBias = 2e-6;

// value + 2e-6 when value >= 0, value - 2e-6 otherwise.
double AddRoundingBias(double value);

// The 7-character name of a 16-point code (1 "    NNE" .. 16 "      N", 17 "      C"); any
// other code names north. The code is truncated to an integer first.
std::string GetDirectionName(double code);

// Exactly 7 characters: blanks for the missing value, else the biased value by the channel's
// output format (1..6: 0..5 decimals, 7: direction name, 8: hh:mm from hhmm, other: no
// decimals), cut to its first 7 characters.
std::string FormatChannelValue(double value, const settings::ChannelRecord& channel);

// The number at the start of text with every blank removed, read from at most 19 characters;
// 0 for a text with a second '.', an empty text or one that is not a number.
double ParseNumber(std::string_view text);

// strtod in the C locale: the number at text (leading blanks skipped), end set past it.
double StrToDoubleC(const char* text, char** end);

}  // namespace store
