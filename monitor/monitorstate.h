#pragma once
// Which monitor page the view shows, kept across runs in "monitor.dat" in the program
// directory: ten little-endian 16-bit values, the page (0..3 one page, 4 all four in a 2 x 2
// grid) and nine reserved values that are kept as they were read. User-interface thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace monitor {

constexpr const char* kMonitorFile = "monitor.dat";
constexpr std::size_t kMonitorFileBytes = 20;
constexpr int kPageCount = 4;
constexpr int kAllPages = 4;  // currentPage of the 2 x 2 grid

// The frame's paging codes.
constexpr int kPageBack = 6985;
constexpr int kPageForward = 6993;

struct MonitorState {
    std::int16_t currentPage = 0;
    std::array<std::int16_t, 9> reserved{0, 1, 2, 3, 4, 5, 6, 7, 8};
    bool operator==(const MonitorState&) const = default;
};

std::string EncodeMonitorState(const MonitorState& state);
// False for an image shorter than the 20 bytes (state untouched). A page outside 0..4 is
// taken as the nearest of them, so a damaged file can never pick a page that does not exist.
bool DecodeMonitorState(std::string_view image, MonitorState& state);

MonitorState GetMonitorState();
int CurrentMonitorPage();

// At the view's creation: reads "monitor.dat"; a missing or short file gives page 0 with the
// reserved values 0..8 and is written anew. Then every live value is missing and the view's
// draw request is at rest.
void LoadMonitorSettings();

// kPageBack: one page back (refused on page 0); kPageForward: one on (refused on page 4);
// another code changes nothing. -1 for a refusal (nothing written), else 0 after writing
// "monitor.dat" (a failed write keeps the new page in memory all the same).
int ChangeMonitorPage(int code);

// Back to the start: page 0 with the reserved values 0..8, no trend cursor on any page (the
// one reset of the monitor's process-wide state, for test fixtures).
void ResetMonitor();

}  // namespace monitor
