#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

#include "common/datetime.h"
#include "common/errorlog.h"
#include "platform/cp932.h"
#include "tests/support/isolation.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

const std::string kHeader = "KESTRAN    0001 KEW \r\n";
const std::string kStamp = "2026/03/05 13:07:09 ";

class ErrorLog : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        common::SetCurrentTime({2026, 3, 5, 13, 7, 9});
    }
    std::string Log() const { return ReadFileBytes(dir_.File("ERR.LOG")); }
    static std::string Slot(const std::string& log, int n) {
        return log.substr(44 + static_cast<std::size_t>(n - 2) * 66, 66);
    }
    static std::string Index(const std::string& log) { return log.substr(22, 22); }
    // A log whose index names slot next, long enough for that slot to be the next one.
    void MakeLogAt(int next) {
        std::string s = kHeader;
        char idx[32];
        if (next < 10000)
            std::snprintf(idx, sizeof idx, "20260101 000000 %04d\r\n", next);
        else
            std::snprintf(idx, sizeof idx, "20260101 000000%05d\r\n", next);
        s += idx;
        s.resize(44 + static_cast<std::size_t>(next - 2) * 66, '#');
        WriteFileBytes(dir_.File("ERR.LOG"), s);
    }
};

}  // namespace

TEST_F(ErrorLog, FirstEntryCreatesHeaderIndexAndOneSlot) {
    common::WriteErrorLog("abc");
    const std::string log = Log();
    ASSERT_EQ(log.size(), 110u);
    EXPECT_EQ(log.substr(0, 22), kHeader);
    EXPECT_EQ(Index(log), "20260305 130709 0003\r\n");
    EXPECT_EQ(Slot(log, 2), kStamp + "abc" + std::string(41, ' ') + "\r\n");
}

TEST_F(ErrorLog, TextLengthDecidesTheSlots) {
    struct Case { std::size_t len; int slots; } cases[] = {{0, 1}, {44, 1}, {45, 2}, {108, 2}, {109, 3}, {300, 4}};
    int next = 2;
    std::string all;
    for (const auto& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.len; ++i) text.push_back(static_cast<char>('A' + i % 26));
        all = text;
        common::WriteErrorLog(text);
        const std::string log = Log();
        EXPECT_EQ(log.size(), 44u + static_cast<std::size_t>(next - 2 + c.slots) * 66) << c.len;
        std::string first = Slot(log, next);
        EXPECT_EQ(first.substr(0, 20), kStamp);
        std::string stored = first.substr(20, 44);
        for (int k = 1; k < c.slots; ++k) stored += Slot(log, next + k).substr(0, 64);
        std::string want = text.substr(0, std::min<std::size_t>(text.size(), 236));
        want.resize(44 + static_cast<std::size_t>(c.slots - 1) * 64, ' ');
        EXPECT_EQ(stored, want) << c.len;
        for (int k = 0; k < c.slots; ++k) EXPECT_EQ(Slot(log, next + k).substr(64), "\r\n");
        next += c.slots;
        char idx[8];
        std::snprintf(idx, sizeof idx, "%04d", next);
        EXPECT_EQ(Index(log).substr(16, 4), idx);
    }
    // The 45-byte entry's second slot holds one byte and 63 blanks.
    EXPECT_EQ(Slot(Log(), 5), std::string("S") + std::string(63, ' ') + "\r\n");
}

TEST_F(ErrorLog, LengthsCountCp932Bytes) {
    // 23 double-byte characters are 46 bytes: the 45th byte opens the continuation slot.
    std::string text;
    for (int i = 0; i < 23; ++i) text += "気";
    common::WriteErrorLog(text);
    const std::string log = Log();
    ASSERT_EQ(log.size(), 44u + 2 * 66);
    const std::string sj = platform::Utf8ToCp932(text);
    EXPECT_EQ(Slot(log, 2).substr(20, 44), sj.substr(0, 44));
    EXPECT_EQ(Slot(log, 3).substr(0, 2), sj.substr(44, 2));
}

TEST_F(ErrorLog, AnEntryInTheLastRingSlotRunsOnAndTheNextWraps) {
    struct Case {
        std::size_t length;
        int slots;            // from slot 30001
        const char* index;    // after the entry
    } cases[] = {
        {200, 4, "20260305 13070930005\r\n"},  // slots 30001..30004, the file's largest size
        {1, 1, "20260305 13070930002\r\n"},    // the ring's exact end
        {44, 1, "20260305 13070930002\r\n"},
        {45, 2, "20260305 13070930003\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        MakeLogAt(30001);
        common::WriteErrorLog(std::string(c.length, 'x'));
        std::string log = Log();
        const std::size_t size = 44u + static_cast<std::size_t>(29999 + c.slots) * 66;
        EXPECT_EQ(log.size(), size);
        EXPECT_EQ(Index(log), c.index);
        EXPECT_EQ(Slot(log, 30001).substr(20, 1), "x");
        EXPECT_EQ(Slot(log, 30000 + c.slots).substr(64), "\r\n");

        common::WriteErrorLog("wrapped");
        log = Log();
        EXPECT_EQ(log.size(), size);  // never shrinks
        EXPECT_EQ(log.substr(0, 22), kHeader);
        EXPECT_EQ(Index(log), "20260305 130709 0003\r\n");
        EXPECT_EQ(Slot(log, 2).substr(20, 7), "wrapped");
        EXPECT_EQ(Slot(log, 3), std::string(66, '#'));  // untouched old slot
        EXPECT_EQ(Slot(log, 30001).substr(20, 1), "x");
    }
    EXPECT_EQ(44u + 30003u * 66, 1980242u);
}

TEST_F(ErrorLog, FiveDigitSlotNumbersKeepTheIndexLineItsLength) {
    MakeLogAt(9999);
    common::WriteErrorLog("one");
    std::string log = Log();
    EXPECT_EQ(Index(log), "20260305 13070910000\r\n");
    common::WriteErrorLog("two");
    log = Log();
    EXPECT_EQ(Index(log), "20260305 13070910001\r\n");
    EXPECT_EQ(Slot(log, 10000).substr(20, 3), "two");
    EXPECT_EQ(log.substr(0, 22), kHeader);
    EXPECT_EQ(Slot(log, 2), std::string(66, '#'));
}

TEST_F(ErrorLog, AnOlderUnitsIndexPastSlot9999IsRead) {
    // The older unit writes "%04d" with its blank, so from slot 10000 on its index line is 23
    // bytes (its line end runs into slot 2); its three tokens still name the next slot.
    struct Case {
        const char* name;
        std::string index;
    } cases[] = {
        {"CR LF, 23 bytes", "20260101 000000 10000\r\n"},
        {"LF only", "20260101 000000 10000\n"},
        {"this program's own", "20260101 00000010000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = kHeader + c.index;
        file.resize(44 + static_cast<std::size_t>(10000 - 2) * 66, '#');
        WriteFileBytes(dir_.File("ERR.LOG"), file);
        common::WriteErrorLog("older");
        const std::string log = Log();
        EXPECT_EQ(Index(log), "20260305 13070910001\r\n");
        ASSERT_GE(log.size(), 44u + 9999u * 66);
        EXPECT_EQ(Slot(log, 10000).substr(20, 5), "older");
        EXPECT_EQ(log.substr(45, 65), file.substr(45, 65));  // slot 2 is not rewritten
    }
}

TEST_F(ErrorLog, DamagedIndexRestartsAtSlotTwo) {
    const std::string tail(66 * 3, '#');
    struct Case { std::string name, index; } cases[] = {
        {"garbage", "xxxxxxxxxxxxxxxxxxxx\r\n"},
        {"below two", "20260101 000000 0001\r\n"},
        {"past the file", "20260101 000000 0900\r\n"},
        {"beyond the ring", "20260101 00000030006\r\n"},
    };
    for (const auto& c : cases) {
        WriteFileBytes(dir_.File("ERR.LOG"), kHeader + c.index + tail);
        common::WriteErrorLog("restart");
        std::string log = Log();
        EXPECT_EQ(log.substr(0, 22), kHeader) << c.name;
        EXPECT_EQ(Index(log), "20260305 130709 0003\r\n") << c.name;
        EXPECT_EQ(Slot(log, 2).substr(20, 7), "restart") << c.name;
        EXPECT_EQ(log.size(), 44u + tail.size()) << c.name;
    }
    // A file cut inside its header gets a new header and starts at slot 2.
    WriteFileBytes(dir_.File("ERR.LOG"), "KEST");
    common::WriteErrorLog("short");
    std::string log = Log();
    EXPECT_EQ(log.substr(0, 22), kHeader);
    EXPECT_EQ(log.size(), 110u);
}

TEST_F(ErrorLog, BeforeTheFirstTickEntriesCarryZeros) {
    common::SetCurrentTime({});
    common::WriteErrorLog("early");
    std::string log = Log();
    EXPECT_EQ(Index(log), "00000000 000000 0003\r\n");
    EXPECT_EQ(Slot(log, 2).substr(0, 20), "0000/00/00 00:00:00 ");
}

TEST_F(ErrorLog, EntriesFromFourThreadsAllParse) {
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // Lengths 10..209: one to four slots an entry.
                std::string text = "T" + std::to_string(t) + "#" + std::to_string(i) + ":";
                text.resize(10 + static_cast<std::size_t>((i * 37) % 200), static_cast<char>('a' + t));
                common::WriteErrorLog(text);
            }
        });
    for (auto& th : threads) th.join();

    const std::string log = Log();
    std::set<std::string> seen;
    std::size_t pos = 44;
    while (pos + 66 <= log.size()) {
        std::string slot = log.substr(pos, 66);
        ASSERT_EQ(slot.substr(0, 20), kStamp) << "slot at " << pos;
        std::string text = slot.substr(20, 44);
        ASSERT_EQ(text[0], 'T');
        std::string id = text.substr(0, text.find(':'));
        std::size_t len = 10 + static_cast<std::size_t>((std::stoi(id.substr(id.find('#') + 1)) * 37) % 200);
        int cont = common::ErrLogContinuationSlots(len);
        for (int k = 1; k <= cont; ++k) {
            std::string c = log.substr(pos + static_cast<std::size_t>(k) * 66, 66);
            ASSERT_EQ(c.substr(64), "\r\n");
            ASSERT_NE(c.substr(0, 1), " ") << id;  // continuation holds this entry's text
        }
        seen.insert(id);
        pos += static_cast<std::size_t>(cont + 1) * 66;
    }
    EXPECT_EQ(pos, log.size());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(ErrorLog, ProgramPathsAreAbsoluteAndTheCurrentDirectoryIsNeverChanged) {
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    EXPECT_EQ(common::ProgramPath("kesgrp.dat"), dir_.File("kesgrp.dat"));
    EXPECT_EQ(common::ProgramPath("/etc/x"), "/etc/x");
    EXPECT_EQ(common::RestoreWorkDir(), 0);
    char after[4096];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    common::SetProgramDir(dir_.path() + "/");
    EXPECT_EQ(common::ProgramDir(), dir_.path());
}
