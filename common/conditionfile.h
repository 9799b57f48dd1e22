#pragma once
// The condition files ".SST" of the program folder: which channels the reports show, the
// graph mode of each channel, the snow channel. Plain text of blank-separated words: n signed
// 16-bit integers (the defaults), then any number of sections, each a key word (the site code
// it is for) and n integers. No part of the program writes them.

#include <cstdint>
#include <string_view>

namespace common {

// The files and their value counts.
struct ConditionFileShape {
    const char* name;
    int values;
};
constexpr ConditionFileShape kDailyConditions{"DYOUT.SST", 13};
constexpr ConditionFileShape kDailyExtraConditions{"DYOEX.SST", 16};
constexpr ConditionFileShape kMonthlyConditions{"MOOUT.SST", 18};
constexpr ConditionFileShape kMonthlyExtraConditions{"MOOEX.SST", 16};
constexpr ConditionFileShape kAnnualConditions{"YEOUT.SST", 28};
constexpr ConditionFileShape kAnnualExtraConditions{"YEOEX.SST", 16};
constexpr ConditionFileShape kGraphModeConditions{"kesgrpmd.SST", 28};
// The shape of a file name of the seven (exact name); n 0 for any other.
ConditionFileShape ConditionFileFor(std::string_view name);

// The values of a condition file's text for a site: the n defaults, replaced in turn by every
// section whose key starts with siteCode (an empty code matches every section), so the last
// matching one wins. 0, or -1 when a default or a value of a matching section cannot be read
// (the values read so far stay). A value is a decimal integer of -32768..32767 (a number
// outside that range cannot be read). In a section for another site a word that is no such
// number ends its values, and that word is the next key. Words of any length are taken.
short ParseConditionText(std::string_view text, std::string_view siteCode, std::int16_t* values, int n);

// The same for the file of that name in the program folder: -1 and values untouched when it
// cannot be read.
short ReadConditionFile(std::string_view name, std::string_view siteCode, std::int16_t* values, int n);

}  // namespace common
