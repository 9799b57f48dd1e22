// The record table: the spacing test, header and refused lines, "END", over-long lines, the
// field readers and channel maps, the parallel parse, the table in use and its accessors.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/ui.h"
#include "common/formatting.h"
#include "store/conversions.h"
#include "store/datafile.h"
#include "store/dataline.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "store/valueformat.h"
#include "tests/store/datastoretest.h"
#include "tests/support/wakeonly.h"

namespace {

using store::kMissing;
using store::LoadStatus;

class RecordTableTest : public datastoretest::DataStoreFixture {
protected:
    // One line a second value, the minute moving on when the seconds wrap.
    static std::vector<std::string> Recording(const std::vector<int>& seconds, const std::string& fields = " 1.0, 2.0") {
        std::vector<std::string> lines;
        int minute = 0, last = -1;
        for (int s : seconds) {
            if (s < last) ++minute;
            last = s;
            lines.push_back(Stamp(2009, 1, 5, 10, minute, s) + fields);
        }
        return lines;
    }
    static std::string Text(const std::vector<std::string>& lines) {
        std::string t;
        for (const auto& l : lines) t += l + "\r\n";
        return t;
    }
    static LoadStatus Load(const std::vector<std::string>& lines, store::RecordTable& table,
                           const settings::SiteRecord& site = RawSite()) {
        return store::LoadDataText(Text(lines), site, table);
    }
};

TEST_F(RecordTableTest, SpacingTestComparesTheRunAfterTheFirstChangeOfSeconds) {
    std::vector<int> ten(10, 1), eleven(11, 1);
    auto withRun = [](std::vector<int> run) {
        std::vector<int> s{0};
        s.insert(s.end(), run.begin(), run.end());
        s.push_back(2);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<int> seconds;
        int tenths;  // -1: the file fails
    } cases[] = {
        {"one a second", {0, 1, 2, 3, 4, 5}, 10},
        {"every 2 s", {0, 2, 4, 6, 8}, 10},
        {"every 5 s", {0, 5, 10, 15, 20}, 10},
        {"10 records in the second after the first change", withRun(ten), 1},
        {"11 records in that second", withRun(eleven), -1},
        {"all seconds equal", {7, 7, 7, 7, 7, 7, 7}, -1},
        {"seconds change only once", {0, 0, 1, 1, 1}, -1},
        {"two records with different seconds", {0, 1}, -1},
        {"one record", {0}, -1},
        {"many in the first second are not counted", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 5}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::RecordTable table;
        const LoadStatus status = Load(Recording(c.seconds), table);
        EXPECT_EQ(status, c.tenths > 0 ? LoadStatus::Loaded : LoadStatus::Failed);
        EXPECT_EQ(table.count(), static_cast<int>(c.seconds.size()));
        EXPECT_EQ(store::SamplingTenths(table), c.tenths);
    }
}

TEST_F(RecordTableTest, HeadersAreSkippedEndStopsAndARefusedLineFails) {
    const std::vector<std::string> rec = Recording({0, 1, 2, 3});
    const std::string header = platform::Utf8ToCp932("データファイル　見出し");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        LoadStatus status;
        int count;
    } cases[] = {
        {"headers before the first record", {header, "ch1,ch2", "", rec[0], rec[1], rec[2], rec[3]}, LoadStatus::Loaded, 4},
        {"END ends the reading, lines after it are ignored", {rec[0], rec[1], rec[2], "END", "garbage", rec[3]},
         LoadStatus::Loaded, 3},
        {"a refused line after the first record", {rec[0], rec[1], "garbage", rec[2], rec[3]}, LoadStatus::Failed, 2},
        {"an hour outside 0..24", {rec[0], rec[1], Stamp(2009, 1, 5, 25, 0, 2) + " 1.0", rec[3]}, LoadStatus::Failed, 2},
        {"a day outside 1..31", {rec[0], rec[1], Stamp(2009, 1, 32, 10, 0, 2) + " 1.0"}, LoadStatus::Failed, 2},
        {"an empty line after the first record", {rec[0], rec[1], "", rec[2]}, LoadStatus::Failed, 2},
        {"no record at all", {header, "END"}, LoadStatus::Failed, 0},
        {"an empty text", {}, LoadStatus::Failed, 0},
        {"hour 0 and hour 24 are records", {Stamp(2009, 1, 5, 0, 0, 0) + "1", Stamp(2009, 1, 5, 24, 0, 1) + "1",
                                            Stamp(2009, 1, 5, 24, 0, 2) + "1"}, LoadStatus::Loaded, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::RecordTable table;
        EXPECT_EQ(Load(c.lines, table), c.status);
        EXPECT_EQ(table.count(), c.count);
    }
}

TEST_F(RecordTableTest, OverLongLinesComeInPiecesAndTheRestIsRefused) {
    const std::vector<std::string> rec = Recording({0, 1, 2, 3});
    // 254 characters is the longest line that fgets hands over whole.
    std::string longest = rec[2];
    longest.resize(254, ' ');
    std::string tooLong = rec[2];
    tooLong.resize(255, ' ');
    store::RecordTable table;
    EXPECT_EQ(Load({rec[0], rec[1], longest, rec[3]}, table), LoadStatus::Loaded);
    EXPECT_EQ(table.count(), 4);
    // Its first 255 characters are a record; the rest (the line end) is refused.
    EXPECT_EQ(Load({rec[0], rec[1], tooLong, rec[3]}, table), LoadStatus::Failed);
    EXPECT_EQ(table.count(), 3);
    // Before the first record an over-long header is skipped, pieces and all.
    EXPECT_EQ(Load({std::string(600, 'x'), rec[0], rec[1], rec[2]}, table), LoadStatus::Loaded);

    const std::string text = std::string(300, 'a') + "\r\nbc\n\nd";
    store::LinePieces pieces(text);
    std::vector<std::pair<std::size_t, bool>> seen;
    for (store::LinePiece p; pieces.Next(p);) seen.emplace_back(p.text.size(), p.continuation);
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, bool>>{{255, false}, {45, true}, {2, false}, {0, false}, {1, false}}));
}

TEST_F(RecordTableTest, FieldsThroughTheInputMapAndTheConversions) {
    const std::string stamp = Stamp(2009, 1, 5, 10, 0, 0);
    struct Case {
        const char* name;
        std::string fields;
        int channel;
        double want;
    } cases[] = {
        {"NNE is 23 degrees", "NNE, 1", 0, 23},
        {"  W is 270 degrees", "  W", 0, 270},
        {"a short name is read as blank-padded", "E", 0, 90},
        {"calm has no direction", "  C", 0, kMissing},
        {"a field of blanks is missing", "   ,5", 0, kMissing},
        {"a number ending in a blank is missing", "12.5 ,5", 0, kMissing},
        {"an empty field is missing", ",5", 0, kMissing},
        {"a number", " 12.3", 0, 12.3},
        {"the field after an empty one", ",5", 1, 5},
        {"fields end at a field not followed by a comma", "1,2\r,3", 2, kMissing},
        {"a field of 21 characters ends the fields", "123456789012345678901,4", 1, kMissing},
        {"no fields", "", 0, kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::DataRecord r;
        ASSERT_TRUE(store::AddRecordLine(stamp + c.fields, store::RecordParser(RawSite()), r));
        EXPECT_EQ(r.values[static_cast<std::size_t>(c.channel)], c.want);
    }

    // With directColumns 0 channel 0 takes the field its input names, converted.
    settings::SiteRecord mapped = RawSite();
    mapped.settings.directColumns = 0;
    mapped.channels[0].input = 5;
    mapped.channels[0].convKind = store::kConvLinear;
    mapped.channels[0].coefA = 2;
    mapped.channels[0].coefB = 1;
    mapped.channels[1].input = 0;  // no column
    store::DataRecord r;
    ASSERT_TRUE(store::AddRecordLine(stamp + "1,2,3,4,5,6", store::RecordParser(mapped), r));
    EXPECT_EQ(r.values[0], 11);
    EXPECT_EQ(r.values[1], kMissing);
    EXPECT_EQ(r.values[2], 3);  // its own input, 3
    EXPECT_EQ(r.time, (common::DateTimeRecord{2009, 1, 5, 10, 0, 0}));

    // The old form keeps its two-digit year.
    ASSERT_TRUE(store::AddRecordLine("09/01/05 10:00:07, 4", store::RecordParser(RawSite()), r));
    EXPECT_EQ(r.time, (common::DateTimeRecord{9, 1, 5, 10, 0, 7}));
    EXPECT_EQ(r.values[0], 4);
}

TEST_F(RecordTableTest, TheFastNumberReaderAgreesWithParseNumber) {
    const char* texts[] = {"12.3", "-0.5", "+1500", "  6.5", "1 2", "1.2.3", "1e3", "abc", "", " ", ".", "-", "+",
                           ".5", "12.", "00012", "-0", "9007199254740992", "9007199254740993", "1234567890123456789",
                           "12345678901234567890", "0.000000000000000001", "0.1234567890123456789", "0x10", "inf",
                           "5-", "--5", "1.7976931348623157", " - 3 . 2 5", "999999999999999999.9", "0.30000000000000004"};
    for (const char* t : texts) {
        const double fast = store::ParseFieldNumber(t);
        const double slow = common::ParseNumber(t);
        EXPECT_TRUE(std::memcmp(&fast, &slow, sizeof fast) == 0 || (std::isnan(fast) && std::isnan(slow)))
            << '"' << t << "\" " << fast << " vs " << slow;
    }
    const std::string lines[] = {
        "2009/01/05 10:23:45,123, 4.5, 12.3, 10.1,  6.5, 65, 2,1.25, +1500,303, 4.0,45,  +112,  +113",
        "2009/01/05 10:23:45,NNE,   ,,12.5 ,-3,1e2,x",
        "09/01/05 10:23:45,1,2,3",
        "2009/01/05 10:23:45;1,2",
    };
    for (const std::string& line : lines) {
        store::ChannelValues fast;
        store::ReadRecordFields(line, fast);
        EXPECT_EQ(fast, store::ReadDataFileFields(line)) << line;
    }
}

TEST_F(RecordTableTest, ALargeFileParsedInBlocksMatchesLineByLine) {
    std::vector<std::string> lines{platform::Utf8ToCp932("見出し")};
    for (int i = 0; i < 30000; ++i) {
        std::string fields;
        for (int c = 0; c < 28; ++c) fields += (c ? "," : "") + std::to_string((i * 31 + c * 7) % 2000 - 1000) + "." + std::to_string(c % 10);
        lines.push_back(Stamp(2009, 1, 5 + i / 86400, (i / 3600) % 24, (i / 60) % 60, i % 60) + fields);
    }
    settings::SiteRecord site = RawSite();
    site.channels[3].convKind = store::kConvLinear;
    site.channels[3].coefA = 0.5;
    store::RecordTable table;
    ASSERT_EQ(Load(lines, table, site), LoadStatus::Loaded);
    ASSERT_EQ(table.count(), 30000);
    const store::RecordParser parser(site);
    for (int i = 0; i < table.count(); i += 997) {
        store::DataRecord want;
        ASSERT_TRUE(store::AddRecordLine(lines[static_cast<std::size_t>(i) + 1], parser, want));
        EXPECT_EQ(table.records[static_cast<std::size_t>(i)].time, want.time) << i;
        EXPECT_EQ(table.records[static_cast<std::size_t>(i)].values, want.values) << i;
    }
}

// A load on the window's thread ends the moment its worker has finished: the wait is woken by
// the worker's end, not found done at a later recheck or at the end of its time.
TEST_F(RecordTableTest, ALoadOnTheWindowsThreadEndsWhenItsWorkerEnds) {
    platform::QtBridge bridge;
    platform::InstallBridge(&bridge);
    testsupport::WakeOnlyWaits waits;
    const LoadStatus status = store::RunLoad("load", [](const store::LoadControl&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return LoadStatus::Loaded;
    });
    waits.End();
    EXPECT_EQ(status, LoadStatus::Loaded);
    EXPECT_FALSE(waits.Rescued());
    platform::InstallBridge(nullptr);
}

TEST_F(RecordTableTest, LoadDataFileResetsTheStoresAndNamesTheFileThatPassed) {
    PublishSite(RawSite());
    int cleared = 0;
    store::SetDataFileHooks({[&] { ++cleared; }});
    const std::string good = WriteLines("090105.DAT", Recording({0, 1, 2, 3, 4}));
    store::SetMonthLineCount(5);
    ASSERT_EQ(store::LoadDataFile(good, 1), 0);
    EXPECT_EQ(store::CurrentDataFilePath(), good);
    EXPECT_EQ(store::RecordCount(), 5);
    EXPECT_EQ(store::MonthLineCount(), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(store::LastLoadCancelled());

    // A refused line: the records before it stay, but no file is named.
    std::vector<std::string> bad = Recording({0, 1, 2});
    bad.push_back("garbage");
    EXPECT_EQ(store::LoadDataFile(WriteLines("bad.DAT", bad), 1), -1);
    EXPECT_EQ(store::CurrentDataFilePath(), "");
    EXPECT_EQ(store::RecordCount(), 3);

    // A file that cannot be read empties the table.
    ASSERT_EQ(store::LoadDataFile(good, 0), 0);
    EXPECT_EQ(store::LoadDataFile(dir_.File("missing.DAT"), 1), -1);
    EXPECT_EQ(store::RecordCount(), 0);
    EXPECT_EQ(store::CurrentDataFilePath(), "");
    EXPECT_EQ(cleared, 4);

    // The site selection empties it too.
    ASSERT_EQ(store::LoadDataFile(good, 1), 0);
    store::SetMonthLineCount(3);
    store::UnloadDataFile();
    EXPECT_EQ(store::RecordCount(), 0);
    EXPECT_EQ(store::CurrentDataFilePath(), "");
    EXPECT_EQ(store::MonthLineCount(), 0);
}

TEST_F(RecordTableTest, AccessorsAndTheDataCheck) {
    const settings::SiteRecord site = RawSite();
    common::DateTimeRecord t{2009, 1, 5, 10, 0, 0};
    store::SetRecordTime(t, 2);  // grows the table
    ASSERT_EQ(store::RecordCount(), 3);
    store::ChannelValues v;
    store::GetRecordValues(1, v);
    EXPECT_EQ(v, store::MissingValues());
    store::SetRecordValue(2, 27, 4.5);
    EXPECT_EQ(store::GetRecordValue(2, 27), 4.5);
    common::DateTimeRecord got;
    store::GetRecordTime(got, 2);
    EXPECT_EQ(got, t);
    // Outside the table: missing, and nothing written.
    for (auto [record, channel] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 28}}) {
        store::SetRecordValue(record, channel, 1.0);
        EXPECT_EQ(store::GetRecordValue(record, channel), kMissing) << record << "," << channel;
    }
    store::GetRecordTime(got, 7);
    EXPECT_EQ(got, common::DateTimeRecord{});
    EXPECT_EQ(store::RecordCount(), 3);

    struct Case {
        int channel, first, want;
    } cases[] = {{9, 0, 0}, {10, 0, -32767}, {11, 0, -32767}, {12, 12, 0}, {19, 12, 0}, {20, 12, -32767},
                 {27, 20, 0}, {5, 4, 0}, {11, 4, 0}, {12, 4, -32767}, {0, 28, -32767}};
    for (const Case& c : cases) {
        store::SetRecordValues(0, store::MissingValues());
        store::SetRecordValue(0, c.channel, 1.0);
        EXPECT_EQ(store::CheckRecordData(0, c.first, site), c.want) << c.channel << " from " << c.first;
    }
    // An unused channel's value does not count.
    settings::SiteRecord unused = site;
    unused.channels[3].convKind = store::kConvUnused;
    store::SetRecordValues(0, store::MissingValues());
    store::SetRecordValue(0, 3, 1.0);
    EXPECT_EQ(store::CheckRecordData(0, 0, unused), -32767);
}

}  // namespace
