#pragma once
// Automatic collection: the schedule of up to 50 sites ("kesata.dat"), the state of the next
// due and the last recorded collection ("kesats.dat"), the computation of the next due
// collection from the PC clock, and the collection of one entry on the user's request, over
// the standing link or by dialling the entry's site. Nothing starts a collection at its due
// time: the frame's tick hook only returns. User-interface thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"

namespace collect {

constexpr int kScheduleEntries = 50;
constexpr std::size_t kScheduleEntryBytes = 36;
constexpr std::size_t kScheduleBytes = kScheduleEntryBytes * kScheduleEntries;  // 1,800
constexpr std::size_t kCollectionStateBytes = 42;
constexpr std::size_t kResultTimeBytes = 20;  // "YY/MM/DD hh:mm" and its NUL, in 20 bytes
constexpr const char* kScheduleFile = "kesata.dat";
constexpr const char* kCollectionStateFile = "kesats.dat";

// Collection kinds (nextKind): what is asked of the terminal.
constexpr std::int16_t kKindAllData = 0;     // time A
constexpr std::int16_t kKindLastData = 1;    // the hourly minute: the last record only
constexpr std::int16_t kKindDayData = 5;     // time B
constexpr std::int16_t kKindManualDay = -1;  // day data chosen by hand

// Collection results.
constexpr std::int16_t kResultNone = -1;
constexpr std::int16_t kResultOk = 0;
constexpr std::int16_t kResultConnect = 1;
constexpr std::int16_t kResultTransfer = 2;
constexpr std::int16_t kResultCommand = 3;
constexpr std::int16_t kResultFile = 4;
constexpr std::int16_t kResultSettings = 5;
constexpr std::int16_t kResultLineBusy = 6;
constexpr std::int16_t kResultCancelled = 27;

// A time of day as hour x 256 + minute; a day later adds this.
constexpr int kNextDay = 24 * 256;

struct ScheduleEntry {
    std::int16_t site = -1;  // index into the site list, -1 empty
    std::int16_t timeAHour = -1;
    std::int16_t timeAMinute = -1;
    std::int16_t timeBHour = -1;
    std::int16_t timeBMinute = -1;
    std::int16_t hourlyMinute = -1;
    std::int16_t enabled = 0;
    std::int16_t lastResult = kResultNone;
    std::string lastTime;  // at most 19 bytes
    bool operator==(const ScheduleEntry&) const = default;
};

struct CollectionSchedule {
    std::array<ScheduleEntry, kScheduleEntries> entries;
    // The image the schedule was read from (empty for a new one): a save writes the fields over
    // it, so the bytes behind the NUL of an unchanged text go back to the file as they came.
    std::string image;
};

struct CollectionState {
    std::int16_t autoOn = 0;
    std::int16_t lastEntry = 0;
    std::int16_t lastResult = kResultNone;
    std::string lastTime;
    std::int16_t nextEntry = 0;
    std::int16_t nextKind = kKindAllData;
    std::int16_t nextTime = -1;
    std::int16_t reserved = 0;
    std::int16_t selectedRow = 0;
    std::int16_t nextYear = 0;
    std::int16_t nextMonth = 0;
    std::int16_t nextDay = 0;
    std::string image{};  // the 42 bytes read, as CollectionSchedule::image; no part of the value
    bool operator==(const CollectionState& o) const;
};

// The images, field by field. The decoders range-check what they read: an entry with a field
// out of range is emptied, a time whose hour or minute is unset is unset whole, a state field
// out of range takes its default; each such repair is described in problems.
std::string EncodeSchedule(const CollectionSchedule& schedule);
// Fills the entries the image holds whole (36 bytes each); the others stay empty.
CollectionSchedule DecodeSchedule(std::string_view image, std::vector<std::string>* problems = nullptr);
std::string EncodeCollectionState(const CollectionState& state);
// Defaults for an image shorter than 42 bytes.
CollectionState DecodeCollectionState(std::string_view image, std::vector<std::string>* problems = nullptr);

// The schedule and state of this run.
CollectionSchedule& Schedule();
CollectionState& AutoState();

// Reads both files (defaults for missing or short ones; repairs are logged) and, when the
// automatic mode is on, computes the next due collection. The view's creation step.
void LoadAutoCollection();

// How a failed save is reported: a box for the user's own buttons, the error log elsewhere.
enum class SaveReport { Box, Log };
// Write the file whole without asking: 0, or -1 (reported as told).
int SaveSchedule(SaveReport report);
int SaveCollectionState(SaveReport report);

// The candidates of one entry at now (hour x 256 + minute): an earlier one than state's
// replaces the chosen next collection.
void EvaluateScheduleEntry(const ScheduleEntry& entry, int index, int now, CollectionState& state);
// The next due entry, kind, time and date at the clock reading now; pure.
void ComputeNextCollection(const CollectionSchedule& schedule, const common::DateTimeRecord& now,
                           CollectionState& state);
// The same on this run's schedule and state with one reading of the PC clock.
void ComputeNextCollection();

// "YY/MM/DD hh:mm" of a clock reading.
std::string ResultTimeText(const common::DateTimeRecord& now);

// The list text and palette colour of a result code; other codes leave both as they were.
// Returns false then.
bool FormatCollectionResult(int code, const std::string& timeText, std::string& text, int& colour);

// Stores result r of entry nextEntry with the time of one clock reading, saves both files,
// computes the next due collection, refreshes the dialog's row and logs a failure.
void RecordCollectionResult(int r);

// Empties entry index (0..49); false outside.
bool ClearScheduleEntry(int index);

// The manual collection of entry row (the dialog's "手動回収"): refused with a beep and a
// message while the automatic mode is on or another site is connected; the kind asked (all or
// day data) where the site's terminal offers both, else a confirmation; then the collection
// over the standing link or by dialling the site. Nothing changes when refused or cancelled.
void CollectEntryOnRequest(int row);
// Collects entry nextEntry of kind nextKind over the standing link to its site and records the
// result. Returns it.
int CollectNow();
// Collects entry nextEntry by making its site current, dialling it (up to three connects),
// collecting and hanging up, and makes the former site current again. Records the result and
// returns it; a site that cannot be loaded or is not dialled (continuous output) gives 5.
int AutoCollectSite();

// The frame's tick: automatic collection has no trigger of its own. Returns 0 at once.
int RunTimerHook();

// Switching the automatic mode (the dialog's radio buttons and the frame's commands): the flag,
// the next due collection when on, the state saved. 0, or -1 when the save failed.
int SetAutoCollectionMode(bool on, SaveReport report);
bool AutoCollectionOn();

// The dialog's hooks: refresh of one row when a result is recorded (only while its window
// exists).
struct AutoCollectionHooks {
    std::function<void(int row)> updateRow;
};
void SetAutoCollectionHooks(AutoCollectionHooks hooks);

// Texts of the dialog, shared with the tests.
// Row columns of entry index: number and site, "ON "/"OFF", result (and its colour), time A,
// time B, hourly minute. siteName is the site list's entry of the entry's site.
struct ScheduleRowTexts {
    std::array<std::string, 6> columns;
    int resultColour = 7;
};
ScheduleRowTexts FormatScheduleRow(const ScheduleEntry& entry, int index, const std::string& siteListName);
std::string FormatLastCollection(const CollectionState& state);
std::string FormatNextCollection(const CollectionState& state);

// Beep of the refusals: 1000 Hz for 1000 ms.
void CollectionBeep();

// Back to the start: empty schedule, default state, no hooks.
void ResetAutoCollection();

}  // namespace collect
