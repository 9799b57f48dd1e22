/*
 * Passes the value on with only the channel's format; nothing else of the record counts.
 */
#include "store/valueformat.h"

#include "common/formatting.h"
#include "settings/siterecord.h"

namespace store {

std::string FormatChannelValue(double value, const settings::ChannelRecord& channel) {
    return common::FormatChannelValue(value, channel.format);
}

}  // namespace store
