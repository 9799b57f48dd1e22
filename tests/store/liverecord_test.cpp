// The shared live record: the trend ring's column rules and gap fill, and readers that never
// see a record half written.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "store/liverecord.h"

namespace {

using store::kMissing;

class LiveRecordTest : public ::testing::Test {
protected:
    void SetUp() override { store::ResetLiveRecords(); }
    void TearDown() override { store::ResetLiveRecords(); }

    static store::ChannelValues Record(double base) {
        store::ChannelValues v;
        for (std::size_t c = 0; c < v.size(); ++c) v[c] = base + static_cast<double>(c);
        return v;
    }
    std::unique_ptr<store::TrendRing> Ring() {
        auto r = std::make_unique<store::TrendRing>();
        store::CopyTrendRing(*r);
        return r;
    }
};

TEST_F(LiveRecordTest, SkippedColumnsTakeThePreviousRecord) {
    ASSERT_TRUE(store::PutTrendRecord(Record(100), 7));
    ASSERT_TRUE(store::PutTrendRecord(Record(200), 10));
    auto r = Ring();
    EXPECT_EQ(r->previousColumn, 7);
    EXPECT_EQ(r->currentColumn, 10);
    for (std::size_t c = 0; c < 28; ++c) {
        EXPECT_EQ(r->values[c][7], 100.0 + c);
        EXPECT_EQ(r->values[c][8], 100.0 + c);
        EXPECT_EQ(r->values[c][9], 100.0 + c);
        EXPECT_EQ(r->values[c][10], 200.0 + c);
        EXPECT_EQ(r->values[c][11], kMissing);
    }
}

TEST_F(LiveRecordTest, NothingFilledAcrossTheWrap) {
    ASSERT_TRUE(store::PutTrendRecord(Record(100), 598));
    ASSERT_TRUE(store::PutTrendRecord(Record(200), 2));
    auto r = Ring();
    EXPECT_EQ(r->values[5][598], 105);
    EXPECT_EQ(r->values[5][599], kMissing);
    EXPECT_EQ(r->values[5][0], kMissing);
    EXPECT_EQ(r->values[5][1], kMissing);
    EXPECT_EQ(r->values[5][2], 205);
}

TEST_F(LiveRecordTest, ColumnsOutsideTheRingChangeNothing) {
    ASSERT_TRUE(store::PutTrendRecord(Record(100), 5));
    for (int column : {-1, 600, 639, -32768}) EXPECT_FALSE(store::PutTrendRecord(Record(200), column)) << column;
    auto r = Ring();
    EXPECT_EQ(r->currentColumn, 5);
    EXPECT_EQ(r->values[0][5], 100);
    // The next good record fills from the last good one.
    ASSERT_TRUE(store::PutTrendRecord(Record(300), 7));
    r = Ring();
    EXPECT_EQ(r->values[0][6], 100);
}

TEST_F(LiveRecordTest, ClearKeepsTheColumns) {
    ASSERT_TRUE(store::PutTrendRecord(Record(100), 40));
    store::ClearTrendBuffer();
    auto r = Ring();
    EXPECT_EQ(r->currentColumn, 40);
    EXPECT_EQ(r->values[0][40], kMissing);
}

TEST_F(LiveRecordTest, TimeTextIsTheFirstNineteenCharacters) {
    store::SetRecordTimeText("2009/01/05 00:00:01,123,4.5");
    EXPECT_EQ(store::GetRecordTimeText(), "2009/01/05 00:00:01");
    store::SetRecordTimeText("short");
    EXPECT_EQ(store::GetRecordTimeText(), "short");
}

TEST_F(LiveRecordTest, ReadersSeeWholeRecords) {
    // Each record holds one number in every channel; a torn copy would mix two.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int k = 0; !stop.load(); ++k) {
            store::ChannelValues v;
            v.fill(k);
            store::SetLiveValues(v);
            store::PutTrendRecord(v, k % 600);
        }
    });
    int torn = 0;
    auto ring = std::make_unique<store::TrendRing>();
    for (int i = 0; i < 2000; ++i) {
        const store::ChannelValues v = store::GetLiveValues();
        for (double x : v) torn += x != v[0];
        if (i % 50 == 0) {
            store::CopyTrendRing(*ring);
            const int col = ring->currentColumn;
            for (std::size_t c = 1; c < 28; ++c) torn += ring->values[c][col] != ring->values[0][col];
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
