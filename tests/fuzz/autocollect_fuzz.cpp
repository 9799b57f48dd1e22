// The schedule and state images of automatic collection: whatever "kesata.dat" and
// "kesats.dat" hold, the decoded fields are in range (or the entry empty), texts end within
// their fields, an image written back reads the same, and the next due collection computed
// from them is a time of an enabled entry. Byte 0 and 1 pick the clock; the rest is split into
// the two files.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collect/autocollect.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string_view state = rest.substr(0, std::min<std::size_t>(rest.size(), collect::kCollectionStateBytes));
    const std::string_view schedule = rest.substr(state.size());

    const collect::CollectionSchedule s = collect::DecodeSchedule(schedule);
    for (const collect::ScheduleEntry& e : s.entries) {
        Check(In(e.site, -1, 99) && In(e.timeAHour, -1, 23) && In(e.timeAMinute, -1, 59));
        Check(In(e.timeBHour, -1, 23) && In(e.timeBMinute, -1, 59) && In(e.hourlyMinute, -1, 59));
        Check(In(e.enabled, 0, 1) && e.lastTime.size() < collect::kResultTimeBytes);
        Check((e.timeAHour == -1) == (e.timeAMinute == -1) && (e.timeBHour == -1) == (e.timeBMinute == -1));
    }
    const std::string image = collect::EncodeSchedule(s);
    Check(image.size() == collect::kScheduleBytes);
    Check(collect::DecodeSchedule(image).entries == s.entries);

    collect::CollectionState st = collect::DecodeCollectionState(state);
    Check(In(st.nextEntry, 0, 49) && In(st.lastEntry, 0, 49) && In(st.selectedRow, -1, 49));
    Check(st.nextTime == -1 || (In(st.nextTime / 256, 0, 23) && In(st.nextTime % 256, 0, 59)));
    Check(st.lastTime.size() < collect::kResultTimeBytes);
    Check(collect::DecodeCollectionState(collect::EncodeCollectionState(st)) == st);
    (void)collect::FormatLastCollection(st);

    const common::DateTimeRecord now{2026, static_cast<std::int16_t>(1 + data[0] % 12),
                                     static_cast<std::int16_t>(1 + data[0] / 12 % 28),
                                     static_cast<std::int16_t>(data[1] % 24), static_cast<std::int16_t>(data[1] % 60), 0};
    collect::ComputeNextCollection(s, now, st);
    if (st.nextTime != -1) {
        Check(In(st.nextTime / 256, 0, 23) && In(st.nextTime % 256, 0, 59));
        Check(s.entries[static_cast<std::size_t>(st.nextEntry)].enabled == 1);
        Check(st.nextKind == collect::kKindAllData || st.nextKind == collect::kKindDayData || st.nextKind == collect::kKindLastData);
    }
    (void)collect::FormatNextCollection(st);
    for (int i = 0; i < collect::kScheduleEntries; ++i)
        (void)collect::FormatScheduleRow(s.entries[static_cast<std::size_t>(i)], i, std::string(rest.substr(0, 40)));
    return 0;
}
