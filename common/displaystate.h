#pragma once
// What the view shows and what the frame and the view are asked to bring up to date.
//
// Producers on any thread raise a refresh request by storing 1; the consumer, called from a
// timer tick on the user-interface thread, takes it with one exchange, so several raises before
// a tick cause exactly one update and a raise during the update is kept for the next tick.
// displayMode is written by the user-interface thread and by the poll worker's step 0 -> 1
// (values-only repaint of the monitor), which is a compare-exchange so it never overwrites a
// display the user has just chosen. Every other field is touched on the user-interface thread
// only.

#include <atomic>
#include <cstdint>

namespace common {

// Display modes and draw jobs: the id of the command that chose them.
constexpr std::int32_t kModeMonitor = 0;
constexpr std::int32_t kModeMonitorValues = 1;
constexpr std::int32_t kModeDataList = 32792;
constexpr std::int32_t kModeDailyMeanGraph = 32800;
constexpr std::int32_t kModeTimeGraph = 32801;
constexpr std::int32_t kModeZoomGraph = 32803;
constexpr std::int32_t kModeDayConversionGraph = 32824;
constexpr std::int32_t kModeCamera = 32828;
constexpr std::int32_t kModeKpGraph = 32838;
constexpr std::int32_t kModePlayback = 32839;
constexpr std::int32_t kModeStillPrint = 32850;
constexpr std::int32_t kModeStillSave = 32851;
constexpr std::int32_t kJobMonthlyReport = 32807;
constexpr std::int32_t kJobAnnualReport = 32808;
constexpr std::int32_t kJobDailyReport = 32809;
constexpr std::int32_t kJobSitePrint = 32818;

// Kinds of the next paint (drawRequest).
constexpr std::int16_t kDrawFull = -1;
constexpr std::int16_t kDrawRest = 0;
constexpr std::int16_t kDrawGraphCursor = 1;
constexpr std::int16_t kDrawBeginBand = 3;
constexpr std::int16_t kDrawDragBand = 4;
constexpr std::int16_t kDrawNothing = 5;

using RefreshRequest = std::atomic<std::int16_t>;

struct DisplayState {
    std::atomic<std::int32_t> displayMode{kModeCamera};
    std::atomic<std::int32_t> drawJob{kModeCamera};
    std::atomic<std::int16_t> drawRequest{kDrawRest};
    std::atomic<std::int16_t> printing{0};
    std::int32_t scaleResetPending = 0;
    std::int16_t pictureRequest = 0;
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    } mousePoint;

    RefreshRequest readoutRequest{0};
    RefreshRequest toolbarRequest{0};
    RefreshRequest dataListRequest{0};
    RefreshRequest relayoutRequest{0};
    RefreshRequest infoBarRequest{0};
    RefreshRequest redrawRequest{0};
    // With redrawRequest: clear the view before the drawing (another monitor page, say), so
    // nothing of what it showed stays under the new contents.
    RefreshRequest eraseRequest{0};
};

// The one display state of the program.
DisplayState& Display();

inline void RaiseRequest(RefreshRequest& request) { request.store(1); }
// True when the request was raised; it is clear afterwards.
inline bool TakeRequest(RefreshRequest& request) { return request.exchange(0) != 0; }

// Sets displayMode and drawJob together (a display command).
void SetDisplay(std::int32_t mode);

// The poll worker's step to the values-only repaint: 0 -> 1 only while the monitor shows.
// Returns true when the step was made.
bool StepToMonitorValues();

// The frame's remembered window rectangle in screen pixels (right and bottom exclusive, as the
// window system gives them) and the width and height of the size rule. It starts at the
// frame's creation size, so the scaled drawings never get a negative viewport.
struct FrameGeometry {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 1028;
    std::int32_t bottom = 608;
    std::int32_t width = 1028;
    std::int32_t height = 608;
};

// Read and written on the user-interface thread only.
FrameGeometry& Geometry();

// Back to the start values (tests, and a new frame).
void ResetDisplayState();

}  // namespace common
