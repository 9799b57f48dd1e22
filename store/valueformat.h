#pragma once
// A channel value as its seven characters, by the channel's own output format. The texts
// themselves (rounding bias, direction names, the too-wide rule) are common's; this is the
// form the store's callers hold a channel record for.

#include <string>

namespace settings {
struct ChannelRecord;
}

namespace store {

// common::FormatChannelValue(value, channel.format).
std::string FormatChannelValue(double value, const settings::ChannelRecord& channel);

}  // namespace store
