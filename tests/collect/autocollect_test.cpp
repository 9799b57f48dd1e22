// The schedule and state files byte by byte, their repairs on load, the next due collection on
// a set clock, the result texts, and the recording of a result.

#include <gtest/gtest.h>

#include <string>

#include "collect/autocollect.h"
#include "common/errorlog.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "tests/collect/autocollecttest.h"
#include "tests/support/isolation.h"

namespace {

using collect::CollectionSchedule;
using collect::CollectionState;
using collect::ScheduleEntry;

class AutoCollectTest : public autocollecttest::AutoCollectFixture {
protected:
    std::string ErrorLog() const { return platform::Cp932ToUtf8(File("ERR.LOG")); }
};

std::string I16(int v) {
    std::string s(2, '\0');
    s[0] = static_cast<char>(v & 0xff);
    s[1] = static_cast<char>((v >> 8) & 0xff);
    return s;
}

// One entry's 36 bytes as the file holds them.
std::string EntryBytes(int site, int ah, int am, int bh, int bm, int hm, int en, int res, const std::string& time) {
    std::string s = I16(site) + I16(ah) + I16(am) + I16(bh) + I16(bm) + I16(hm) + I16(en) + I16(res);
    std::string t = time;
    t.resize(20, '\0');
    return s + t;
}

TEST_F(AutoCollectTest, ImagesHaveTheirSizesAndOffsets) {
    CollectionSchedule s;
    s.entries[0] = {3, 10, 30, 22, 5, 45, 1, 0, "26/12/19 10:30"};
    s.entries[49] = {99, -1, -1, 0, 0, 59, 0, 27, "26/01/01 00:00"};
    const std::string image = collect::EncodeSchedule(s);
    ASSERT_EQ(image.size(), 1800u);
    EXPECT_EQ(image.substr(0, 36), EntryBytes(3, 10, 30, 22, 5, 45, 1, 0, "26/12/19 10:30"));
    EXPECT_EQ(image.substr(36, 36), EntryBytes(-1, -1, -1, -1, -1, -1, 0, -1, ""));
    EXPECT_EQ(image.substr(49 * 36), EntryBytes(99, -1, -1, 0, 0, 59, 0, 27, "26/01/01 00:00"));
    EXPECT_EQ(collect::DecodeSchedule(image).entries, s.entries);

    CollectionState st;
    st.autoOn = 1;
    st.lastEntry = 4;
    st.lastResult = 2;
    st.lastTime = "26/12/19 10:31";
    st.nextEntry = 7;
    st.nextKind = 5;
    st.nextTime = 23 * 256 + 59;
    st.selectedRow = 12;
    st.nextYear = 26;
    st.nextMonth = 12;
    st.nextDay = 20;
    const std::string si = collect::EncodeCollectionState(st);
    std::string time = st.lastTime;
    time.resize(20, '\0');
    EXPECT_EQ(si, I16(1) + I16(4) + I16(2) + time + I16(7) + I16(5) + I16(23 * 256 + 59) + I16(0) + I16(12) + I16(26) +
                      I16(12) + I16(20));
    EXPECT_EQ(collect::DecodeCollectionState(si), st);
}

TEST_F(AutoCollectTest, ASaveWithoutAChangeKeepsTheFilesByteForByte) {
    // Older units leave bytes behind the NUL of a time text (and in the reserved word).
    std::string schedule;
    for (int i = 0; i < 50; ++i) {
        std::string e = EntryBytes(i % 3 == 0 ? 1 : -1, 8, 0, -1, -1, 30, i % 2, 0, "26/12/19 10:30");
        e.replace(31, 5, "\x01xyz\xff");
        schedule += e;
    }
    CollectionState st;
    st.lastTime = "26/12/19 10:31";
    std::string state = collect::EncodeCollectionState(st);
    state.replace(21, 4, "ab\x02\x7f");
    testsupport::WriteFileBytes(dir_.File("kesata.dat"), schedule);
    testsupport::WriteFileBytes(dir_.File("kesats.dat"), state);
    collect::LoadAutoCollection();
    ASSERT_EQ(collect::SaveSchedule(collect::SaveReport::Log), 0);
    ASSERT_EQ(collect::SaveCollectionState(collect::SaveReport::Log), 0);
    EXPECT_TRUE(File("kesata.dat") == schedule);
    EXPECT_TRUE(File("kesats.dat") == state);

    // A changed text is written afresh, NULs behind it; the other entries keep their bytes.
    collect::Schedule().entries[0].lastTime = "26/12/20 01:00";
    ASSERT_EQ(collect::SaveSchedule(collect::SaveReport::Log), 0);
    const std::string changed = File("kesata.dat");
    EXPECT_EQ(changed.substr(0, 36), EntryBytes(1, 8, 0, -1, -1, 30, 0, 0, "26/12/20 01:00"));
    EXPECT_TRUE(changed.substr(36) == schedule.substr(36));
}

TEST_F(AutoCollectTest, ShortOrMissingFilesGiveTheDefaults) {
    collect::LoadAutoCollection();
    EXPECT_EQ(collect::Schedule().entries, CollectionSchedule{}.entries);
    EXPECT_EQ(collect::AutoState(), CollectionState{});

    // 36 bytes fill entry 0 only; 41 bytes of state are no state.
    testsupport::WriteFileBytes(dir_.File("kesata.dat"), EntryBytes(2, 8, 0, -1, -1, -1, 1, -1, "") + "xyz");
    CollectionState on;
    on.autoOn = 1;
    on.nextEntry = 9;
    testsupport::WriteFileBytes(dir_.File("kesats.dat"), collect::EncodeCollectionState(on).substr(0, 41));
    collect::LoadAutoCollection();
    EXPECT_EQ(collect::Schedule().entries[0], (ScheduleEntry{2, 8, 0, -1, -1, -1, 1, -1, ""}));
    for (int i = 1; i < 50; ++i) EXPECT_EQ(collect::Schedule().entries[static_cast<std::size_t>(i)], ScheduleEntry{});
    EXPECT_EQ(collect::AutoState(), CollectionState{});
    EXPECT_EQ(collect::AutoState().selectedRow, 0);
    EXPECT_EQ(collect::AutoState().nextTime, -1);
}

TEST_F(AutoCollectTest, LoadRepairsEntriesAndFieldsOutOfRangeAndLogsThem) {
    struct Case {
        std::string bytes;
        ScheduleEntry want;
    };
    const ScheduleEntry empty;
    const Case cases[] = {
        {EntryBytes(100, 1, 1, -1, -1, -1, 1, -1, ""), empty},    // no such site
        {EntryBytes(-2, 1, 1, -1, -1, -1, 1, -1, ""), empty},     //
        {EntryBytes(1, 24, 0, -1, -1, -1, 1, -1, ""), empty},     // hour 24
        {EntryBytes(1, 1, 60, -1, -1, -1, 1, -1, ""), empty},     // minute 60
        {EntryBytes(1, -1, -1, 3, -2, -1, 1, -1, ""), empty},     //
        {EntryBytes(1, -1, -1, -1, -1, 60, 1, -1, ""), empty},    // hourly 60
        {EntryBytes(1, -1, -1, -1, -1, 5, 2, -1, ""), empty},     // enabled 2
        {EntryBytes(1, 7, -1, 9, 15, -1, 1, 0, "x"), {1, -1, -1, 9, 15, -1, 1, 0, "x"}},  // A without minute
        {EntryBytes(1, 7, 10, -1, 15, 3, 0, 0, ""), {1, 7, 10, -1, -1, 3, 0, 0, ""}},     // B without hour
        {EntryBytes(1, 0, 0, 23, 59, 0, 1, 3, ""), {1, 0, 0, 23, 59, 0, 1, 3, ""}},       // edges kept
    };
    std::string image;
    for (const Case& c : cases) image += c.bytes;
    // A time text without its NUL ends within its field.
    std::string unterminated = EntryBytes(5, -1, -1, -1, -1, 30, 1, 0, "");
    unterminated.replace(16, 20, std::string(20, '9'));
    image += unterminated;
    testsupport::WriteFileBytes(dir_.File("kesata.dat"), image);

    CollectionState bad;
    bad.nextEntry = 50;
    bad.nextKind = 4;
    bad.lastEntry = -1;
    bad.selectedRow = 60;
    std::string state = collect::EncodeCollectionState(bad);
    state.replace(30, 2, I16(24 * 256));  // nextTime 24:00
    testsupport::WriteFileBytes(dir_.File("kesats.dat"), state);

    collect::LoadAutoCollection();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(collect::Schedule().entries[i], cases[i].want) << "entry " << i;
    EXPECT_EQ(collect::Schedule().entries[std::size(cases)].lastTime, std::string(19, '9'));
    const CollectionState& st = collect::AutoState();
    EXPECT_EQ(st.nextEntry, 0);
    EXPECT_EQ(st.nextKind, 0);
    EXPECT_EQ(st.nextTime, -1);
    EXPECT_EQ(st.lastEntry, 0);
    EXPECT_EQ(st.selectedRow, -1);
    const std::string log = ErrorLog();
    EXPECT_NE(log.find("項番01 設定値不正"), std::string::npos);
    EXPECT_NE(log.find("項番08 条件1 時分不足"), std::string::npos);
    EXPECT_NE(log.find("項番09 条件2 時分不足"), std::string::npos);
    EXPECT_NE(log.find("nextTime"), std::string::npos);
}

ScheduleEntry Enabled(int ah, int am, int bh, int bm, int hm) { return {0, static_cast<std::int16_t>(ah),
    static_cast<std::int16_t>(am), static_cast<std::int16_t>(bh), static_cast<std::int16_t>(bm),
    static_cast<std::int16_t>(hm), 1, -1, ""}; }

TEST(ComputeNextCollection, Table) {
    struct Case {
        const char* name;
        common::DateTimeRecord now;
        std::vector<std::pair<int, ScheduleEntry>> entries;
        int entry, kind, hour, minute, year, month, day;  // hour -1: none
    };
    const ScheduleEntry off{0, 9, 0, -1, -1, -1, 0, -1, ""};
    const Case cases[] = {
        {"passed minute moves to tomorrow", {2026, 12, 19, 10, 30, 0},
         {{0, Enabled(10, 30, -1, -1, -1)}, {1, Enabled(-1, -1, -1, -1, 45)}}, 1, 1, 10, 45, 26, 12, 19},
        {"time A tomorrow when nothing else", {2026, 12, 19, 10, 30, 0}, {{0, Enabled(10, 30, -1, -1, -1)}},
         0, 0, 10, 30, 26, 12, 20},
        {"hourly after 23:50", {2026, 6, 10, 23, 50, 0}, {{0, Enabled(-1, -1, -1, -1, 10)}}, 0, 1, 0, 10, 26, 6, 11},
        // Exactly 24:00 is 00:00 of the next day, never 24:00 of today.
        {"time A 00:00 after the day's start", {2026, 12, 19, 23, 30, 0}, {{0, Enabled(0, 0, -1, -1, -1)}},
         0, 0, 0, 0, 26, 12, 20},
        {"hourly minute 00 at 23:30", {2026, 12, 19, 23, 30, 0}, {{0, Enabled(-1, -1, -1, -1, 0)}},
         0, 1, 0, 0, 26, 12, 20},
        {"hourly after 23:50 on 31 Dec", {2026, 12, 31, 23, 50, 0}, {{0, Enabled(-1, -1, -1, -1, 10)}},
         0, 1, 0, 10, 27, 1, 1},
        {"hourly after 23:50 on 28 Feb of a leap year", {2028, 2, 28, 23, 50, 0},
         {{0, Enabled(-1, -1, -1, -1, 10)}}, 0, 1, 0, 10, 28, 2, 29},
        {"28 Feb of another year", {2027, 2, 28, 23, 50, 0}, {{0, Enabled(-1, -1, -1, -1, 10)}},
         0, 1, 0, 10, 27, 3, 1},
        {"hourly minute equal to now is the next hour", {2026, 12, 19, 10, 30, 0},
         {{0, Enabled(-1, -1, -1, -1, 30)}}, 0, 1, 11, 30, 26, 12, 19},
        {"tie: lower entry", {2026, 12, 19, 10, 30, 0},
         {{4, Enabled(-1, -1, 11, 0, -1)}, {2, Enabled(11, 0, -1, -1, -1)}}, 2, 0, 11, 0, 26, 12, 19},
        {"tie within an entry: A before B before hourly", {2026, 12, 19, 10, 30, 0},
         {{3, Enabled(11, 0, 11, 0, 0)}}, 3, 0, 11, 0, 26, 12, 19},
        {"B before hourly", {2026, 12, 19, 10, 30, 0}, {{3, Enabled(-1, -1, 11, 0, 0)}}, 3, 5, 11, 0, 26, 12, 19},
        {"earliest wins", {2026, 12, 19, 10, 30, 0},
         {{0, Enabled(12, 0, -1, -1, -1)}, {1, Enabled(-1, -1, 10, 31, -1)}}, 1, 5, 10, 31, 26, 12, 19},
        {"disabled entries count for nothing", {2026, 12, 19, 10, 30, 0}, {{0, off}}, 0, 0, -1, 0, 26, 12, 19},
        {"none", {2026, 12, 19, 10, 30, 0}, {}, 0, 0, -1, 0, 26, 12, 19},
    };
    for (const Case& c : cases) {
        CollectionSchedule s;
        for (const auto& [i, e] : c.entries) s.entries[static_cast<std::size_t>(i)] = e;
        CollectionState st;
        st.nextTime = 5;  // a stale value is forgotten
        collect::ComputeNextCollection(s, c.now, st);
        if (c.hour == -1) {
            EXPECT_EQ(st.nextTime, -1) << c.name;
            EXPECT_EQ(collect::FormatNextCollection(st), std::string(25, ' ')) << c.name;
            continue;
        }
        EXPECT_EQ(st.nextEntry, c.entry) << c.name;
        EXPECT_EQ(st.nextKind, c.kind) << c.name;
        EXPECT_EQ(st.nextTime, c.hour * 256 + c.minute) << c.name;
        EXPECT_EQ(st.nextYear, c.year) << c.name;
        EXPECT_EQ(st.nextMonth, c.month) << c.name;
        EXPECT_EQ(st.nextDay, c.day) << c.name;
    }
    CollectionState st;
    st.nextEntry = 1;
    st.nextYear = 26;
    st.nextMonth = 12;
    st.nextDay = 19;
    st.nextTime = 10 * 256 + 45;
    EXPECT_EQ(collect::FormatNextCollection(st), "項番02 (26/12/19 10:45)");
}

TEST(FormatCollectionResult, Table) {
    struct Case {
        int code;
        const char* text;
        int colour;
    };
    const Case cases[] = {
        {0, "正常終了(26/12/19 10:30)      ", 5},   {1, "接続エラー(26/12/19 10:30)    ", 2},
        {2, "通信障害(26/12/19 10:30)      ", 2},   {3, "コマンド未対応(26/12/19 10:30)", 2},
        {4, "ファイルエラー(26/12/19 10:30)", 2},   {5, "設定条件エラー(26/12/19 10:30)", 2},
        {6, "回線使用中(26/12/19 10:30)    ", 2},   {27, "キャンセル(26/12/19 10:30)    ", 2},
        {-1, "                              ", 7},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        int colour = 9;
        EXPECT_TRUE(collect::FormatCollectionResult(c.code, "26/12/19 10:30", text, colour)) << c.code;
        EXPECT_EQ(text, c.text) << c.code;
        EXPECT_EQ(colour, c.colour) << c.code;
        // Every text is one width in CP932 bytes, so the column lines up.
        EXPECT_EQ(platform::Utf8ToCp932(text).size(), c.code == -1 ? 30u : 30u) << c.code;
    }
    for (int code : {7, 26, 28, -2}) {
        std::string text = "old";
        int colour = 9;
        EXPECT_FALSE(collect::FormatCollectionResult(code, "t", text, colour));
        EXPECT_EQ(text, "old");
        EXPECT_EQ(colour, 9);
    }
}

TEST_F(AutoCollectTest, ResultIsStoredSavedRecomputedAndLogged) {
    clock_.Set({2026, 12, 19, 10, 30, 0});
    collect::Schedule().entries[3] = {1, -1, -1, -1, -1, 45, 1, -1, ""};
    collect::Schedule().entries[6] = {2, 11, 0, -1, -1, -1, 1, -1, ""};
    collect::AutoState().nextEntry = 6;
    int updated = -1;
    collect::SetAutoCollectionHooks({[&](int row) { updated = row; }});

    collect::RecordCollectionResult(2);
    const CollectionState& st = collect::AutoState();
    EXPECT_EQ(st.lastResult, 2);
    EXPECT_EQ(st.lastEntry, 6);
    EXPECT_EQ(st.lastTime, "26/12/19 10:30");
    EXPECT_EQ(collect::Schedule().entries[6].lastResult, 2);
    EXPECT_EQ(collect::Schedule().entries[6].lastTime, "26/12/19 10:30");
    EXPECT_EQ(st.nextEntry, 3);
    EXPECT_EQ(st.nextTime, 10 * 256 + 45);
    EXPECT_EQ(updated, 6);
    EXPECT_EQ(File("kesata.dat"), collect::EncodeSchedule(collect::Schedule()));
    EXPECT_EQ(File("kesats.dat"), collect::EncodeCollectionState(st));
    EXPECT_NE(ErrorLog().find("通信障害(26/12/19 10:30)"), std::string::npos);
    EXPECT_EQ(collect::FormatLastCollection(st), "項番07 通信障害(26/12/19 10:30)      ");

    // A success is not logged.
    const std::string before = File("ERR.LOG");
    collect::RecordCollectionResult(0);
    EXPECT_EQ(File("ERR.LOG"), before);
    EXPECT_EQ(collect::Schedule().entries[3].lastResult, 0);
}

TEST_F(AutoCollectTest, FailedSavesAreReportedAsTold) {
    collect::AutoState().nextEntry = 0;
    platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::Write && path.find("kesat") != std::string::npos ? 5 : 0;
    });
    collect::RecordCollectionResult(0);
    EXPECT_NE(ErrorLog().find("自動回収ファイル(kesata.dat)"), std::string::npos);
    EXPECT_NE(ErrorLog().find("自動回収ファイル(kesats.dat)"), std::string::npos);
    EXPECT_EQ(collect::SetAutoCollectionMode(true, collect::SaveReport::Box), -1);
    platform::SetFileStepHook({});
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"自動回収ファイル(kesats.dat)を保存できません。"});
}

TEST_F(AutoCollectTest, ModeOnComputesAtLoadAndSwitching) {
    clock_.Set({2026, 12, 19, 10, 30, 0});
    CollectionSchedule s;
    s.entries[1] = {0, 10, 40, -1, -1, -1, 1, -1, ""};
    testsupport::WriteFileBytes(dir_.File("kesata.dat"), collect::EncodeSchedule(s));
    CollectionState on;
    on.autoOn = 1;
    testsupport::WriteFileBytes(dir_.File("kesats.dat"), collect::EncodeCollectionState(on));
    collect::LoadAutoCollection();
    EXPECT_TRUE(collect::AutoCollectionOn());
    EXPECT_EQ(collect::AutoState().nextEntry, 1);
    EXPECT_EQ(collect::AutoState().nextTime, 10 * 256 + 40);

    EXPECT_EQ(collect::SetAutoCollectionMode(false, collect::SaveReport::Box), 0);
    EXPECT_FALSE(collect::AutoCollectionOn());
    EXPECT_EQ(File("kesats.dat").substr(0, 2), I16(0));
    EXPECT_EQ(collect::RunTimerHook(), 0);
}

TEST(ScheduleRow, Texts) {
    // "001." and a name of more than 20 CP932 bytes: cut on a character boundary.
    const std::string name = "001." + platform::Utf8ToCp932("北見峠観測所テスト地点ＡＢＣ");
    auto row = collect::FormatScheduleRow({0, 6, 5, -1, -1, 7, 1, 0, "26/12/19 06:05"}, 0, name);
    EXPECT_EQ(row.columns[0], "01 北見峠観測所テスト地　");
    EXPECT_EQ(row.columns[1], "ON ");
    EXPECT_EQ(row.columns[2], "正常終了(26/12/19 06:05)      ");
    EXPECT_EQ(row.resultColour, 5);
    EXPECT_EQ(row.columns[3], "06:05");
    EXPECT_EQ(row.columns[4], "     ");
    EXPECT_EQ(row.columns[5], "07");

    row = collect::FormatScheduleRow({}, 49, "050.                    ");
    EXPECT_EQ(row.columns[0], "50 ");
    EXPECT_EQ(row.columns[1], "    ");
    EXPECT_EQ(row.columns[2], std::string(30, ' '));
    EXPECT_EQ(row.resultColour, 7);
    EXPECT_EQ(row.columns[5], "     ");
    EXPECT_EQ(collect::FormatScheduleRow({3, -1, -1, 22, 0, -1, 0, -1, ""}, 2, "004.abc").columns[1], "OFF");
    EXPECT_EQ(collect::FormatLastCollection(CollectionState{}), std::string(38, ' '));
}

}  // namespace
