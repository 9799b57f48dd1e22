#pragma once
// What the graph settings dialogs of the time and KP graphs edit: the graph's window (whole
// kilometres, or hh:mm), the graph maximum and minimum of the channels of the three slots drawn
// last, and the four print header and footer lines; and their save into the current KP file's
// header with the site's channel scales. User-interface thread only.

#include <array>
#include <cstdint>
#include <string>

namespace review {

// Header and footer lines hold at most this many CP932 bytes, so a saved line reads back whole.
constexpr std::size_t kGraphLineBytes = 250;

struct GraphDialogFields {
    std::string header1, header2, footer1, footer2;  // CP932
    std::int32_t rangeStart = 0, rangeEnd = 0;       // KP dialog, km
    std::string rangeStartText, rangeEndText;        // time dialog, hh:mm
    std::array<std::int32_t, 3> max{}, min{};        // slots 1..3
    std::array<std::string, 3> names;                // CP932, empty for an empty slot
};

// The fields as a dialog opens: the header lines, the scales and names of the slots' channels
// (0 and empty for an empty slot), the window of the first drawn slot.
GraphDialogFields InitGraphDialogFields();
// The fields into the header lines, the slots' channel scales (16 bits each) and the window:
// kpStart and a span of at least 1 km; or timeStart and a span of at least 1 s, a range past
// midnight taking the next day's hours.
void StoreKpGraphFields(const GraphDialogFields& f);
void StoreTimeGraphFields(const GraphDialogFields& f);
// Lines 1-6 of the current KP file replaced by the header lines (5 and 6 as read or created),
// its rows kept byte for byte, through the whole-file replace. 0, or -1 (nothing written) when
// there is no KP file or it cannot be read or replaced.
int RewriteKpFileHeader();
// The dialogs' Save: the header rewrite, and after it the site list and the site file with the
// channel scales. 0 when both were saved.
int SaveGraphSettings();

}  // namespace review
