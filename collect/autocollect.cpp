/*
 * Keeps the collection schedule and its state in memory, converts both to and from fixed binary
 * images, and works out which entry is due next. Loading decodes and repairs the two files, then
 * computes the next due collection if the automatic mode is on. A recorded result goes into the
 * entry that was due, after which the next one is computed and the state saved. The format
 * functions turn the same data into fixed-width texts for display. All of it works on globals
 * without a lock, so the callers have to stay on one thread.
 */
#include "collect/autocollect.h"

#include <cstdio>
#include <utility>

#include "common/errorlog.h"
#include "common/messages.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/sound.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"

namespace collect {
namespace {

namespace se {  // ScheduleEntry offsets
// Eight 16-bit fields fill bytes 0 to 15 and the 20-byte text fills 16 to 35, which makes the 36
// bytes of kScheduleEntryBytes. A changed offset makes existing files unreadable.
constexpr std::size_t kSite = 0, kTimeAHour = 2, kTimeAMinute = 4, kTimeBHour = 6, kTimeBMinute = 8,
                      kHourlyMinute = 10, kEnabled = 12, kLastResult = 14, kLastTime = 16;
}
namespace cs {  // CollectionState offsets
// The text takes bytes 6 to 25, so the 16-bit fields go on at 26; the last one starts at 40 and
// ends the image at 42 bytes.
constexpr std::size_t kAutoOn = 0, kLastEntry = 2, kLastResult = 4, kLastTime = 6, kNextEntry = 26,
                      kNextKind = 28, kNextTime = 30, kReserved = 32, kSelectedRow = 34, kNextYear = 36,
                      kNextMonth = 38, kNextDay = 40;
}

// Schedule() and AutoState() hand out references to these, so a caller's change takes effect at
// once but reaches the files only through a save.
CollectionSchedule g_schedule;
CollectionState g_state;
AutoCollectionHooks g_hooks;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A stored text stops at its NUL and never runs past its field (one byte stays for the NUL).
std::string FieldText(const platform::BinReader& r, std::size_t off) {
    std::string t = r.CString(off, kResultTimeBytes);
    if (t.size() >= kResultTimeBytes) t.resize(kResultTimeBytes - 1);
    return t;
}

std::string EntryProblem(int index, const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "自動回収 項番%02d %s", index + 1, what);
    return buf;
}

void Note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// An hour without its minute (or the reverse) would make hour x 256 - 1 a time: both unset.
bool UnsetHalfTime(std::int16_t& hour, std::int16_t& minute) {
    // Both set or both unset is fine and stays. Hour 8 with minute -1 would give 8 x 256 - 1 =
    // 2047, which reads back as hour 7, minute 255.
    if ((hour == -1) == (minute == -1)) return false;
    hour = minute = -1;
    return true;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

bool CollectionState::operator==(const CollectionState& o) const {
    return autoOn == o.autoOn && lastEntry == o.lastEntry && lastResult == o.lastResult && lastTime == o.lastTime &&
           nextEntry == o.nextEntry && nextKind == o.nextKind && nextTime == o.nextTime && reserved == o.reserved &&
           selectedRow == o.selectedRow && nextYear == o.nextYear && nextMonth == o.nextMonth && nextDay == o.nextDay;
}

std::string EncodeSchedule(const CollectionSchedule& schedule) {
    platform::BinWriter w(kScheduleBytes);
    // The old image goes in first and the fields over it; the other order would bring the old
    // values back. The minimum keeps the copy within 1,800 bytes.
    w.PutBytes(0, std::min(schedule.image.size(), kScheduleBytes), schedule.image);
    for (int i = 0; i < kScheduleEntries; ++i) {
        const ScheduleEntry& e = schedule.entries[static_cast<std::size_t>(i)];
        // Entry 2, for example, starts at byte 72 and its result text at 88.
        const std::size_t base = static_cast<std::size_t>(i) * kScheduleEntryBytes;
        w.PutI16(base + se::kSite, e.site);
        w.PutI16(base + se::kTimeAHour, e.timeAHour);
        w.PutI16(base + se::kTimeAMinute, e.timeAMinute);
        w.PutI16(base + se::kTimeBHour, e.timeBHour);
        w.PutI16(base + se::kTimeBMinute, e.timeBMinute);
        w.PutI16(base + se::kHourlyMinute, e.hourlyMinute);
        w.PutI16(base + se::kEnabled, e.enabled);
        w.PutI16(base + se::kLastResult, e.lastResult);
        w.PutText(base + se::kLastTime, kResultTimeBytes, e.lastTime);
    }
    return w.ImageString();
}

CollectionSchedule DecodeSchedule(std::string_view image, std::vector<std::string>* problems) {
    CollectionSchedule s;
    // Whole entries only: 100 bytes hold two, and the remaining 28 are dropped from the kept image
    // too.
    const std::size_t held = image.size() / kScheduleEntryBytes;
    s.image = std::string(image.substr(0, std::min(held, static_cast<std::size_t>(kScheduleEntries)) * kScheduleEntryBytes));
    for (std::size_t i = 0; i < held && i < static_cast<std::size_t>(kScheduleEntries); ++i) {
        const platform::BinReader r(image.substr(i * kScheduleEntryBytes, kScheduleEntryBytes));
        ScheduleEntry e;
        e.site = r.I16(se::kSite);
        e.timeAHour = r.I16(se::kTimeAHour);
        e.timeAMinute = r.I16(se::kTimeAMinute);
        e.timeBHour = r.I16(se::kTimeBHour);
        e.timeBMinute = r.I16(se::kTimeBMinute);
        e.hourlyMinute = r.I16(se::kHourlyMinute);
        e.enabled = r.I16(se::kEnabled);
        e.lastResult = r.I16(se::kLastResult);
        e.lastTime = FieldText(r, se::kLastTime);
        const int index = static_cast<int>(i);
        // -1 passes as "unset" for the site and the times. lastResult is not checked here;
        // FormatCollectionResult refuses a code it does not know.
        const bool ok = InRange(e.site, -1, settings::kSites - 1) && InRange(e.timeAHour, -1, 23) &&
                        InRange(e.timeAMinute, -1, 59) && InRange(e.timeBHour, -1, 23) &&
                        InRange(e.timeBMinute, -1, 59) && InRange(e.hourlyMinute, -1, 59) &&
                        InRange(e.enabled, 0, 1);
        if (!ok) {
            Note(problems, EntryProblem(index, "設定値不正"));
            // One bad field empties the whole entry, its last result included, and leaves it
            // disabled. The half-time checks below then find both parts unset and add no second
            // problem.
            e = ScheduleEntry{};
        }
        if (UnsetHalfTime(e.timeAHour, e.timeAMinute)) Note(problems, EntryProblem(index, "条件1 時分不足"));
        if (UnsetHalfTime(e.timeBHour, e.timeBMinute)) Note(problems, EntryProblem(index, "条件2 時分不足"));
        s.entries[i] = e;
    }
    return s;
}

std::string EncodeCollectionState(const CollectionState& st) {
    platform::BinWriter w(kCollectionStateBytes);
    // An image of any other length is left out whole. The state's own image is empty when it
    // started from defaults.
    if (st.image.size() == kCollectionStateBytes) w.PutBytes(0, kCollectionStateBytes, st.image);
    w.PutI16(cs::kAutoOn, st.autoOn);
    w.PutI16(cs::kLastEntry, st.lastEntry);
    w.PutI16(cs::kLastResult, st.lastResult);
    w.PutText(cs::kLastTime, kResultTimeBytes, st.lastTime);
    w.PutI16(cs::kNextEntry, st.nextEntry);
    w.PutI16(cs::kNextKind, st.nextKind);
    w.PutI16(cs::kNextTime, st.nextTime);
    w.PutI16(cs::kReserved, st.reserved);
    w.PutI16(cs::kSelectedRow, st.selectedRow);
    w.PutI16(cs::kNextYear, st.nextYear);
    w.PutI16(cs::kNextMonth, st.nextMonth);
    w.PutI16(cs::kNextDay, st.nextDay);
    return w.ImageString();
}

CollectionState DecodeCollectionState(std::string_view image, std::vector<std::string>* problems) {
    CollectionState st;
    // A short image gives the defaults without an entry in problems.
    if (image.size() < kCollectionStateBytes) return st;
    const platform::BinReader r(image.substr(0, kCollectionStateBytes));
    st.image = std::string(image.substr(0, kCollectionStateBytes));
    const CollectionState def;
    // Repairs one field at a time, so unlike a schedule entry the rest of the state survives a bad
    // value.
    auto field = [&](std::int16_t v, bool ok, std::int16_t fallback, const char* name) {
        if (ok) return v;
        Note(problems, std::string("自動回収状態 ") + name + " 不正");
        return fallback;
    };
    const std::int16_t autoOn = r.I16(cs::kAutoOn);
    st.autoOn = field(autoOn, InRange(autoOn, 0, 1), def.autoOn, "autoOn");
    const std::int16_t lastEntry = r.I16(cs::kLastEntry);
    st.lastEntry = field(lastEntry, InRange(lastEntry, 0, kScheduleEntries - 1), def.lastEntry, "lastEntry");
    st.lastResult = r.I16(cs::kLastResult);
    st.lastTime = FieldText(r, cs::kLastTime);
    const std::int16_t nextEntry = r.I16(cs::kNextEntry);
    st.nextEntry = field(nextEntry, InRange(nextEntry, 0, kScheduleEntries - 1), def.nextEntry, "nextEntry");
    const std::int16_t kind = r.I16(cs::kNextKind);
    const bool kindOk = kind == kKindAllData || kind == kKindLastData || kind == kKindDayData || kind == kKindManualDay;
    st.nextKind = field(kind, kindOk, def.nextKind, "nextKind");
    const std::int16_t t = r.I16(cs::kNextTime);
    // 08:30 is stored as 8 x 256 + 30 = 2078 and splits back into 8 and 30. -1 needs its own test,
    // because -1 / 256 is 0 and -1 % 256 is -1, which fails as a minute.
    const bool timeOk = t == -1 || (InRange(t / 256, 0, 23) && InRange(t % 256, 0, 59));
    st.nextTime = field(t, timeOk, def.nextTime, "nextTime");
    st.reserved = r.I16(cs::kReserved);
    const std::int16_t row = r.I16(cs::kSelectedRow);
    // -1 is a valid row here, and it is also the fallback instead of the default 0.
    st.selectedRow = field(row, InRange(row, -1, kScheduleEntries - 1), -1, "selectedRow");
    // The date is taken as stored; with the automatic mode on, LoadAutoCollection computes it
    // anew.
    st.nextYear = r.I16(cs::kNextYear);
    st.nextMonth = r.I16(cs::kNextMonth);
    st.nextDay = r.I16(cs::kNextDay);
    return st;
}

CollectionSchedule& Schedule() { return g_schedule; }
CollectionState& AutoState() { return g_state; }

void LoadAutoCollection() {
    std::vector<std::string> problems;
    std::string image;
    // Set to empty before the read, so a failed read leaves defaults and nothing of an earlier
    // load.
    g_schedule = CollectionSchedule{};
    if (settings::ReadBinaryFile(kScheduleFile, image, static_cast<std::int16_t>(kScheduleEntryBytes),
                                 static_cast<std::int16_t>(kScheduleEntries)) == 0)
        g_schedule = DecodeSchedule(image, &problems);
    image.clear();
    g_state = CollectionState{};
    if (settings::ReadBinaryFile(kCollectionStateFile, image, static_cast<std::int16_t>(kCollectionStateBytes), 1) == 0)
        g_state = DecodeCollectionState(image, &problems);
    // Repairs are made in memory only; the files keep the bad values until the next save.
    for (const std::string& p : problems) common::WriteErrorLog(p);
    // The stored due time may have passed since it was saved. With the mode off, the stored values
    // stay as read.
    if (g_state.autoOn == 1) ComputeNextCollection();
}

namespace {
// size x count has to match the image length: 36 x 50 for the schedule, 42 x 1 for the state.
int Save(const char* name, const std::string& image, std::size_t size, int count, SaveReport report) {
    if (settings::WriteBinaryFile(name, image, static_cast<std::int16_t>(size), static_cast<std::int16_t>(count), 0) == 0)
        return 0;
    const std::string text = std::string("自動回収ファイル(") + name + ")を保存できません。";
    if (report == SaveReport::Box)
        common::err_disp(text);
    else
        common::WriteErrorLog(text);
    return -1;
}
}  // namespace

int SaveSchedule(SaveReport report) {
    return Save(kScheduleFile, EncodeSchedule(g_schedule), kScheduleEntryBytes, kScheduleEntries, report);
}

int SaveCollectionState(SaveReport report) {
    return Save(kCollectionStateFile, EncodeCollectionState(g_state), kCollectionStateBytes, 1, report);
}

void EvaluateScheduleEntry(const ScheduleEntry& e, int index, int now, CollectionState& st) {
    auto offer = [&](int t, std::int16_t kind) {
        // Only a strictly earlier time replaces the choice. On a tie the lower entry index wins,
        // and within one entry time A comes before time B, and B before the hourly minute. Entry,
        // kind and time change together, so they describe the same candidate.
        if (st.nextTime == -1 || st.nextTime > t) {
            st.nextEntry = static_cast<std::int16_t>(index);
            st.nextKind = kind;
            st.nextTime = static_cast<std::int16_t>(t);
        }
    };
    auto daily = [&](int hour, int minute) {
        int t = hour * 256 + minute;
        // A time equal to now counts as passed and moves to tomorrow. At 10:15 (2575), 08:30
        // (2078) becomes 2078 + 6144 = 8222. The largest result, 23:59 tomorrow, is 12091 and fits
        // 16 bits.
        if (now >= t) t += kNextDay;
        return t;
    };
    if (e.timeAHour != -1) offer(daily(e.timeAHour, e.timeAMinute), kKindAllData);
    if (e.timeBHour != -1) offer(daily(e.timeBHour, e.timeBMinute), kKindDayData);
    if (e.hourlyMinute != -1) {
        const int hour = now / 256, minute = now % 256;
        // At 10:15, minute 20 gives 10:20 (2580) and minute 10 gives 11:10 (2826); minute 15
        // itself waits for 11:15. At 23:50, minute 10 gives 24 x 256 + 10 = 6154, which already
        // lies in the next day.
        int t = e.hourlyMinute > minute ? hour * 256 + e.hourlyMinute : (hour + 1) * 256 + e.hourlyMinute;
        if (now >= t) t += kNextDay;
        offer(t, kKindLastData);
    }
}

void ComputeNextCollection(const CollectionSchedule& schedule, const common::DateTimeRecord& now,
                           CollectionState& st) {
    // Without this reset an earlier call's choice would compete with the new candidates. When no
    // enabled entry has a time, it stays -1, while nextEntry and nextKind keep their old values.
    st.nextTime = -1;
    std::int16_t year = static_cast<std::int16_t>(now.year % 100), month = now.month, day = now.day;
    const int t = now.hour * 256 + now.minute;
    for (int i = 0; i < kScheduleEntries; ++i) {
        const ScheduleEntry& e = schedule.entries[static_cast<std::size_t>(i)];
        if (e.enabled != 0) EvaluateScheduleEntry(e, i, t, st);
    }
    // Candidates carry tomorrow as an added 6144. Here that becomes a date: 8222 turns back into
    // 2078 (08:30) and the day goes up by one.
    if (st.nextTime != -1 && st.nextTime >= kNextDay) {
        st.nextTime = static_cast<std::int16_t>(st.nextTime - kNextDay);
        common::IncDayYmd(year, month, day);
    }
    // Written even when nothing is due, and then it is today's date; nextTime, not the date, tells
    // whether a collection is due.
    st.nextYear = year;
    st.nextMonth = month;
    st.nextDay = day;
}

void ComputeNextCollection() {
    common::DateTimeRecord now;
    common::GetNowRecord(now);
    ComputeNextCollection(g_schedule, now, g_state);
}

std::string ResultTimeText(const common::DateTimeRecord& now) {
    char buf[32];
    // The remainders hold each non-negative part to two digits, so the text is 14 characters long
    // and fits the 20-byte field with its NUL.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", now.year % 100, now.month % 100, now.day % 100,
                  now.hour % 100, now.minute % 100);
    return buf;
}

bool FormatCollectionResult(int code, const std::string& timeText, std::string& text, int& colour) {
    const char* format = nullptr;
    // The colour of every failure; only the normal end below sets another.
    int c = 2;
    switch (code) {
        case kResultNone:
            text = Blanks(30);
            colour = 7;
            return true;
        // The blanks behind each format bring the text to 30 columns, counting a full-width
        // character as two and the time as 14: here 8 + 16 + 6. A new text should keep that width,
        // which the blank result also has.
        case kResultOk: format = "正常終了(%s)      "; c = 5; break;
        case kResultConnect: format = "接続エラー(%s)    "; break;
        case kResultTransfer: format = "通信障害(%s)      "; break;
        case kResultCommand: format = "コマンド未対応(%s)"; break;
        case kResultFile: format = "ファイルエラー(%s)"; break;
        case kResultSettings: format = "設定条件エラー(%s)"; break;
        case kResultLineBusy: format = "回線使用中(%s)    "; break;
        case kResultCancelled: format = "キャンセル(%s)    "; break;
        // Leaves before text and colour are written, so callers set both beforehand.
        default: return false;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, format, timeText.c_str());
    text = buf;
    colour = c;
    return true;
}

// One clock reading serves the state, the entry and the next computation, so the three agree. A
// failed save is logged and does not stop the steps after it.
void RecordCollectionResult(int r) {
    common::DateTimeRecord now;
    common::GetNowRecord(now);
    const std::string time = ResultTimeText(now);
    g_state.lastResult = static_cast<std::int16_t>(r);
    g_state.lastTime = time;
    // Taken before ComputeNextCollection puts another entry into nextEntry; the row refresh at the
    // end needs the old one. An index out of range falls back to entry 0.
    const int e = InRange(g_state.nextEntry, 0, kScheduleEntries - 1) ? g_state.nextEntry : 0;
    g_state.lastEntry = static_cast<std::int16_t>(e);
    ScheduleEntry& entry = g_schedule.entries[static_cast<std::size_t>(e)];
    entry.lastResult = static_cast<std::int16_t>(r);
    entry.lastTime = time;
    SaveSchedule(SaveReport::Log);
    ComputeNextCollection(g_schedule, now, g_state);
    // Saved after the computation, so that the file holds the new due collection along with the
    // result.
    SaveCollectionState(SaveReport::Log);
    if (g_hooks.updateRow) g_hooks.updateRow(e);
    // Neither 0 (normal end) nor -1 (no result) is logged; a cancelled collection, code 27, is.
    if (r > 0) {
        std::string text;
        int colour = 7;
        if (FormatCollectionResult(r, time, text, colour)) common::WriteErrorLog(text);
    }
}

bool ClearScheduleEntry(int index) {
    if (!InRange(index, 0, kScheduleEntries - 1)) return false;
    // Changes memory only; the caller has to save the schedule and compute the next collection
    // again.
    g_schedule.entries[static_cast<std::size_t>(index)] = ScheduleEntry{};
    return true;
}

int RunTimerHook() { return 0; }

int SetAutoCollectionMode(bool on, SaveReport report) {
    g_state.autoOn = on ? 1 : 0;
    // Switching off leaves the last computed collection in the state. If the save fails, the new
    // mode still holds for this run.
    if (on) ComputeNextCollection();
    return SaveCollectionState(report);
}

bool AutoCollectionOn() { return g_state.autoOn == 1; }

// Hooks without updateRow switch the row refresh off, since RecordCollectionResult tests it before
// the call.
void SetAutoCollectionHooks(AutoCollectionHooks hooks) { g_hooks = std::move(hooks); }

ScheduleRowTexts FormatScheduleRow(const ScheduleEntry& e, int index, const std::string& siteListName) {
    ScheduleRowTexts row;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d ", index + 1);
    std::string first = buf;
    if (e.site != -1) {
        // The first four bytes of the list entry are not shown. substr(4) throws on a text shorter
        // than that, hence the length test. The cut works on the CP932 bytes and so has to come
        // before the conversion to UTF-8.
        const std::string_view name = siteListName.size() > 4 ? std::string_view(siteListName).substr(4) : "";
        first += platform::Cp932ToUtf8(platform::Cp932Cut(name, 20));
        first += "　";
    }
    row.columns[0] = first;
    row.columns[1] = e.site == -1 ? Blanks(4) : (e.enabled != 0 ? "ON " : "OFF");
    // The preset blanks and colour 7 remain when the entry holds an unknown result code.
    std::string result = Blanks(30);
    FormatCollectionResult(e.lastResult, e.lastTime, result, row.resultColour);
    row.columns[2] = result;
    auto clock = [&](int hour, int minute) {
        // Testing the hour is enough for decoded entries, because the decoder unsets hour and
        // minute together.
        if (hour == -1) return Blanks(5);
        std::snprintf(buf, sizeof buf, "%02d:%02d", hour, minute);
        return std::string(buf);
    };
    row.columns[3] = clock(e.timeAHour, e.timeAMinute);
    row.columns[4] = clock(e.timeBHour, e.timeBMinute);
    if (e.hourlyMinute == -1) {
        row.columns[5] = Blanks(5);
    } else {
        std::snprintf(buf, sizeof buf, "%02d", e.hourlyMinute);
        row.columns[5] = buf;
    }
    return row;
}

std::string FormatLastCollection(const CollectionState& st) {
    if (st.lastResult == kResultNone) return Blanks(38);
    char buf[32];
    std::snprintf(buf, sizeof buf, "項番%02d ", st.lastEntry + 1);
    std::string result = Blanks(30);
    int colour = 7;
    FormatCollectionResult(st.lastResult, st.lastTime, result, colour);
    return buf + result;
}

std::string FormatNextCollection(const CollectionState& st) {
    if (st.nextTime == -1) return Blanks(25);
    char buf[64];
    // The time is split as it was packed, 2078 into 08:30, and the date is the one
    // ComputeNextCollection stored with it.
    std::snprintf(buf, sizeof buf, "項番%02d (%02d/%02d/%02d %02d:%02d)", st.nextEntry + 1, st.nextYear % 100,
                  st.nextMonth % 100, st.nextDay % 100, (st.nextTime / 256) % 100, st.nextTime % 256);
    return buf;
}

void CollectionBeep() { platform::Beep(1000, 1000); }

// Resets memory only, hooks included; both files stay as they are.
void ResetAutoCollection() {
    g_schedule = CollectionSchedule{};
    g_state = CollectionState{};
    g_hooks = {};
}

}  // namespace collect
