#pragma once
// Helpers shared by the simulators' implementation files.

#include <string>

#include "common/datetime.h"

namespace sim::detail {

// Calendar arithmetic on the fields of a record (no time zone, no daylight saving: the
// terminal's clock is a plain wall clock).
long long ToSeconds(const common::DateTimeRecord& r);
common::DateTimeRecord FromSeconds(long long s);
// The PC's local time of platform::GetClock().WallNow().
common::DateTimeRecord LocalNow();
// "yyyy/mm/dd hh:mm:ss".
std::string StampText(const common::DateTimeRecord& r);

}  // namespace sim::detail
