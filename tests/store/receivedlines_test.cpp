// The received lines: lines back to back with their NULs, a rewind that overwrites, and lines
// too long for the readers' buffer skipped whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/receivedlines.h"

namespace {

class ReceivedLinesTest : public ::testing::Test {
protected:
    void SetUp() override { store::ResetReceivedLines(); }
    void TearDown() override { store::ResetReceivedLines(); }

    static std::vector<std::string> ReadAll() {
        store::RewindLineBuffer();
        std::vector<std::string> lines;
        for (std::string l = store::ReadBufferedLine(); !l.empty(); l = store::ReadBufferedLine()) lines.push_back(l);
        return lines;
    }
};

TEST_F(ReceivedLinesTest, LinesComeBackInOrderUpToTheEnd) {
    store::RewindLineBuffer();
    store::WriteBufferedLine("2009/01/05 10:00:00, 1");
    store::WriteBufferedLine(std::string("2009/01/05 11:00:00, 2\0tail", 27));  // up to the NUL
    store::WriteBufferedLine("END");
    EXPECT_EQ(ReadAll(), (std::vector<std::string>{"2009/01/05 10:00:00, 1", "2009/01/05 11:00:00, 2", "END"}));
    EXPECT_EQ(store::ReadBufferedLine(), "");

    // The next transfer overwrites from the start; nothing of the longer one is left behind.
    store::RewindLineBuffer();
    store::WriteBufferedLine("END");
    EXPECT_EQ(ReadAll(), (std::vector<std::string>{"END"}));
}

TEST_F(ReceivedLinesTest, ALineTooLongForTheBufferIsSkippedWhole) {
    const std::string fits(199, 'a');
    store::RewindLineBuffer();
    store::WriteBufferedLine(fits);
    store::WriteBufferedLine(std::string(200, 'b'));
    store::WriteBufferedLine(std::string(250, 'c'));
    store::WriteBufferedLine("END");
    // Neither the cut line nor its tail comes back as a line of its own.
    EXPECT_EQ(ReadAll(), (std::vector<std::string>{fits, "END"}));
}

}  // namespace
