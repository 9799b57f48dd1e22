// The condition files' reader: defaults, sections of the site and of other sites, values that
// cannot be read, words of any length.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/conditionfile.h"
#include "common/errorlog.h"
#include "tests/support/fakes.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    const char* site;
    // A result of -1 does not mean the values are untouched: what was read before the failure
    // stays, so "ABC 4 x" over the defaults 1 2 3 leaves 4 2 3.
    short result;
    std::vector<std::int16_t> values;  // the 3 values after the read
};

TEST(ConditionFile, SectionsAndDefaults) {
    const std::string longKey(5000, 'K');
    // A section applies when its key begins with the site code, and a later match overwrites an
    // earlier one. The empty code begins every key, so XYZ and then QQ both apply and 7 8 9
    // remain.
    const Case cases[] = {
        {"defaults only", "1 2 3\r\n", "ABC", 0, {1, 2, 3}},
        {"the site's section", "1 2 3\nABC 4 5 6\n", "ABC", 0, {4, 5, 6}},
        {"the later section wins", "1 2 3\nABC 4 5 6\nXYZ 7 8 9\nABC 10 11 12\n", "ABC", 0, {10, 11, 12}},
        {"a short section of another site", "1 2 3\nXYZ 7\nABC 4 5 6\n", "ABC", 0, {4, 5, 6}},
        {"a key that starts with the code", "1 2 3\nABCDEF 4 5 6\n", "ABC", 0, {4, 5, 6}},
        {"a key shorter than the code", "1 2 3\nAB 4 5 6\n", "ABC", 0, {1, 2, 3}},
        {"every section for an empty code", "1 2 3\nXYZ 4 5 6\nQQ 7 8 9\n", "", 0, {7, 8, 9}},
        {"short defaults", "1 2\n", "ABC", -1, {1, 2, -9}},
        {"a short section of the site", "1 2 3\nABC 4 x\n", "ABC", -1, {4, 2, 3}},
        {"a value beyond 16 bits", "1 40000 3\n", "ABC", -1, {1, -9, -9}},
        {"negative values", "-1 -32768 32767\n", "ABC", 0, {-1, -32768, 32767}},
        {"a key of any length", "1 2 3\n" + longKey + " 4 5 6\nABC 7 8 9\n", "ABC", 0, {7, 8, 9}},
        {"an empty file", "", "ABC", -1, {-9, -9, -9}},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so a -9 in the expected values marks a slot the reader never
        // wrote: "1 40000 3" stops at the second value and gives 1 -9 -9.
        std::array<std::int16_t, 3> v{-9, -9, -9};
        EXPECT_EQ(common::ParseConditionText(c.text, c.site, v.data(), 3), c.result) << c.name;
        EXPECT_EQ(std::vector<std::int16_t>(v.begin(), v.end()), c.values) << c.name;
    }
}

TEST(ConditionFile, ReadFromTheProgramFolder) {
    testsupport::TempDir dir;
    common::SetProgramDir(dir.path());
    std::array<std::int16_t, 13> v{};
    v.fill(7);
    // Must run before the file is written below, as it checks the missing file.
    EXPECT_EQ(common::ReadConditionFile("DYOUT.SST", "", v.data(), 13), -1);
    EXPECT_EQ(v[0], 7);  // a missing file leaves the values
    testsupport::WriteFileBytes(dir.File("DYOUT.SST"), "4 2 3 6 7 5 5 1 0 10 9 11 8\r\nS1 0 0 0 0 0 9 9 0 0 0 0 0 0\r\n");
    EXPECT_EQ(common::ReadConditionFile("DYOUT.SST", "S1", v.data(), 13), 0);
    // Index 5 is 5 in the defaults and 9 in the S1 section, so 9 shows that the section was
    // applied.
    EXPECT_EQ(v[5], 9);
    EXPECT_EQ(common::ConditionFileFor("YEOUT.SST").values, 28);
    EXPECT_EQ(common::ConditionFileFor("kesgrpmd.SST").values, 28);
    EXPECT_EQ(common::ConditionFileFor("other.SST").values, 0);
    // The program folder is shared state and would otherwise still name the temporary folder after
    // this test.
    common::SetProgramDir("");
}

}  // namespace
